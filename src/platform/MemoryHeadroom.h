#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

// How much more memory the running process can take before allocations
// start to fail, as two bounds: the address space its limit (RLIMIT_AS, as
// `ulimit -v` sets it) leaves, and the memory the system has available. They
// are kept apart because reserved address space (thread stacks, malloc
// arenas) counts against the first and not against the second. Tests
// install an answer of their own.
namespace krax::platform::MemoryHeadroom {

// Address space that each thread of Qt's image pool takes once it runs: its
// 8 MiB stack and the 64 MiB malloc arena reserved at its first allocation.
// Painting starts these threads, up to one per processor. Measured: the
// first paint after start-up took the program from 4 to 8 of them (8
// processors) and VmSize up by 290 MiB; under a limit that had no room for
// them they took what the windows' backing stores then lacked, and the
// program died in its paint code.
inline constexpr qint64 kImageThreadAddressSpace = qint64(72) << 20;

// What the system says at one moment; a file that could not be read is none.
struct Readings
{
    // The soft limit of the process's address space in bytes; none when unlimited.
    std::optional<qint64> addressSpaceLimit;
    std::optional<QByteArray> processStatus; // /proc/self/status, for VmSize
    std::optional<QByteArray> memoryInfo;    // /proc/meminfo, for MemAvailable
    // The names of the process's threads (/proc/self/task/*/comm); Qt's pool
    // names each of its threads "Thread (pooled)".
    QList<QByteArray> threadNames;
    // How many threads Qt's image pool may run (QThread::idealThreadCount).
    int imageThreadLimit = 0;
};

// Each bound in bytes, never below 0; none where no limit is known.
struct Headroom
{
    // The address-space limit less VmSize, less what the image threads not
    // yet running will take when painting starts them.
    std::optional<qint64> addressSpace;
    // MemAvailable.
    std::optional<qint64> systemMemory;
};

// The bounds the readings give. A bound the files do not let us weigh (an
// unreadable file, a missing line) counts as no limit, so that a machine
// whose /proc is odd never stops the program.
Headroom FromReadings(const Readings& readings);

// The running process's readings now.
Readings Read();

using Probe = std::function<Headroom()>;

// The headroom now: FromReadings(Read()), or the installed probe's answer.
Headroom Current();

// Makes `probe` the answer of Current from now on; empty restores the system's.
void install(Probe probe);

} // namespace krax::platform::MemoryHeadroom
