#include <cstdlib>

// Ends the process as a library that gives up on it does: through exit(),
// which the dynamic linker finds for the library as it finds any of the
// library's calls. Loaded at run time, as Qt's plugins are.
extern "C" __attribute__((visibility("default"))) void krax_exit_from_library(int status)
{
    std::exit(status);
}
