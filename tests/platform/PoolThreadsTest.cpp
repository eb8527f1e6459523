#include "platform/PoolThreads.h"

#include "ByteSizes.h"
#include "HeldThreadStarts.h"
#include "ProcessFigures.h"
#include "platform/AddressSpaceUse.h"

#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace PoolThreads = krax::platform::PoolThreads;

namespace {

using krax::test::kMiB;
constexpr int kWatchdogMilliseconds = 30000;

// What the tasks of one round share. Held by each task too: a task may still
// be leaving a semaphore when the waiting test has gone on.
struct Round
{
    QMutex mutex;
    QSet<pid_t> threads;
    QList<qsizetype> stackSizes;
    QSemaphore started;
    QSemaphore released;
    QSemaphore finished;
};

// Runs `count` tasks in the pool at once (each waits until all have started)
// and answers the round: the kernel's ids of the threads they ran on and
// their stack sizes; no threads when they did not all start and end.
std::shared_ptr<Round> runTogether(QThreadPool& pool, int count)
{
    const auto round = std::make_shared<Round>();
    for (int index = 0; index < count; ++index) {
        pool.start([round] {
            {
                const QMutexLocker locker(&round->mutex);
                round->threads.insert(::gettid());
                round->stackSizes.append(krax::test::currentStackSize());
            }
            round->started.release();
            round->released.acquire();
            round->finished.release();
        });
    }
    const bool allStarted = round->started.tryAcquire(count, kWatchdogMilliseconds);
    round->released.release(count);
    if (!allStarted || !round->finished.tryAcquire(count, kWatchdogMilliseconds)) {
        const QMutexLocker locker(&round->mutex);
        round->threads.clear();
    }
    return round;
}

// Run in a process of its own: the limit stays there.
[[noreturn]] void runPoolUnderTightLimit(int room)
{
    // One malloc arena, as the program settles it: else a thread that
    // allocates while another does reserves an arena of 64 MiB, and whether
    // one did decides what room is left.
    ::mallopt(M_ARENA_MAX, krax::platform::AddressSpaceUse::kMallocArenas);
    // Room for two stacks of 64 MiB and a little more, not for eight.
    if (!krax::test::limitAddressSpaceTo(150 * kMiB)) {
        std::fprintf(stderr, "could not set the limit\n");
        ::_exit(2);
    }
    QThreadPool pool;
    if (!PoolThreads::StartFirst(pool, 64 * kMiB)) {
        std::fprintf(stderr, "the first thread was refused\n");
        ::_exit(3);
    }
    const int held = PoolThreads::AddAndKeep(pool, 8, room);
    if (held < 1 || held >= 8 || pool.maxThreadCount() != held) {
        std::fprintf(stderr, "the pool holds %d threads and runs %d\n", held, pool.maxThreadCount());
        ::_exit(4);
    }
    // The pool took what fits, less the room it was to leave.
    if (!PoolThreads::CanStartAtOnce(room, 64 * kMiB) || PoolThreads::CanStartAtOnce(room + 1, 64 * kMiB)) {
        std::fprintf(stderr, "the pool of %d threads did not leave room for exactly %d more\n", held, room);
        ::_exit(5);
    }
    const std::shared_ptr<Round> round = runTogether(pool, held);
    const auto done = std::make_shared<QSemaphore>();
    for (int index = 0; index < 20; ++index)
        pool.start([done] { done->release(); });
    if (round->threads.size() != held || !done->tryAcquire(20, kWatchdogMilliseconds)) {
        std::fprintf(stderr, "the pool's tasks did not all run\n");
        ::_exit(6);
    }
    ::_exit(0);
}

// Run in a process of its own: the limit stays there, and the refused
// thread stays in the pool for good, which could never be destroyed.
[[noreturn]] void startWithARefusedThread()
{
    if (!krax::test::limitAddressSpaceTo(256 * kMiB))
        ::_exit(2);
    QThreadPool pool;
    const bool started = PoolThreads::StartFirst(pool, 1024 * kMiB);
    std::fprintf(stderr, started ? "the refused thread counts as started\n" : "refused\n");
    ::_exit(started ? 3 : 0);
}

} // namespace

