// Says on standard error, as the C library is about to call the program's
// main, "krax-main-reached": loaded into the real program with LD_PRELOAD by
// the scenarios that start it under address-space limits. A program that
// ends before that line ended in the system's loader or in the initialisers
// of its libraries (Qt's register what they need as they are loaded), before
// any code of its own ran, which nothing of the program can handle.

#include <dlfcn.h>
#include <unistd.h>

namespace {

using StartMain = int (*)(int (*)(int, char**, char**), int, char**, void (*)(), void (*)(), void (*)(),
                          void*);

} // namespace

extern "C" int __libc_start_main(int (*main)(int, char**, char**), int argc, char** argv, void (*init)(),
                                 void (*fini)(), void (*rtldFini)(), void* stackEnd)
{
    static constexpr char kReached[] = "krax-main-reached\n";
    const auto next = reinterpret_cast<StartMain>(dlsym(RTLD_NEXT, "__libc_start_main"));
    if (write(STDERR_FILENO, kReached, sizeof kReached - 1) < 0) {
        // Nothing to say it with: the scenario then takes the program for
        // one that never reached its main, and fails on what it says next.
    }
    return next(main, argc, argv, init, fini, rtldFini, stackEnd);
}
