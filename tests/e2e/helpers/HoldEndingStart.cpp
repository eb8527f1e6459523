// Holds the real program at the start of its ending, after its event loop has
// run for the last time and before it stops taking later launches in: loaded
// into the program with LD_PRELOAD by the scenario of a launch handed over as
// the program ends. The program's first step as it ends puts the quit signals
// back to their default (QuitSignalWatcher::LetSignalsEnd); this takes over
// sigaction(), and there, on the main thread, once, writes the file
// KRAX_HOLD_ENDING_NOTE and waits until the file KRAX_HOLD_ENDING_RELEASE
// exists. Meanwhile the program's listener still answers on its own thread,
// and a launch made then is answered, but the event loop never has its
// documents. Every other call is handed on at once; the program takes the
// same path as ever, only slower.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool onTheMainThread()
{
    return ::gettid() == ::getpid();
}

void holdUntilReleased(const char* note, const char* release)
{
    if (std::FILE* file = std::fopen(note, "w"))
        std::fclose(file);
    while (::access(release, F_OK) != 0)
        ::usleep(10000);
}

} // namespace

extern "C" int sigaction(int signalNumber, const struct sigaction* action, struct sigaction* previous)
{
    using Set = int (*)(int, const struct sigaction*, struct sigaction*);
    static const auto real = reinterpret_cast<Set>(::dlsym(RTLD_NEXT, "sigaction"));
    if (!real)
        std::abort();
    static bool held = false;
    const char* note = std::getenv("KRAX_HOLD_ENDING_NOTE");
    const char* release = std::getenv("KRAX_HOLD_ENDING_RELEASE");
    if (!held && note && release && signalNumber == SIGTERM && action && action->sa_handler == SIG_DFL &&
        onTheMainThread()) {
        held = true;
        holdUntilReleased(note, release);
    }
    return real(signalNumber, action, previous);
}
