#include "platform/AddressSpaceUse.h"

#include "ProcessFigures.h"
#include "platform/ProcessEnd.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

namespace AddressSpaceUse = krax::platform::AddressSpaceUse;

namespace {

[[noreturn]] void failWith(int status, const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
    ::_exit(status);
}

// Run in a process of its own: what Settle sets stays for the process.
[[noreturn]] void settleAndStartThreads()
{
    pthread_attr_t large;
    ::pthread_attr_init(&large);
    ::pthread_attr_setstacksize(&large, std::size_t(64) << 20);
    ::pthread_setattr_default_np(&large);
    ::pthread_attr_destroy(&large);

    AddressSpaceUse::Settle();
    if (!AddressSpaceUse::StartPool())
        failWith(2, "the pool's first thread was refused");
    QThreadPool& pool = *QThreadPool::globalInstance();
    if (pool.maxThreadCount() != 1)
        failWith(2, "the pool may make threads of its own");
    if (!AddressSpaceUse::GrowPool())
        failWith(2, "the pool's further threads did not start");
    krax::platform::ProcessEnd::WaitForThreads();
    if (pool.expiryTimeout() != -1 || pool.maxThreadCount() != QThread::idealThreadCount() ||
        pool.stackSize() != uint(AddressSpaceUse::kPoolThreadStackSize))
        failWith(2, "the global pool does not keep its threads");

    constexpr int kThreads = 4;
    const qint64 before = krax::test::mappedBytes();
    std::latch allocated(kThreads + 1);
    std::latch measured(1);
    std::vector<qsizetype> stacks(kThreads);
    std::vector<std::thread> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.emplace_back([&, index] {
            stacks[index] = krax::test::currentStackSize();
            void* block = std::malloc(1000);
            allocated.count_down();
            measured.wait();
            std::free(block);
        });
    }
    allocated.arrive_and_wait();
    const qint64 grown = krax::test::mappedBytes() - before;
    measured.count_down();
    for (std::thread& thread : threads)
        thread.join();

    for (const qsizetype stack : stacks) {
        if (stack != AddressSpaceUse::kThreadStackSize)
            failWith(3, "a thread has another stack size");
    }
    // Each thread's stack, its signal stack and a little more.
    if (before == 0 || grown > kThreads * (AddressSpaceUse::kThreadStackSize + (1 << 20))) {
        std::fprintf(stderr, "%d threads grew the address space by %lld bytes\n", kThreads,
                     static_cast<long long>(grown));
        failWith(4, "the threads took more than their stacks");
    }
    ::_exit(0);
}

} // namespace

// Under a stack limit of 64 MiB, which the C library hands every thread as
// its stack, threads started after Settle take the fixed stack and allocate
// from the one malloc arena: the address space grows by their stacks alone,
// not by 64 MiB and an arena of 64 MiB each. Qt's global pool has its first
// thread at once and the others, one per processor, from a thread of their
// own, and keeps them.
TEST(AddressSpaceUseTest, ThreadsStartedAfterSettlingTakeTheirStackAndNoArenaOfTheirOwn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer allocates and makes thread stacks its own way";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(settleAndStartThreads(), ::testing::ExitedWithCode(0), "");
}
