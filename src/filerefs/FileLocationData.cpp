#include "filerefs/FileLocationData.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <deque>

namespace krax::filerefs::FileLocationData {
namespace {

const QByteArray kMagicV1 = QByteArrayLiteral("krax-location-1");
const QByteArray kMagicV2 = QByteArrayLiteral("krax-location-2");

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birth = 0; // nanoseconds since the epoch; 0 when unknown
    bool isFolder = false;

    bool sameFile(const Identity& other) const
    {
        return device == other.device && inode == other.inode &&
               (birth == 0 || other.birth == 0 || birth == other.birth);
    }
};

// The item itself, not what a symbolic link points to, like FolderItem::exists.
std::optional<Identity> identityOf(const QString& path)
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
    return identity;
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
        const std::optional<Identity> identity = identityOf(candidate.path());
        if (identity && identity->sameFile(stored))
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
            const std::optional<Identity> identity = identityOf(path);
            if (!identity || identity->device != stored.device)
                continue;
            if (identity->sameFile(stored))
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
    QByteArray data = kMagicV2;
    data.append('\0').append(QByteArray::number(identity->device));
    data.append('\0').append(QByteArray::number(identity->inode));
    data.append('\0').append(QByteArray::number(identity->birth));
    data.append('\0').append(QFile::encodeName(file.path()));
    return data;
}

std::optional<platform::FolderItem> ResolveSaveData(const QByteArray& data)
{
    const QList<QByteArray> parts = data.split('\0');
    const bool v1 = parts.size() == 4 && parts.at(0) == kMagicV1;
    const bool v2 = parts.size() == 5 && parts.at(0) == kMagicV2;
    if (!v1 && !v2)
        return std::nullopt;
    bool deviceOk = false;
    bool inodeOk = false;
    bool birthOk = true;
    Identity stored;
    stored.device = parts.at(1).toULongLong(&deviceOk);
    stored.inode = parts.at(2).toULongLong(&inodeOk);
    if (v2)
        stored.birth = parts.at(3).toLongLong(&birthOk);
    const QString path = QFile::decodeName(parts.last());
    if (!deviceOk || !inodeOk || !birthOk || !path.startsWith(QLatin1Char('/')))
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
