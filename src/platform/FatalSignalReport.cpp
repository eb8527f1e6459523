#include "platform/FatalSignalReport.h"

#include "platform/SignalStack.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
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
// The crash file's path: the folder, the stem and what follows them.
constexpr std::size_t kPathSize = kTextSize + 64;
constexpr std::size_t kPathSuffixRoom = 64;

constexpr int kMaximumFrames = 128;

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
        appendDigits(digits, count);
    }
    void appendHex(std::uintptr_t value)
    {
        char digits[2 * sizeof value];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % 16];
            value /= 16;
        } while (value != 0);
        append("0x");
        appendDigits(digits, count);
    }

private:
    // The digits stand in reverse order.
    void appendDigits(const char* digits, int count)
    {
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

// Where the crashed code stood: the instruction, the frame pointer and the
// stack pointer.
struct Registers
{
    std::uintptr_t pc = 0;
    std::uintptr_t fp = 0;
    std::uintptr_t sp = 0;
};

Registers registersOf(const void* context)
{
    if (!context)
        return {};
    const auto& machine = static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return {static_cast<std::uintptr_t>(machine.gregs[REG_RIP]),
            static_cast<std::uintptr_t>(machine.gregs[REG_RBP]),
            static_cast<std::uintptr_t>(machine.gregs[REG_RSP])};
#elif defined(__aarch64__)
    return {machine.pc, machine.regs[29], machine.sp};
#else
    static_cast<void>(machine);
    return {};
#endif
}

// The return addresses of the calls that led to `registers`, innermost first,
// found by following the chain of frame pointers (the program is built to
// keep them). No lock, no allocation and no unwinder: a frame counts only
// while it lies on the thread's own stack, above the stack pointer, and above
// the one before it, so the walk only reads memory that is there and always
// ends. Code built without frame pointers (system libraries) cuts it short.
[[gnu::no_sanitize_address]] int walkFrames(const Registers& registers, std::uintptr_t* frames)
{
    int count = 0;
    if (registers.pc != 0)
        frames[count++] = registers.pc;
    const SignalStack::Bounds bounds = SignalStack::CurrentThreadBounds();
    const std::uintptr_t low = registers.sp > bounds.low ? registers.sp : bounds.low;
    std::uintptr_t frame = registers.fp;
    while (count < kMaximumFrames && frame >= low && bounds.high >= 2 * sizeof frame &&
           frame <= bounds.high - 2 * sizeof frame && frame % alignof(std::uintptr_t) == 0) {
        const auto* words = reinterpret_cast<const std::uintptr_t*>(frame);
        const std::uintptr_t caller = words[0];
        const std::uintptr_t returnAddress = words[1];
        if (returnAddress == 0)
            break;
        frames[count++] = returnAddress;
        if (caller <= frame)
            break;
        frame = caller;
    }
    return count;
}

// The lines of a file read with nothing but read(2), each cut to the room it
// is given.
struct LineReader
{
    int fd;
    char chunk[1024];
    std::size_t at = 0;
    std::size_t end = 0;

    bool next(char* line, std::size_t size)
    {
        std::size_t used = 0;
        bool any = false;
        for (;;) {
            if (at == end) {
                const ssize_t count = ::read(fd, chunk, sizeof chunk);
                if (count <= 0) {
                    line[used] = '\0';
                    return any;
                }
                at = 0;
                end = static_cast<std::size_t>(count);
            }
            any = true;
            const char character = chunk[at++];
            if (character == '\n') {
                line[used] = '\0';
                return true;
            }
            if (used + 1 < size)
                line[used++] = character;
        }
    }
};

bool readHex(const char*& text, std::uintptr_t& value)
{
    const char* const begin = text;
    value = 0;
    for (;; ++text) {
        const char c = *text;
        if (c >= '0' && c <= '9')
            value = value * 16 + std::uintptr_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            value = value * 16 + std::uintptr_t(c - 'a' + 10);
        else
            return text != begin;
    }
}

// One line of /proc/self/maps: "start-end perms offset device inode   path".
struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t fileOffset = 0;
    const char* path = "";
};

