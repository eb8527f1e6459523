#include "platform/SystemLog.h"

#include "platform/BuildInfo.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

namespace krax::platform::SystemLog {

void write(const QString& line)
{
    static std::once_flag opened;
    std::call_once(opened, [] { openlog(build::kExecutableName, LOG_PID, LOG_USER); });

    const QByteArray text = line.toUtf8();
    syslog(LOG_NOTICE, "%s", text.constData());
    std::fprintf(stderr, "%s: %s\n", build::kExecutableName, text.constData());
    std::fflush(stderr);
}

} // namespace krax::platform::SystemLog
