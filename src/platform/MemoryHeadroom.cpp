#include "platform/MemoryHeadroom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

std::optional<QByteArray> readFile(const QString& path)
{
    // The kernel's files report a size of 0, so they are read to their end.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// A count of bytes written as a decimal number; none for anything else.
std::optional<qint64> byteCount(const QByteArray& text)
{
    bool isNumber = false;
    const qint64 bytes = text.trimmed().toLongLong(&isNumber);
    if (!isNumber || bytes < 0)
        return std::nullopt;
    return bytes;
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
        const std::optional<qint64> kilobytes = byteCount(parts.value(0));
        if (!kilobytes || parts.value(1) != "kB" || *kilobytes > std::numeric_limits<qint64>::max() / 1024)
            return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

// The value of a line "key 1234" of a cgroup's memory.stat; none without one.
std::optional<qint64> statLine(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 2 && parts.at(0) == key)
            return byteCount(parts.at(1));
    }
    return std::nullopt;
}

// The names of a memory cgroup's files in either version of the interface.
struct CgroupFiles
{
    QString limit;
    QString usage;
    // The line of memory.stat with the reclaimable file cache of the level
    // and those under it.
    QByteArray inactiveFileCache;
    // Limits at or above this mean none: version 1 writes "no limit" as the
    // largest page-aligned number.
    qint64 noLimitFrom;
};

const CgroupFiles kVersion2{QStringLiteral("memory.max"), QStringLiteral("memory.current"), "inactive_file",
                            std::numeric_limits<qint64>::max()};
const CgroupFiles kVersion1{QStringLiteral("memory.limit_in_bytes"), QStringLiteral("memory.usage_in_bytes"),
                            "total_inactive_file", qint64(1) << 62};

// One level's limit and use. A level without a limit file (the top of the
// hierarchy, one whose parent does not hand it the memory controller) sets
// no limit. One whose limit file does not read as "max" or a number, or
// whose limit has no use to weigh it against, is a level that was not read.
std::optional<CgroupMemory> readCgroupLevel(const QString& folder, const CgroupFiles& files)
{
    const QString limitPath = folder + u'/' + files.limit;
    const QString usagePath = folder + u'/' + files.usage;
    if (!QFileInfo::exists(limitPath))
        return std::nullopt;
    CgroupMemory level;
    const std::optional<QByteArray> limitText = readFile(limitPath);
    if (limitText && limitText->trimmed() == "max")
        return level;
    const std::optional<qint64> limit = limitText ? byteCount(*limitText) : std::nullopt;
    if (limit && *limit >= files.noLimitFrom)
        return level;
    const std::optional<QByteArray> usageText = readFile(usagePath);
    const std::optional<qint64> usage = usageText ? byteCount(*usageText) : std::nullopt;
    if (!limit || !usage) {
        level.read = false;
        return level;
    }
    level.limit = limit;
    level.usage = *usage;
    if (const std::optional<QByteArray> stat = readFile(folder + QStringLiteral("/memory.stat"))) {
        if (const std::optional<qint64> cache = statLine(*stat, files.inactiveFileCache))
            level.usage = std::max<qint64>(level.usage - *cache, 0);
    }
    return level;
}

// A field of the mount table, its blanks and backslashes written as octal escapes.
QString mountField(const QByteArray& field)
{
    QByteArray text;
    for (qsizetype index = 0; index < field.size(); ++index) {
        bool isOctal = false;
        const int code = field.at(index) == '\\' ? field.mid(index + 1, 3).toInt(&isOctal, 8) : 0;
        if (isOctal && code < 256) {
            text.append(char(code));
            index += 3;
        } else {
            text.append(field.at(index));
        }
    }
    return QString::fromUtf8(text);
}

// A mount of a cgroup hierarchy: the hierarchy's folder shown at the mount
// (the whole hierarchy, or the part a container sees) and where it is.
struct CgroupMount
{
    QString root;
    QString point;
};

