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
//
// The hold lasts no longer than the scenario: KRAX_HOLD_ENDING_WHILE names
// the processes it runs in (the scenario's shell and the runner that started
// it), and once one of them is gone, however the scenario ended (a step that
// failed, a runner that was killed), the program ends at once where it is
// held, handing nothing on to a copy of its own that no one would close. A
// hold that is never released ends the program so too after ten minutes, a
// limit against a hang alone: the program then ends with a failure, never
// going on as though released.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool onTheMainThread()
{
    return ::gettid() == ::getpid();
}

// The processes of KRAX_HOLD_ENDING_WHILE, a list of process ids.
std::vector<pid_t> scenarioProcesses()
{
    std::vector<pid_t> processes;
    const char* listed = std::getenv("KRAX_HOLD_ENDING_WHILE");
    for (char* end = nullptr; listed && *listed; listed = end) {
        const long process = std::strtol(listed, &end, 10);
        if (end == listed)
            break;
        if (process > 0)
            processes.push_back(pid_t(process));
    }
    return processes;
}

// Whether the process has ended: gone, or a zombie not yet reaped.
bool ended(pid_t process)
{
    if (::kill(process, 0) != 0 && errno == ESRCH)
        return true;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(process));
    std::FILE* stat = std::fopen(path, "r");
    if (!stat)
        return true;
    // "pid (name) state ...": the state follows the name's last parenthesis.
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* closing = read ? std::strrchr(line, ')') : nullptr;
    return closing && closing[1] == ' ' && closing[2] == 'Z';
}

[[noreturn]] void endHeld(const char* why)
{
    std::fprintf(stderr, "krax-hold-ending-start: %s: the held program ends\n", why);
    std::fflush(stderr);
    std::_Exit(70);
}

void holdUntilReleased(const char* note, const char* release)
{
    const std::vector<pid_t> scenario = scenarioProcesses();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    if (std::FILE* file = std::fopen(note, "w"))
        std::fclose(file);
    while (::access(release, F_OK) != 0) {
        for (const pid_t process : scenario) {
            if (ended(process))
                endHeld("the scenario ended without releasing the hold");
        }
        if (std::chrono::steady_clock::now() > limit)
            endHeld("the hold was not released within ten minutes");
        ::usleep(10000);
    }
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
