// Holds the real program's read of the installed fonts, as a font file on a
// network file system that no longer answers holds it: loaded into the
// program with LD_PRELOAD by the scenarios of how the program ends, it takes
// over FcFontSort, which the read calls first to learn the order of the
// fonts, and on the thread that reads them (named "InstalledFonts") sleeps
// for KRAX_HOLD_FONT_READ seconds (600 where it is not set) before handing
// the call on. Every other thread's call is handed on at once. The program
// takes the same path as ever, only slower.
//
// With KRAX_HOLD_ENDING_WAIT set, it also holds the main thread for good
// once the program has said that it waits for its threads as it ends (the
// line "Waiting up to ..." written to the system log and to standard error):
// a signal sent then reaches the program during its wait on any machine,
// never after the wait's bound. It takes over syslog(), to know the line,
// and fflush(), to hold once the line is out on standard error.

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool onTheReadingThread()
{
    char name[16] = {};
    return ::pthread_getname_np(::pthread_self(), name, sizeof name) == 0 &&
           std::strcmp(name, "InstalledFonts") == 0;
}

unsigned holdSeconds()
{
    const char* given = std::getenv("KRAX_HOLD_FONT_READ");
    const long seconds = given && *given ? std::strtol(given, nullptr, 10) : 600;
    return seconds > 0 ? unsigned(seconds) : 0;
}

// Whether the main thread has just logged that it waits for its threads,
// the line not yet flushed to standard error.
thread_local bool waitLogged = false;

bool holdingTheEndingWait()
{
    static const bool holding = std::getenv("KRAX_HOLD_ENDING_WAIT") != nullptr;
    return holding && ::gettid() == ::getpid();
}

} // namespace

extern "C" FcFontSet* FcFontSort(FcConfig* configuration, FcPattern* pattern, FcBool trim,
                                 FcCharSet** characters, FcResult* result)
{
    using Sort = FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const auto real = reinterpret_cast<Sort>(::dlsym(RTLD_NEXT, "FcFontSort"));
    if (!real)
        std::abort();
    if (onTheReadingThread()) {
        // Once: the read goes on where it was held, should the hold end.
        static unsigned remaining = holdSeconds();
        while (remaining > 0)
            remaining = ::sleep(remaining);
    }
    return real(configuration, pattern, trim, characters, result);
}

extern "C" void syslog(int priority, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    if (holdingTheEndingWait() && std::strcmp(format, "%s") == 0) {
        std::va_list line;
        va_copy(line, arguments);
        const char* text = va_arg(line, const char*);
        va_end(line);
        waitLogged = std::strncmp(text, "Waiting up to ", 14) == 0;
    }
    ::vsyslog(priority, format, arguments);
    va_end(arguments);
}

extern "C" int fflush(std::FILE* stream)
{
    using Flush = int (*)(std::FILE*);
    static const auto real = reinterpret_cast<Flush>(::dlsym(RTLD_NEXT, "fflush"));
    if (!real)
        std::abort();
    const int flushed = real(stream);
    if (stream == stderr && waitLogged) {
        // Until a signal ends the process.
        for (;;)
            ::pause();
    }
    return flushed;
}
