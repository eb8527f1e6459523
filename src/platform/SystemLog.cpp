/*
 * Sends each line to syslog and standard error. write only converts to UTF-8; writeFixed does the
 * output and opens the log on first use.
 */
#include "platform/SystemLog.h"

#include "platform/BuildInfo.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace krax::platform::SystemLog {
namespace {

void openOnce()
{
    static std::once_flag opened;
    std::call_once(opened, [] { openlog(build::kExecutableName, LOG_PID, LOG_USER); });
}

} // namespace

void write(const QString& line)
{
    writeFixed(line.toUtf8().constData());
}

void writeFixed(const char* line) noexcept
{
    try {
        openOnce();
    } catch (...) {
        // syslog(3) opens the log itself, under the program's file name.
    }
    // The line goes in as an argument, so a "%" in it stays text.
    syslog(LOG_NOTICE, "%s", line);
    std::fprintf(stderr, "%s: %s\n", build::kExecutableName, line);
    std::fflush(stderr);
}

} // namespace krax::platform::SystemLog
