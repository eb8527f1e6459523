#include "platform/WorkerGuard.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>

namespace WorkerGuard = krax::platform::WorkerGuard;

namespace {

// Raises the flag once inside the guard, and waits there for ever.
void* waitInsideTheGuard(void* inside)
{
    WorkerGuard::Run(u"Cancelled", [inside] {
        static_cast<std::atomic<bool>*>(inside)->store(true);
        for (;;)
            ::pause();
    });
    return nullptr;
}

} // namespace

// The C library cancels a thread by unwinding its stack as an exception:
// the guard lets it through, and the thread ends as cancelled. Caught and
// kept, it would abort the process.
TEST(WorkerGuardTest, AThreadCancelledInsideTheGuardEndsAsCancelled)
{
    std::atomic<bool> inside = false;
    pthread_t thread{};
    ASSERT_EQ(::pthread_create(&thread, nullptr, waitInsideTheGuard, &inside), 0);
    while (!inside)
        ::usleep(1000);
    ASSERT_EQ(::pthread_cancel(thread), 0);
    void* result = nullptr;
    ASSERT_EQ(::pthread_join(thread, &result), 0);
    EXPECT_EQ(result, PTHREAD_CANCELED);
}
