// A library for a crash test: its constructor runs while the loader holds its
// lock and never returns, so that the lock stays taken while another thread
// of the test's child crashes. It tells the child through the pipe named by
// KRAX_TEST_LOADER_READY_FD that it has begun.

#include <unistd.h>

#include <cstdlib>

namespace {

[[gnu::constructor]] void holdTheLoader()
{
    if (const char* fd = std::getenv("KRAX_TEST_LOADER_READY_FD")) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(std::atoi(fd), &byte, 1);
    }
    for (;;)
        ::pause();
}

} // namespace
