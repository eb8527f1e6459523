/*
 * Checks how much address space and memory the process is told it has left. The work has two
 * steps: Read gathers raw file texts, the soft limit and the cgroup levels, and FromReadings turns
 * them into bounds with a flag for completeness. The tests feed the second step by hand, then run
 * both on a made-up proc and cgroup tree, and then on the running process. The last test replaces
 * the whole answer with an installed probe, which is state shared by the program and has to be
 * removed again.
 */
#include "platform/MemoryHeadroom.h"

#include "ByteSizes.h"
#include "FakeSystemFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <optional>
#include <utility>

namespace MemoryHeadroom = krax::platform::MemoryHeadroom;

namespace {

using krax::test::kMiB;

// The lines of /proc/self/status around VmSize, as the kernel writes them.
QByteArray processStatus(const QByteArray& vmSize)
{
    // The caller passes the number with its unit, so a case can give a wrong unit. VmPeak comes
    // first with a larger figure, which would show if the wrong line were read.
    return "Name:\tkrax-daror-edit\nUmask:\t0022\nState:\tS (sleeping)\nVmPeak:\t 1300000 kB\n"
           "VmSize:\t" +
           vmSize + "\nVmLck:\t       0 kB\nVmRSS:\t  180000 kB\nThreads:\t5\n";
}

// The lines of /proc/meminfo around MemAvailable.
QByteArray memoryInfo(const QByteArray& available)
{
    // MemFree stands before MemAvailable with a different number, so taking the wrong line changes
    // the result.
    return "MemTotal:        8000000 kB\nMemFree:          500000 kB\nMemAvailable:   " + available +
           "\nBuffers:          100000 kB\nSwapTotal:       2000000 kB\n";
}

QByteArray bytes(qint64 count)
{
    return QByteArray::number(count) + '\n';
}

using FakeSystem = krax::test::FakeSystemFiles;

// Mount-table lines for a cgroup version 2 mount and a version 1 memory one,
// "@" standing for the test's folder.
QByteArray unifiedMount(const QByteArray& root, const QByteArray& point)
{
    // The root is the part of the hierarchy the mount shows, and the point is where it appears.
    // The file system type comes after the lone dash, since the number of fields before it can
    // vary.
    return "35 24 0:30 " + root + " " + point +
           " rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate,memory_recursiveprot\n";
}
QByteArray memoryMount(const QByteArray& root, const QByteArray& point)
{
    // Version 1 mounts share the type "cgroup" whatever their controller; the "memory" in the last
    // field is what picks this one out.
    return "41 33 0:36 " + root + " " + point +
           " rw,nosuid,nodev,noexec,relatime shared:18 - cgroup cgroup rw,memory\n";
}
// Mounts the search has to pass over, among them a version 1 one for another controller.
const QByteArray kOtherMounts =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "40 33 0:35 / @/v1/cpu rw,relatime shared:17 - cgroup cgroup rw,cpu,cpuacct\n";

} // namespace