// The pool runs its tasks on the threads started at once, with their stack
// size, and makes no thread of its own later.
TEST(PoolThreadsTest, ThePoolKeepsTheThreadsItStartedAndMakesNoOther)
{
    QThreadPool pool;
    ASSERT_TRUE(PoolThreads::StartFirst(pool, kMiB));
    EXPECT_EQ(pool.maxThreadCount(), 1);
    ASSERT_EQ(PoolThreads::AddAndKeep(pool, 3, 0), 3);
    EXPECT_EQ(pool.maxThreadCount(), 3);
    EXPECT_EQ(pool.expiryTimeout(), -1) << "the threads never end while the pool is there";

    const std::shared_ptr<Round> first = runTogether(pool, 3);
    ASSERT_EQ(first->threads.size(), 3);
    for (const qsizetype size : first->stackSizes)
        EXPECT_EQ(size, kMiB);
    // Five tasks at once: the two beyond the pool's threads wait for one.
    QSet<pid_t> all = first->threads;
    for (int round = 0; round < 3; ++round) {
        const auto done = std::make_shared<Round>();
        for (int index = 0; index < 5; ++index) {
            pool.start([done] {
                {
                    const QMutexLocker locker(&done->mutex);
                    done->threads.insert(::gettid());
                }
                done->finished.release();
            });
        }
        ASSERT_TRUE(done->finished.tryAcquire(5, kWatchdogMilliseconds));
        const QMutexLocker locker(&done->mutex);
        all += done->threads;
    }
    EXPECT_EQ(all, first->threads);
}

// Start-up waits for no thread: the pool's first thread is made, and counts
// as made, while it is still held at its start, before it has run at all.
// The hold ends only once StartFirst has returned (its bound is far beyond
// any wait here), so a StartFirst that waits for its thread to run never
// returns while it lasts and fails at the watchdog. Let go, the thread runs
// the pool's tasks.
TEST(PoolThreadsTest, TheFirstThreadIsMadeWithoutWaitingForItToRun)
{
    QThreadPool pool;
    // StartFirst runs on a thread of the test's own, made before the hold so
    // that the hold passes it by, while this one waits for it to return.
    QSemaphore ready;
    QSemaphore go;
    QSemaphore returned;
    bool started = false;
    std::thread caller([&] {
        ready.release();
        go.acquire();
        started = PoolThreads::StartFirst(pool, kMiB);
        returned.release();
    });
    ready.acquire();
    krax::test::HeldThreadStarts held{std::chrono::milliseconds(10 * kWatchdogMilliseconds)};
    go.release();
    const bool returnedWhileHeld = returned.tryAcquire(1, kWatchdogMilliseconds);
    held.release();
    caller.join();
    EXPECT_TRUE(returnedWhileHeld) << "StartFirst waited for its thread to run";
    EXPECT_FALSE(held.outwaited()) << "the thread went on before it was let go";
    EXPECT_TRUE(started);

    const auto done = std::make_shared<QSemaphore>();
    pool.start([done] { done->release(); });
    ASSERT_TRUE(done->tryAcquire(1, kWatchdogMilliseconds));
    EXPECT_GE(held.reached(), 1) << "the pool's thread passed no hold at its start";
}

// Under an address-space limit that has room for only some of the threads
// asked for, the pool keeps those that started, leaving room for the threads
// asked to be left, and runs every task on them: no task is handed to a
// thread that could not be made.
TEST(PoolThreadsTest, UnderATightAddressSpaceThePoolRunsOnTheThreadsThatFit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int room : {0, 1}) {
        SCOPED_TRACE(room);
        EXPECT_EXIT(runPoolUnderTightLimit(room), ::testing::ExitedWithCode(0), "");
    }
}

// The first thread is made at once; one the system refuses is told, so that
// the program ends rather than paint into a pool that never runs a task.
TEST(PoolThreadsTest, AFirstThreadTheSystemRefusesIsTold)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithARefusedThread(), ::testing::ExitedWithCode(0), "refused");
}