bool parseMapping(const char* line, Mapping& mapping)
{
    const char* at = line;
    if (!readHex(at, mapping.start) || *at++ != '-' || !readHex(at, mapping.end) || *at++ != ' ')
        return false;
    while (*at && *at != ' ')
        ++at; // the permissions
    if (*at++ != ' ' || !readHex(at, mapping.fileOffset) || *at != ' ')
        return false;
    for (int field = 0; field < 2; ++field) { // the device and the inode
        while (*at == ' ')
            ++at;
        while (*at && *at != ' ')
            ++at;
    }
    while (*at == ' ')
        ++at;
    mapping.path = at;
    return true;
}

// One frame as "module(+0xoffset)[0xaddress]", as the C library's backtrace
// writes a frame without a symbol: the offset is from the module's load
// address, for a symbol lookup after the fact.
void writeFrame(int fd, std::uintptr_t address)
{
    char text[1024];
    Buffer out{text, sizeof text};
    char line[512];
    char basePath[512] = "";
    std::uintptr_t baseStart = 0;
    if (const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC); maps >= 0) {
        LineReader reader{maps, {}};
        Mapping mapping;
        while (reader.next(line, sizeof line)) {
            if (!parseMapping(line, mapping))
                continue;
            // A module's mappings follow one another, the one at its load
            // address (file offset 0) first.
            if (mapping.fileOffset == 0 && *mapping.path == '/') {
                Buffer base{basePath, sizeof basePath};
                base.append(mapping.path);
                baseStart = mapping.start;
            }
            if (address < mapping.start || address >= mapping.end)
                continue;
            // Only a file is a module: "[heap]" and "[stack]" are not.
            if (*mapping.path == '/') {
                out.append(mapping.path);
                out.append("(+");
                out.appendHex(std::strcmp(mapping.path, basePath) == 0
                                  ? address - baseStart
                                  : address - mapping.start + mapping.fileOffset);
                out.append(")");
            }
            break;
        }
        ::close(maps);
    }
    out.append("[");
    out.appendHex(address);
    out.append("]\n");
    writeText(fd, out.data);
}

// Writes the crash file: the prepared header, `cause` (whole lines), the
// thread and the backtrace from `registers`. Async-signal-safe. False when
// the file could not be made.
bool writeCrashFile(const char* cause, const Registers& registers)
{
    char path[kPathSize];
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
    if (fd < 0)
        return false;
    writeText(fd, "Process: ");
    writeText(fd, g_header);
    writeText(fd, cause);
    char lines[64];
    Buffer details{lines, sizeof lines};
    details.append("Thread: ");
    details.appendNumber(static_cast<long long>(::syscall(SYS_gettid)));
    details.append("\n\nBacktrace:\n");
    writeText(fd, details.data);
    std::uintptr_t frames[kMaximumFrames];
    const int count = walkFrames(registers, frames);
    for (int index = 0; index < count; ++index)
        writeFrame(fd, frames[index]);
    ::close(fd);
    return true;
}

void onFatalSignal(int signalNumber, siginfo_t*, void* context)
{
    const int savedErrno = errno;
    char line[64];
    Buffer cause{line, sizeof line};
    cause.append("Signal: ");
    cause.appendNumber(signalNumber);
    cause.append(" (");
    cause.append(signalName(signalNumber));
    cause.append(")\n");
    writeCrashFile(cause.data, registersOf(context));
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
    const QByteArray encodedFolder = QFile::encodeName(folder);
    const QByteArray encodedStem = stem.toUtf8();
    if (std::size_t(encodedFolder.size() + encodedStem.size()) + kPathSuffixRoom > kPathSize ||
        !copyInto(g_folder, encodedFolder) || !copyInto(g_fileStem, encodedStem) ||
        !copyInto(g_header, header))
        return false;

    // The threads started from now on are prepared as they start; the one
    // that installs the handler (the main thread) is prepared here.
    SignalStack::PrepareCurrentThread();

    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    bool installed = true;
    for (const int signalNumber : kHandledSignals)
        installed = ::sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

// Not inlined: the backtrace starts at its caller's frame.
[[gnu::noinline]] bool WriteCrashFile(const QString& cause)
{
    if (g_folder[0] == '\0')
        return false;
    QByteArray lines = cause.toUtf8();
    if (!lines.endsWith('\n'))
        lines.append('\n');
    // From the caller's frame on: this function's own is left out.
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return writeCrashFile(lines.constData(), {0, frame, frame});
}

} // namespace krax::platform::FatalSignalReport