// The address space is what the limit leaves above VmSize; the memory is
// MemAvailable, or less where a cgroup's limit leaves less. A figure that
// cannot be read leaves the headroom incomplete.
TEST(MemoryHeadroomTest, TheBoundsTheReadingsGive)
{
    using Headroom = MemoryHeadroom::Headroom;
    using Levels = QList<MemoryHeadroom::CgroupMemory>;
    const QByteArray status = processStatus("  1000000 kB"); // 976.6 MiB mapped
    const QByteArray plenty = memoryInfo(" 6000000 kB");
    // The LL keeps the product in 64 bits: 6,144,000,000 bytes do not fit in an int.
    const qint64 available = 6000000 * 1024LL;
    // 1,258,291,200 less 1,024,000,000 bytes leaves 234,291,200, about 223 MiB.
    const qint64 left = 1200 * kMiB - 1000000 * 1024LL;
    // An empty list means that cgroups were read and set no bound. That differs from std::nullopt,
    // which means that the membership could not be read and makes the headroom incomplete.
    const Levels none;
    // A cgroup level is written as its limit, its use and, where given, whether its limit was
    // read. The smallest remainder wins, not the smallest limit: 600 - 100 leaves 500 MiB and the
    // parent's 1024 - 900 leaves 124, so the answer is 124. A level without a limit sets no bound,
    // whatever its use.
    const struct
    {
        const char* what;
        // VmSize matters just where there is a limit to subtract it from: an unreadable status
        // file leaves the headroom complete without a limit and incomplete with one. A figure in
        // another unit, or one too large for 64 bits, counts as not read.
        MemoryHeadroom::Readings readings;
        // Bounds stop at zero: 900 MiB less 976.6 mapped gives 0, not a negative size. An
        // incomplete headroom still carries the bounds that could be found, such as 150 MiB from a
        // cgroup when meminfo is unreadable.
        Headroom headroom;
    } cases[] = {
        {"unlimited address space", {std::nullopt, status, plenty, none}, {std::nullopt, available, true}},
        {"a tight limit", {1200 * kMiB, status, plenty, none}, {left, available, true}},
        {"little memory available",
         {std::nullopt, status, memoryInfo("   40000 kB"), none},
         {std::nullopt, 40000 * 1024LL, true}},
        {"already beyond the limit", {900 * kMiB, status, plenty, none}, {0, available, true}},
        {"a cgroup level without a limit",
         {std::nullopt, status, plenty, Levels{{std::nullopt, 500 * kMiB}}},
         {std::nullopt, available, true}},
        {"a cgroup limit below the memory available",
         {std::nullopt, status, plenty, Levels{{600 * kMiB, 450 * kMiB}}},
         {std::nullopt, 150 * kMiB, true}},
        {"a parent's limit tighter than the process's own",
         {std::nullopt, status, plenty,
          Levels{{600 * kMiB, 100 * kMiB}, {std::nullopt, 0}, {1024 * kMiB, 900 * kMiB}}},
         {std::nullopt, 124 * kMiB, true}},
        {"the process's own limit tighter than a parent's",
         {std::nullopt, status, plenty, Levels{{600 * kMiB, 550 * kMiB}, {2048 * kMiB, 100 * kMiB}}},
         {std::nullopt, 50 * kMiB, true}},
        {"a cgroup level whose limit was not read, beside one that was",
         {std::nullopt, status, plenty, Levels{{600 * kMiB, 450 * kMiB}, {std::nullopt, 0, false}}},
         {std::nullopt, 150 * kMiB, false}},
        {"a cgroup already over its limit",
         {std::nullopt, status, plenty, Levels{{600 * kMiB, 700 * kMiB}}},
         {std::nullopt, 0, true}},
        {"a cgroup limit above the memory available",
         {std::nullopt, status, memoryInfo("   40000 kB"), Levels{{600 * kMiB, 0}}},
         {std::nullopt, 40000 * 1024LL, true}},
        {"an unreadable status file under a limit",
         {1200 * kMiB, std::nullopt, plenty, none},
         {std::nullopt, available, false}},
        {"an unreadable status file without a limit",
         {std::nullopt, std::nullopt, plenty, none},
         {std::nullopt, available, true}},
        {"a status file without VmSize",
         {1200 * kMiB, QByteArray("Name:\tx\n"), plenty, none},
         {std::nullopt, available, false}},
        {"a VmSize in another unit",
         {1200 * kMiB, processStatus("1000000 pages"), plenty, none},
         {std::nullopt, available, false}},
        {"an unreadable meminfo", {1200 * kMiB, status, std::nullopt, none}, {left, std::nullopt, false}},
        {"an unreadable meminfo under a cgroup limit",
         {std::nullopt, status, std::nullopt, Levels{{600 * kMiB, 450 * kMiB}}},
         {std::nullopt, 150 * kMiB, false}},
        {"a meminfo without MemAvailable (old kernels)",
         {std::nullopt, status, QByteArray("MemTotal:  8000000 kB\nMemFree:  500000 kB\n"), none},
         {std::nullopt, std::nullopt, false}},
        {"a number beyond any size",
         {std::nullopt, status, memoryInfo("99999999999999999999 kB"), none},
         {std::nullopt, std::nullopt, false}},
        {"an unreadable cgroup membership",
         {std::nullopt, status, plenty, std::nullopt},
         {std::nullopt, available, false}},
        {"nothing readable",
         {1200 * kMiB, std::nullopt, std::nullopt, std::nullopt},
         {std::nullopt, std::nullopt, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Headroom headroom = MemoryHeadroom::FromReadings(c.readings);
        // The three parts are compared one by one, so a failure names the part that is off.
        EXPECT_EQ(headroom.addressSpace, c.headroom.addressSpace);
        EXPECT_EQ(headroom.memory, c.headroom.memory);
        EXPECT_EQ(headroom.complete, c.headroom.complete);
    }
}

// The cgroup the process is in is found through /proc/self/cgroup and the
// mount table, in either version of the interface, with the parents its
// mount shows; its use leaves out the file cache the kernel reclaims.
TEST(MemoryHeadroomTest, ReadsTheLimitAndUseOfEachLevelOfTheProcesssMemoryCgroup)
{
    using Files = QList<std::pair<QString, QByteArray>>;
    const struct
    {
        // Use is counted without inactive file pages. In the docker case 600 - (200 - 50) leaves
        // 450 MiB; the "file" and "active_file" figures beside it must not be subtracted. The
        // version 1 container takes total_inactive_file, giving 600 - (250 - 50) = 400 MiB, where
        // the plain inactive_file line would give 354.
        const char* what;
        // A line starting "0::" gives the version 2 path, and one naming "memory" the version 1
        // path. Where both are present and the version 2 folder has no memory files, the version 1
        // limit has to be found.
        QByteArray membership; // /proc/self/cgroup
        // The mount's root is taken off the membership path before it is joined to the mount
        // point, so /docker/4f2a mounted from that same root is the mount point itself. A blank in
        // a mount point is written as \040 and must be decoded before any file is opened.
        QByteArray mounts;     // /proc/self/mountinfo
        // Paths are relative to the test's folder, the one "@" stands for in the mount lines.
        Files files;
        // The memory left under the cgroup limits; none when they set none.
        std::optional<qint64> left;
        // Counts the levels that have a limit file, including those that say "max" or cannot be
        // read. For /user.slice/user-1000.slice/app.service that is three, as the top has none;
        // for the service without the memory controller it is one, its slice.
        qsizetype levels;
        // Cases leave this out unless a limit, or the use to weigh it against, is there but cannot
        // be read.
        bool complete = true;
    } cases[] = {
        {"version 2, a container with a namespace of its own (docker --memory)",
         "0::/\n",
         kOtherMounts + unifiedMount("/", "@/v2"),
         {{"v2/memory.max", bytes(600 * kMiB)},
          {"v2/memory.current", bytes(200 * kMiB)},
          {"v2/memory.stat",
           "anon 104857600\nfile 94371840\nactive_file 10485760\ninactive_file 52428800\n"}},
         450 * kMiB,
         1},
        {"version 2, a systemd unit whose slice has the tighter limit",
         "0::/user.slice/user-1000.slice/app.service\n",
         kOtherMounts + unifiedMount("/", "@/v2"),
         {{"v2/user.slice/user-1000.slice/app.service/memory.max", bytes(2048 * kMiB)},
          {"v2/user.slice/user-1000.slice/app.service/memory.current", bytes(300 * kMiB)},
          {"v2/user.slice/user-1000.slice/memory.max", "max\n"},
          {"v2/user.slice/user-1000.slice/memory.current", bytes(500 * kMiB)},
          {"v2/user.slice/memory.max", bytes(1024 * kMiB)},
          {"v2/user.slice/memory.current", bytes(900 * kMiB)},
          // The top of the hierarchy has no limit file.
          {"v2/memory.stat", "inactive_file 0\n"}},
         124 * kMiB,
         3},
        {"version 2, the process's own limit tighter than its slice's",
         "0::/user.slice/app.service\n",
         kOtherMounts + unifiedMount("/", "@/v2"),
         {{"v2/user.slice/app.service/memory.max", bytes(300 * kMiB)},
          {"v2/user.slice/app.service/memory.current", bytes(250 * kMiB)},
          {"v2/user.slice/memory.max", bytes(4096 * kMiB)},
          {"v2/user.slice/memory.current", bytes(1000 * kMiB)}},
         50 * kMiB,
         2},
        {"version 2 without any limit",
         "0::/user.slice/app.service\n",
         kOtherMounts + unifiedMount("/", "@/v2"),
         {{"v2/user.slice/app.service/memory.max", "max\n"},
          {"v2/user.slice/app.service/memory.current", bytes(300 * kMiB)}},
         std::nullopt,
         1},
        {"version 2, a level whose parent does not hand it the memory controller",
         "0::/system.slice/app.service\n",
         kOtherMounts + unifiedMount("/", "@/v2"),
         {{"v2/system.slice/app.service/cgroup.procs", "1234\n"},
          {"v2/system.slice/memory.max", bytes(800 * kMiB)},
          {"v2/system.slice/memory.current", bytes(100 * kMiB)}},
         700 * kMiB,
         1},
        {"version 2 mounted at a folder whose name has a blank",
         "0::/box\n",
         unifiedMount("/", "@/cgroup\\040fs"),
         {{"cgroup fs/box/memory.max", bytes(64 * kMiB)}, {"cgroup fs/box/memory.current", bytes(60 * kMiB)}},
         4 * kMiB,
         1},
        {"version 1, a container seeing its own part of the hierarchy",
         "12:pids:/docker/4f2a\n9:memory:/docker/4f2a\n4:cpu,cpuacct:/docker/4f2a\n0::/docker/4f2a\n",
         kOtherMounts + memoryMount("/docker/4f2a", "@/v1/memory"),
         {{"v1/memory/memory.limit_in_bytes", bytes(600 * kMiB)},
          {"v1/memory/memory.usage_in_bytes", bytes(250 * kMiB)},
          {"v1/memory/memory.stat", "cache 8388608\ninactive_file 4194304\ntotal_inactive_file 52428800\n"}},
         400 * kMiB,
         1},
        {"version 1 with the parents shown, the limit on a parent",
         "9:memory:/user.slice/session.scope\n",
         kOtherMounts + memoryMount("/", "@/v1/memory"),
         {{"v1/memory/user.slice/session.scope/memory.limit_in_bytes", "9223372036854771712\n"},
          {"v1/memory/user.slice/session.scope/memory.usage_in_bytes", bytes(50 * kMiB)},
          {"v1/memory/user.slice/memory.limit_in_bytes", bytes(512 * kMiB)},
          {"v1/memory/user.slice/memory.usage_in_bytes", bytes(500 * kMiB)},
          {"v1/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"v1/memory/memory.usage_in_bytes", bytes(4000 * kMiB)}},
         12 * kMiB,
         3},
        {"both versions mounted, the memory controller in version 1",
         "9:memory:/app\n0::/app\n",
         kOtherMounts + unifiedMount("/", "@/v2") + memoryMount("/", "@/v1/memory"),
         {{"v2/app/cgroup.procs", "1234\n"},
          {"v1/memory/app/memory.limit_in_bytes", bytes(300 * kMiB)},
          {"v1/memory/app/memory.usage_in_bytes", bytes(100 * kMiB)}},
         200 * kMiB,
         1},
        {"no cgroup file system mounted", "0::/app\n", kOtherMounts, {}, std::nullopt, 0},
        // A limit that cannot be read is a reading missing, not "no limit";
        // the levels that were read still count.
        {"a limit that does not read as a number",
         "0::/app\n",
         unifiedMount("/", "@/v2"),
         {{"v2/app/memory.max", "lots\n"}, {"v2/app/memory.current", bytes(10 * kMiB)}},
         std::nullopt,
         1,
         false},
        {"an empty limit file",
         "0::/app\n",
         unifiedMount("/", "@/v2"),
         {{"v2/app/memory.max", ""}, {"v2/app/memory.current", bytes(10 * kMiB)}},
         std::nullopt,
         1,
         false},
        {"a limit file that cannot be opened, under a tight parent",
         "0::/box/app\n",
         unifiedMount("/", "@/v2"),
         // A folder where the file belongs: there, and not readable as a file.
         {{"v2/box/app/memory.max/unreadable", ""},
          {"v2/box/app/memory.current", bytes(10 * kMiB)},
          {"v2/box/memory.max", bytes(64 * kMiB)},
          {"v2/box/memory.current", bytes(60 * kMiB)}},
         4 * kMiB,
         2,
         false},
        {"a limit without the use to weigh it against",
         "9:memory:/app\n",
         memoryMount("/", "@/v1/memory"),
         {{"v1/memory/app/memory.limit_in_bytes", bytes(300 * kMiB)},
          {"v1/memory/app/memory.usage_in_bytes", "-\n"}},
         std::nullopt,
         1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new one for each case: several cases use the same paths, such as v2/app/memory.max,
        // with other contents, and a level left behind would change the count.
        FakeSystem system;
        system.write("proc/self/cgroup", c.membership);
        system.write("proc/self/mountinfo", c.mounts);
        // Needed although no bound on the address space is checked: if the tests run under such a
        // limit, a missing VmSize would turn the headroom incomplete.
        system.write("proc/self/status", processStatus("  300000 kB"));
        // About 5859 MiB, far above every cgroup remainder in the table, so the cgroup decides
        // wherever it sets a bound.
        system.write("proc/meminfo", memoryInfo(" 6000000 kB"));
        for (const auto& [path, text] : c.files)
            system.write(path, text);

        const MemoryHeadroom::Readings readings = MemoryHeadroom::Read(system.sources());
        // Checked before the list is dereferenced. With no cgroup file system mounted the list is
        // present and empty, not absent.
        ASSERT_TRUE(readings.cgroups.has_value());
        EXPECT_EQ(readings.cgroups->size(), c.levels);
        const MemoryHeadroom::Headroom headroom = MemoryHeadroom::FromReadings(readings);
        // Without a cgroup bound the answer falls back to MemAvailable.
        EXPECT_EQ(headroom.memory, c.left.value_or(6000000 * 1024LL));
        EXPECT_EQ(headroom.complete, c.complete);
    }
}

// Without a proc file system nothing but the address-space limit is read,
// and the headroom says it is incomplete.
TEST(MemoryHeadroomTest, WithoutAProcFileSystemTheHeadroomIsIncomplete)
{
    FakeSystem system;
    // None of the files the reading looks for, so each of them is missing.
    system.write("nothing-here", "");
    const MemoryHeadroom::Readings readings = MemoryHeadroom::Read(system.sources());
    // These are optionals, so this asks whether each was read at all; an empty text would still
    // count as read.
    EXPECT_FALSE(readings.processStatus || readings.memoryInfo || readings.cgroups);
    EXPECT_FALSE(MemoryHeadroom::FromReadings(readings).complete);
}

// The running process's readings: its soft limit, its own status file, the
// system's meminfo and the cgroup it is in.
TEST(MemoryHeadroomTest, ReadsTheRunningProcesssLimitAndFiles)
{
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &original), 0);

    MemoryHeadroom::Readings readings = MemoryHeadroom::Read();

    // An infinite soft limit is passed on as no value, not as a huge number.
    EXPECT_EQ(readings.addressSpaceLimit.has_value(), original.rlim_cur != RLIM_INFINITY);
    ASSERT_TRUE(readings.processStatus && readings.memoryInfo);
    // The line break before the name makes sure that it starts a line.
    EXPECT_TRUE(readings.processStatus->contains("\nVmSize:"));
    EXPECT_TRUE(readings.memoryInfo->startsWith("MemTotal:"));
    EXPECT_TRUE(readings.cgroups.has_value());
    EXPECT_TRUE(MemoryHeadroom::FromReadings(readings).complete);

    // A finite soft limit far above what this process maps (AddressSanitizer
    // maps terabytes): lowering it below the hard limit needs no privilege.
    const rlim_t finite = rlim_t(1) << 46;
    // A soft limit cannot go above the hard one, so setting it would fail here; that says nothing
    // about the code under test, hence a skip.
    if (original.rlim_max != RLIM_INFINITY && original.rlim_max < finite)
        GTEST_SKIP() << "the hard limit leaves no room for a test limit";
    // Copying keeps the hard limit as it is: once lowered, it could not be raised again without
    // privilege.
    rlimit lowered = original;
    lowered.rlim_cur = finite;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    readings = MemoryHeadroom::Read();
    // Put back before the result is checked, because the limit holds for the whole process and
    // would stay in force for the tests that follow.
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &original), 0);
    EXPECT_EQ(readings.addressSpaceLimit, qint64(finite));
}

TEST(MemoryHeadroomTest, AnInstalledProbeAnswersUntilRemoved)
{
    // The probe's answer replaces the system's entirely, the completeness flag included, so false
    // must come through as well.
    MemoryHeadroom::install([] { return MemoryHeadroom::Headroom{12345, 678, false}; });
    EXPECT_EQ(MemoryHeadroom::Current().addressSpace, 12345);
    EXPECT_EQ(MemoryHeadroom::Current().memory, 678);
    EXPECT_FALSE(MemoryHeadroom::Current().complete);

    // An empty function removes the probe. Left in place, it would go on answering for later tests
    // in the same program.
    MemoryHeadroom::install({});
    EXPECT_TRUE(MemoryHeadroom::Current().memory.has_value())
        << "the system's own answer: Linux has MemAvailable";
}
