#include "platform/MemoryHeadroom.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace krax::platform::MemoryHeadroom {
namespace {

Probe& installed()
{
    static Probe probe;
    return probe;
}

std::optional<QByteArray> readProcFile(const QString& path)
{
    // The kernel's files report a size of 0, so they are read to their end.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The value of a line "Key:   1234 kB" in bytes; none when no such line
// holds a number in kB.
std::optional<qint64> kilobyteLine(const QByteArray& text, const QByteArray& key)
{
    const QByteArray start = key + ':';
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(start))
            continue;
        const QList<QByteArray> parts = line.mid(start.size()).simplified().split(' ');
        bool isNumber = false;
        const qint64 kilobytes = parts.value(0).toLongLong(&isNumber);
        if (!isNumber || kilobytes < 0 || parts.value(1) != "kB" ||
            kilobytes > std::numeric_limits<qint64>::max() / 1024)
            return std::nullopt;
        return kilobytes * 1024;
    }
    return std::nullopt;
}

} // namespace

Headroom FromReadings(const Readings& readings)
{
    Headroom headroom;
    if (readings.addressSpaceLimit && readings.processStatus) {
        if (const std::optional<qint64> mapped = kilobyteLine(*readings.processStatus, "VmSize")) {
            const qint64 running = std::count(readings.threadNames.begin(), readings.threadNames.end(),
                                              QByteArrayLiteral("Thread (pooled)"));
            const qint64 toCome = std::max<qint64>(readings.imageThreadLimit - running, 0);
            headroom.addressSpace = std::max<qint64>(
                *readings.addressSpaceLimit - *mapped - toCome * kImageThreadAddressSpace, 0);
        }
    }
    if (readings.memoryInfo)
        headroom.systemMemory = kilobyteLine(*readings.memoryInfo, "MemAvailable");
    return headroom;
}

Readings Read()
{
    Readings readings;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        readings.addressSpaceLimit =
            qint64(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<qint64>::max()));
    readings.processStatus = readProcFile(QStringLiteral("/proc/self/status"));
    readings.memoryInfo = readProcFile(QStringLiteral("/proc/meminfo"));
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (const std::optional<QByteArray> name =
                readProcFile(tasks + u'/' + task + QStringLiteral("/comm")))
            readings.threadNames.append(name->trimmed());
    }
    readings.imageThreadLimit = QThread::idealThreadCount();
    return readings;
}

Headroom Current()
{
    const Probe& probe = installed();
    return probe ? probe() : FromReadings(Read());
}

void install(Probe probe)
{
    installed() = std::move(probe);
}

} // namespace krax::platform::MemoryHeadroom
