#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace krax::test {

// What a test program needs to take over a library's calls: the definition
// of the name that its own hides, and the one recording at a time that its
// calls report to. Both are process-wide, as the calls are.
template <typename Function>
Function nextDefinition(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return reinterpret_cast<Function>(found);
}

template <typename Recording>
class SoleRecording
{
public:
    // The recording under way, or none.
    static Recording* Current() { return s_current.load(); }
    // A second recording at once is a fault of the test.
    static void Begin(Recording* recording)
    {
        Recording* none = nullptr;
        if (!s_current.compare_exchange_strong(none, recording))
            std::abort();
    }
    static void End() { s_current.store(nullptr); }

private:
    static inline std::atomic<Recording*> s_current{nullptr};
};

} // namespace krax::test
