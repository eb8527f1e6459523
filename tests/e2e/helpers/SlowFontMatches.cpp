// Slows each font the real program's main thread has the font configuration
// match (FcFontMatch: the text engine loading a font), as a machine whose
// font files are slow to reach slows it: loaded into the program with
// LD_PRELOAD by the scenarios that need a page's fonts to be loading for a
// good while, it takes the call over and waits KRAX_SLOW_FONT_MATCH_MS
// milliseconds (100 where it is not set) before handing it on. Every other
// thread's call is handed on at once. The program takes the same path as
// ever, only slower.

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool onMainThread()
{
    return ::gettid() == ::getpid();
}

long slowMilliseconds()
{
    const char* given = std::getenv("KRAX_SLOW_FONT_MATCH_MS");
    const long milliseconds = given && *given ? std::strtol(given, nullptr, 10) : 100;
    return milliseconds > 0 ? milliseconds : 0;
}

} // namespace

extern "C" FcPattern* FcFontMatch(FcConfig* configuration, FcPattern* pattern, FcResult* result)
{
    using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
    static const auto real = reinterpret_cast<Match>(::dlsym(RTLD_NEXT, "FcFontMatch"));
    static const long milliseconds = slowMilliseconds();
    if (!real)
        std::abort();
    if (onMainThread()) {
        timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000};
        while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
    return real(configuration, pattern, result);
}
