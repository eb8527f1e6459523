#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// How much more memory the running process can take before allocations
// start to fail, as two bounds: the address space its limit (RLIMIT_AS, as
// `ulimit -v` sets it) leaves, and the memory it may still use, the least of
// what the system has available and what the limit of each memory cgroup it
// is in (a container's, a systemd unit's) leaves. They are kept apart because
// reserved address space counts against the first and not against the
// second. Tests install an answer of their own.
namespace krax::platform::MemoryHeadroom {

// One level of the memory cgroup the process is in, the process's own or a
// parent of it.
struct CgroupMemory
{
    // The most its processes may use; none where the level sets no limit.
    std::optional<qint64> limit;
    // What they use now, less the file cache the kernel drops before it
    // refuses memory.
    qint64 usage = 0;
    // False where the level has a limit file that could not be read as "max"
    // or as a number, or a limit without a use to weigh it against: the
    // level may hold the process to an amount nobody knows.
    bool read = true;
};

// What the system says at one moment; a file that could not be read is none.
struct Readings
{
    // The soft limit of the process's address space in bytes; none when unlimited.
    std::optional<qint64> addressSpaceLimit;
    std::optional<QByteArray> processStatus; // /proc/self/status, for VmSize
    std::optional<QByteArray> memoryInfo;    // /proc/meminfo, for MemAvailable
    // The levels of the process's memory cgroup that have its files, its own
    // first, then each parent up to the top its mount shows; empty where no
    // memory cgroup is mounted. None when the process's cgroup membership
    // (/proc/self/cgroup) or the mounts could not be read.
    std::optional<QList<CgroupMemory>> cgroups;
};

// Each bound in bytes, never below 0.
struct Headroom
{
    // The address-space limit less VmSize; none where unlimited.
    std::optional<qint64> addressSpace;
    // The least of MemAvailable and of each cgroup level's limit less its
    // usage; none where nothing of it is known.
    std::optional<qint64> memory;
    // False when a figure the bounds rest on could not be read: the bounds
    // then hold what was read, and the process may be nearer its end than
    // they say.
    bool complete = true;
};

// The bounds the readings give.
Headroom FromReadings(const Readings& readings);

// Where the readings are taken from: the proc file system's root. The cgroup
// files are found where its mount table says they are mounted.
struct Sources
{
    QString proc = QStringLiteral("/proc");
};

// The running process's readings now.
Readings Read(const Sources& sources = {});

using Probe = std::function<Headroom()>;

// The headroom now: FromReadings(Read()), or the installed probe's answer.
Headroom Current();

// Makes `probe` the answer of Current from now on; empty restores the system's.
void install(Probe probe);

} // namespace krax::platform::MemoryHeadroom
