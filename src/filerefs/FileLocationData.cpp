#include "filerefs/FileLocationData.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <deque>

namespace krax::filerefs::FileLocationData {
namespace {

const QByteArray kMagicV1 = QByteArrayLiteral("krax-location-1");
const QByteArray kMagicV2 = QByteArrayLiteral("krax-location-2");
const QByteArray kMagicV3 = QByteArrayLiteral("krax-location-3");

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birth = 0;       // nanoseconds since the epoch; 0 when unknown
    qint64 generation = -1; // the inode's generation number; -1 when unknown
    bool isFolder = false;
    bool isRegular = false;

    // An inode number freed by a deleted file is soon given to a new one;
    // the birth time or, where the file system keeps none (ext4 with small
    // inodes), the generation number tells the two apart.
    bool sameFile(const Identity& other) const
    {
        return device == other.device && inode == other.inode &&
               (birth == 0 || other.birth == 0 || birth == other.birth) &&
               (generation < 0 || other.generation < 0 || generation == other.generation);
    }
};

// The generation number of a regular file or folder, when the file system
// tells it; other items (devices, pipes, sockets) are never opened.
qint64 generationOf(const QString& path, bool isFolder)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(),
               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (isFolder ? O_DIRECTORY : 0));
    if (fd < 0)
        return -1;
    // The kernel writes an int through the long-sized argument.
    long generation = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0;
    ::close(fd);
    return known ? qint64(quint32(generation)) : -1;
}

// The item itself, not what a symbolic link points to, like FolderItem::exists;
// without the generation number, which needs the item opened: enough to pass
// over the many entries of a search whose inode does not match.
std::optional<Identity> statIdentityOf(const QString& path)
{
    struct statx info
    {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW,
                STATX_INO | STATX_TYPE | STATX_BTIME, &info) != 0)
        return std::nullopt;
    Identity identity;
    identity.device = quint64(makedev(info.stx_dev_major, info.stx_dev_minor)); // as st_dev
    identity.inode = info.stx_ino;
    if (info.stx_mask & STATX_BTIME)
        identity.birth = qint64(info.stx_btime.tv_sec) * 1000000000 + info.stx_btime.tv_nsec;
    identity.isFolder = S_ISDIR(info.stx_mode);
    identity.isRegular = S_ISREG(info.stx_mode);
    return identity;
}

// The stat identity completed with the generation number.
Identity withGeneration(Identity identity, const QString& path)
{
    if (identity.isFolder || identity.isRegular)
        identity.generation = generationOf(path, identity.isFolder);
    return identity;
}

std::optional<Identity> identityOf(const QString& path)
{
    const std::optional<Identity> identity = statIdentityOf(path);
    return identity ? std::optional(withGeneration(*identity, path)) : std::nullopt;
}

// Whether the item at `path`, of the stat identity `found`, holds the stored
// file; the generation number is read only for an item whose inode matches.
bool holds(const QString& path, const std::optional<Identity>& found, const Identity& stored)
{
    return found && found->device == stored.device && found->inode == stored.inode &&
           withGeneration(*found, path).sameFile(stored);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::NoSort);
}

// The item holding the file in the folder itself (not below it).
std::optional<platform::FolderItem> findIn(const platform::FolderItem& folder, const Identity& stored)
{
    for (const QString& name : entriesOf(folder.path())) {
        const platform::FolderItem candidate = folder.child(name);
        if (holds(candidate.path(), statIdentityOf(candidate.path()), stored))
            return candidate;
    }
    return std::nullopt;
}

// Breadth first below `top`, on the stored device only, skipping the subtree
// `skip` (already searched) and counting every entry against the budget.
std::optional<platform::FolderItem> searchBelow(const QString& top, const QString& skip,
                                                const Identity& stored, int& budget)
{
    std::deque<QString> folders{top};
    while (!folders.empty() && budget > 0) {
        const QString folder = folders.front();
        folders.pop_front();
        for (const QString& name : entriesOf(folder)) {
            if (--budget < 0)
                return std::nullopt;
            const QString path =
                folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
            const std::optional<Identity> identity = statIdentityOf(path);
            if (!identity || identity->device != stored.device)
                continue;
            if (holds(path, identity, stored))
                return platform::FolderItem(path);
            if (identity->isFolder && path != skip)
                folders.push_back(path);
        }
    }
    return std::nullopt;
}

std::optional<platform::FolderItem> searchAround(const platform::FolderItem& stored, const Identity& identity)
{
    std::optional<platform::FolderItem> folder = stored.parent();
    while (folder && !folder->exists())
        folder = folder->parent();
    int budget = kSearchBudget;
    QString searched;
    for (int level = 0; folder && level <= kSearchLevels && budget > 0; ++level) {
        if (std::optional<platform::FolderItem> found =
                searchBelow(folder->path(), searched, identity, budget))
            return platform::FolderItem(QDir::cleanPath(found->path()));
        searched = folder->path();
        folder = folder->parent();
    }
    return std::nullopt;
}

} // namespace

QByteArray SaveData(const platform::FolderItem& file)
{
    const std::optional<Identity> identity = identityOf(file.path());
    if (!identity)
        return {};
    QByteArray data = kMagicV3;
    data.append('\0').append(QByteArray::number(identity->device));
    data.append('\0').append(QByteArray::number(identity->inode));
    data.append('\0').append(QByteArray::number(identity->birth));
    data.append('\0').append(QByteArray::number(identity->generation));
    data.append('\0').append(QFile::encodeName(file.path()));
    return data;
}

std::optional<platform::FolderItem> ResolveSaveData(const QByteArray& data)
{
    const QList<QByteArray> parts = data.split('\0');
    const bool v1 = parts.size() == 4 && parts.at(0) == kMagicV1;
    const bool v2 = parts.size() == 5 && parts.at(0) == kMagicV2;
    const bool v3 = parts.size() == 6 && parts.at(0) == kMagicV3;
    if (!v1 && !v2 && !v3)
        return std::nullopt;
    bool deviceOk = false;
    bool inodeOk = false;
    bool birthOk = true;
    bool generationOk = true;
    Identity stored;
    stored.device = parts.at(1).toULongLong(&deviceOk);
    stored.inode = parts.at(2).toULongLong(&inodeOk);
    if (v2 || v3)
        stored.birth = parts.at(3).toLongLong(&birthOk);
    if (v3) {
        stored.generation = parts.at(4).toLongLong(&generationOk);
        generationOk = generationOk && stored.generation >= -1;
    }
    const QString path = QFile::decodeName(parts.last());
    if (!deviceOk || !inodeOk || !birthOk || !generationOk || !path.startsWith(QLatin1Char('/')))
        return std::nullopt;

    const platform::FolderItem atPath(path);
    const std::optional<Identity> current = identityOf(atPath.path());
    if (current && current->sameFile(stored))
        return atPath;
    if (const std::optional<platform::FolderItem> folder = atPath.parent()) {
        if (std::optional<platform::FolderItem> renamed = findIn(*folder, stored))
            return renamed;
    }
    if (current)
        return atPath;
    return searchAround(atPath, stored);
}

QString FileURL(const platform::FolderItem& file)
{
    return QUrl::fromLocalFile(file.path()).toString(QUrl::FullyEncoded);
}

std::optional<platform::FolderItem> FromPosixPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return platform::FolderItem(path);
}

std::optional<platform::FolderItem> FromURLPath(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return FromPosixPath(url.toLocalFile());
}

} // namespace krax::filerefs::FileLocationData
