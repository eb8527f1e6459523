#include "platform/FatalSignalReport.h"

#include <QDir>
#include <QFile>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace krax::platform::FatalSignalReport {
namespace {

constexpr std::array kHandledSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// A signal handler reaches nothing but what lies in static storage, prepared
// before any signal can arrive.
constexpr std::size_t kTextSize = 4096;
char g_folder[kTextSize] = {};
char g_fileStem[kTextSize] = {};
char g_header[kTextSize] = {};
// The handler's own stack, so that a stack overflow can still be reported.
alignas(16) char g_alternateStack[64 * 1024];

// Append-only writing into a fixed buffer without the C library's formatting,
// which is not safe in a signal handler.
struct Buffer
{
    char* data;
    std::size_t size;
    std::size_t used = 0;

    void append(const char* text)
    {
        while (*text && used + 1 < size)
            data[used++] = *text++;
        data[used] = '\0';
    }
    void appendNumber(long long value)
    {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        unsigned long long magnitude =
            negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            append("-");
        while (count > 0) {
            const char digit[2] = {digits[--count], '\0'};
            append(digit);
        }
    }
};

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "signal";
    }
}

void writeAll(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void onFatalSignal(int signalNumber)
{
    const int savedErrno = errno;
    char path[2 * kTextSize];
    Buffer name{path, sizeof path};
    name.append(g_folder);
    name.append("/");
    name.append(g_fileStem);
    name.append("_");
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    name.appendNumber(now.tv_sec);
    name.append("_");
    name.appendNumber(::getpid());
    name.append(".crash");

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        writeText(fd, "Process: ");
        writeText(fd, g_header);
        char lines[512];
        Buffer details{lines, sizeof lines};
        details.append("Signal: ");
        details.appendNumber(signalNumber);
        details.append(" (");
        details.append(signalName(signalNumber));
        details.append(")\nThread: ");
        details.appendNumber(static_cast<long long>(::syscall(SYS_gettid)));
        details.append("\n\nBacktrace:\n");
        writeText(fd, details.data);
        void* frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    errno = savedErrno;
    // The handler was reset to the default action on entry (SA_RESETHAND).
    // A fault raised by an instruction comes again when the handler returns;
    // a signal that was sent (abort, kill) has to be raised anew. It stays
    // blocked until the handler returns and then ends the process.
    ::raise(signalNumber);
}

bool copyInto(char* target, const QByteArray& text)
{
    if (static_cast<std::size_t>(text.size()) >= kTextSize)
        return false;
    std::memcpy(target, text.constData(), static_cast<std::size_t>(text.size()));
    target[text.size()] = '\0';
    return true;
}

} // namespace

bool Install(const QString& folder, const QString& programName, const QString& shortVersion,
             const QString& version)
{
    QDir().mkpath(folder);
    // The name goes into a file name: a "/" in it would lead elsewhere.
    QString stem = programName;
    stem.replace(u'/', u'_');
    const QByteArray header =
        (programName + QStringLiteral(" [") + QString::number(::getpid()) + QStringLiteral("]\nVersion: ") +
         shortVersion + QStringLiteral(" (") + version + QStringLiteral(")\n"))
            .toUtf8();
    if (!copyInto(g_folder, QFile::encodeName(folder)) || !copyInto(g_fileStem, stem.toUtf8()) ||
        !copyInto(g_header, header))
        return false;

    // backtrace() loads its unwinder on first use, which allocates: done here
    // so that the handler never does.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    bool installed = true;
    for (const int signalNumber : kHandledSignals)
        installed = ::sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

} // namespace krax::platform::FatalSignalReport