// The mount of the unified hierarchy (version 2) or of the one holding the
// memory controller (version 1).
std::optional<CgroupMount> findCgroupMount(const QByteArray& mountTable, bool unified)
{
    for (const QByteArray& line : mountTable.split('\n')) {
        // "id parent major:minor root point options [optional...] - type source super-options"
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        if (separator < 5 || separator + 3 >= fields.size())
            continue;
        const QByteArray& type = fields.at(separator + 1);
        const bool matches = unified
                                 ? type == "cgroup2"
                                 : type == "cgroup" && fields.at(separator + 3).split(',').contains("memory");
        if (matches)
            return CgroupMount{mountField(fields.at(3)), mountField(fields.at(4))};
    }
    return std::nullopt;
}

// The process's cgroup in the unified hierarchy ("0::/path") or in the one
// holding the memory controller ("7:memory:/path").
std::optional<QString> cgroupPath(const QByteArray& membership, bool unified)
{
    for (const QByteArray& line : membership.split('\n')) {
        const qsizetype first = line.indexOf(':');
        const qsizetype second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        if (unified ? line.left(first) == "0" && controllers.isEmpty()
                    : controllers.split(',').contains("memory"))
            return QString::fromUtf8(line.mid(second + 1));
    }
    return std::nullopt;
}

// The levels of one hierarchy, the process's own first, up to the top the
// mount shows.
QList<CgroupMemory> readCgroupLevels(const QByteArray& mountTable, const QByteArray& membership, bool unified)
{
    const std::optional<CgroupMount> mount = findCgroupMount(mountTable, unified);
    const std::optional<QString> path = cgroupPath(membership, unified);
    if (!mount || !path)
        return {};
    // The path is in the whole hierarchy; the mount shows it from its root
    // on. A path outside that root (a container that sees only its own part
    // without a cgroup namespace of its own) is the mount's top.
    QString relative;
    if (mount->root == u'/')
        relative = *path;
    else if (path->startsWith(mount->root + u'/') || *path == mount->root)
        relative = path->mid(mount->root.size());
    const QString top = QDir::cleanPath(mount->point);
    const QString below = top.endsWith(u'/') ? top : top + u'/';
    QString folder = QDir::cleanPath(below + relative);
    if (!folder.startsWith(below))
        folder = top;
    const CgroupFiles& files = unified ? kVersion2 : kVersion1;
    QList<CgroupMemory> levels;
    for (;;) {
        if (const std::optional<CgroupMemory> level = readCgroupLevel(folder, files))
            levels.append(*level);
        if (folder == top)
            break;
        folder = folder.left(std::max(folder.lastIndexOf(u'/'), top.size()));
    }
    return levels;
}

} // namespace

Headroom FromReadings(const Readings& readings)
{
    Headroom headroom;
    const std::optional<qint64> mapped =
        readings.processStatus ? kilobyteLine(*readings.processStatus, "VmSize") : std::nullopt;
    if (readings.addressSpaceLimit && mapped)
        headroom.addressSpace = std::max<qint64>(*readings.addressSpaceLimit - *mapped, 0);
    const std::optional<qint64> available =
        readings.memoryInfo ? kilobyteLine(*readings.memoryInfo, "MemAvailable") : std::nullopt;
    headroom.memory = available;
    bool cgroupsRead = readings.cgroups.has_value();
    for (const CgroupMemory& level : readings.cgroups.value_or(QList<CgroupMemory>())) {
        cgroupsRead = cgroupsRead && level.read;
        if (!level.limit)
            continue;
        const qint64 left = std::max<qint64>(*level.limit - level.usage, 0);
        headroom.memory = std::min(headroom.memory.value_or(left), left);
    }
    headroom.complete = (!readings.addressSpaceLimit || mapped) && available && cgroupsRead;
    return headroom;
}

Readings Read(const Sources& sources)
{
    Readings readings;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        readings.addressSpaceLimit =
            qint64(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<qint64>::max()));
    readings.processStatus = readFile(sources.proc + QStringLiteral("/self/status"));
    readings.memoryInfo = readFile(sources.proc + QStringLiteral("/meminfo"));
    const std::optional<QByteArray> membership = readFile(sources.proc + QStringLiteral("/self/cgroup"));
    const std::optional<QByteArray> mountTable = readFile(sources.proc + QStringLiteral("/self/mountinfo"));
    if (membership && mountTable) {
        // A machine may mount both versions, the memory controller in one of
        // them; whichever limits the process shows its files.
        readings.cgroups = readCgroupLevels(*mountTable, *membership, true) +
                           readCgroupLevels(*mountTable, *membership, false);
    }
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
