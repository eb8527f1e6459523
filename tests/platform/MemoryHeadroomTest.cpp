#include "platform/MemoryHeadroom.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <optional>

namespace MemoryHeadroom = krax::platform::MemoryHeadroom;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// The lines of /proc/self/status around VmSize, as the kernel writes them.
QByteArray processStatus(const QByteArray& vmSize)
{
    return "Name:\tkrax-daror-edit\nUmask:\t0022\nState:\tS (sleeping)\nVmPeak:\t 1300000 kB\n"
           "VmSize:\t" +
           vmSize + "\nVmLck:\t       0 kB\nVmRSS:\t  180000 kB\nThreads:\t5\n";
}

// The lines of /proc/meminfo around MemAvailable.
QByteArray memoryInfo(const QByteArray& available)
{
    return "MemTotal:        8000000 kB\nMemFree:          500000 kB\nMemAvailable:   " + available +
           "\nBuffers:          100000 kB\nSwapTotal:       2000000 kB\n";
}

} // namespace

// The address space is what the limit leaves above VmSize, the system's
// memory is MemAvailable; whatever cannot be weighed counts as no limit.
TEST(MemoryHeadroomTest, TheAddressSpaceLeftUnderTheLimitAndTheSystemsAvailableMemory)
{
    using Headroom = MemoryHeadroom::Headroom;
    const QByteArray status = processStatus("  1000000 kB"); // 976.6 MiB mapped
    const QByteArray plenty = memoryInfo(" 6000000 kB");
    const qint64 available = 6000000 * 1024LL;
    const qint64 left = 1200 * kMiB - 1000000 * 1024LL;
    const struct
    {
        const char* what;
        // The image pool's threads are left out here: none is to come.
        MemoryHeadroom::Readings readings;
        Headroom headroom;
    } cases[] = {
        {"unlimited address space", {std::nullopt, status, plenty, {}, 0}, {std::nullopt, available}},
        {"a tight limit", {1200 * kMiB, status, plenty, {}, 0}, {left, available}},
        {"little memory available",
         {std::nullopt, status, memoryInfo("   40000 kB"), {}, 0},
         {std::nullopt, 40000 * 1024LL}},
        {"already beyond the limit", {900 * kMiB, status, plenty, {}, 0}, {0, available}},
        {"an unreadable status file", {1200 * kMiB, std::nullopt, plenty, {}, 0}, {std::nullopt, available}},
        {"a status file without VmSize",
         {1200 * kMiB, QByteArray("Name:\tx\n"), plenty, {}, 0},
         {std::nullopt, available}},
        {"a VmSize in another unit",
         {1200 * kMiB, processStatus("1000000 pages"), plenty, {}, 0},
         {std::nullopt, available}},
        {"an unreadable meminfo", {1200 * kMiB, status, std::nullopt, {}, 0}, {left, std::nullopt}},
        {"a meminfo without MemAvailable (old kernels)",
         {std::nullopt, status, QByteArray("MemTotal:  8000000 kB\nMemFree:  500000 kB\n"), {}, 0},
         {}},
        {"a number beyond any size",
         {std::nullopt, status, memoryInfo("99999999999999999999 kB"), {}, 0},
         {}},
        {"nothing readable", {1200 * kMiB, std::nullopt, std::nullopt, {}, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Headroom headroom = MemoryHeadroom::FromReadings(c.readings);
        EXPECT_EQ(headroom.addressSpace, c.headroom.addressSpace);
        EXPECT_EQ(headroom.systemMemory, c.headroom.systemMemory);
    }
}

// Painting starts the threads of Qt's image pool, each of which takes its
// stack and malloc arena from the address space: those not yet running are
// kept out of the address space left, and none of the system's memory.
TEST(MemoryHeadroomTest, TheAddressSpaceKeepsRoomForTheImageThreadsStillToCome)
{
    const QByteArray status = processStatus("  1000000 kB");
    const QByteArray plenty = memoryInfo(" 6000000 kB");
    const qint64 left = 1800 * kMiB - 1000000 * 1024LL;
    const QList<QByteArray> others = {"krax-daror-edit", "QXcbEventQueue", "QDBusConnection"};
    const QList<QByteArray> fourPooled = others + QList<QByteArray>(4, "Thread (pooled)");
    const qint64 perThread = MemoryHeadroom::kImageThreadAddressSpace;
    const struct
    {
        const char* what;
        QList<QByteArray> threads;
        int limit;
        qint64 addressSpace;
    } cases[] = {
        {"none running of eight", others, 8, left - 8 * perThread},
        {"four running of eight", fourPooled, 8, left - 4 * perThread},
        {"all running", fourPooled, 4, left},
        {"more running than the pool's limit", fourPooled, 2, left},
        {"more to come than there is room for", others, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MemoryHeadroom::Headroom headroom =
            MemoryHeadroom::FromReadings({1800 * kMiB, status, plenty, c.threads, c.limit});
        EXPECT_EQ(headroom.addressSpace, c.addressSpace);
        EXPECT_EQ(headroom.systemMemory, 6000000 * 1024LL);
    }
    const MemoryHeadroom::Headroom unlimited =
        MemoryHeadroom::FromReadings({std::nullopt, status, plenty, others, 8});
    EXPECT_EQ(unlimited.addressSpace, std::nullopt);
}

// The running process's readings: its soft limit, its own status file, the
// system's meminfo, and its threads under the names the kernel has for them,
// a thread of a Qt pool among them.
TEST(MemoryHeadroomTest, ReadsTheRunningProcessesLimitFilesAndThreads)
{
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &original), 0);
    QThreadPool pool;
    QSemaphore running;
    QSemaphore done;
    pool.start([&] {
        running.release();
        done.acquire();
    });
    running.acquire();

    MemoryHeadroom::Readings readings = MemoryHeadroom::Read();
    done.release();
    pool.waitForDone();

    EXPECT_EQ(readings.addressSpaceLimit.has_value(), original.rlim_cur != RLIM_INFINITY);
    ASSERT_TRUE(readings.processStatus && readings.memoryInfo);
    EXPECT_TRUE(readings.processStatus->contains("\nVmSize:"));
    EXPECT_TRUE(readings.memoryInfo->startsWith("MemTotal:"));
    // Other tests may leave threads of Qt's own pools behind for a while.
    EXPECT_GE(readings.threadNames.count("Thread (pooled)"), 1)
        << readings.threadNames.join(", ").constData();
    EXPECT_EQ(readings.imageThreadLimit, QThread::idealThreadCount());

    // A finite soft limit far above what this process maps (AddressSanitizer
    // maps terabytes): lowering it below the hard limit needs no privilege.
    const rlim_t finite = rlim_t(1) << 46;
    if (original.rlim_max != RLIM_INFINITY && original.rlim_max < finite)
        GTEST_SKIP() << "the hard limit leaves no room for a test limit";
    rlimit lowered = original;
    lowered.rlim_cur = finite;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    readings = MemoryHeadroom::Read();
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &original), 0);
    EXPECT_EQ(readings.addressSpaceLimit, qint64(finite));
}

TEST(MemoryHeadroomTest, AnInstalledProbeAnswersUntilRemoved)
{
    MemoryHeadroom::install([] { return MemoryHeadroom::Headroom{12345, 678}; });
    EXPECT_EQ(MemoryHeadroom::Current().addressSpace, 12345);
    EXPECT_EQ(MemoryHeadroom::Current().systemMemory, 678);

    MemoryHeadroom::install({});
    EXPECT_TRUE(MemoryHeadroom::Current().systemMemory.has_value())
        << "the system's own answer: Linux has MemAvailable";
}
