// Holds the real program's read of the installed fonts, as a font file on a
// network file system that no longer answers holds it: loaded into the
// program with LD_PRELOAD by the scenarios of how the program ends, it takes
// over FcFontSort, which the read calls first to learn the order of the
// fonts, and on the thread that reads them (named "InstalledFonts") sleeps
// for KRAX_HOLD_FONT_READ seconds (600 where it is not set) before handing
// the call on. Every other thread's call is handed on at once. The program
// takes the same path as ever, only slower.

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <unistd.h>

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
