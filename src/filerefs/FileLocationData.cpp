#include "filerefs/FileLocationData.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

namespace krax::filerefs::FileLocationData {
namespace {

const QByteArray kMagic = QByteArrayLiteral("krax-location-1");
const QString kBookmarkSeparator = QStringLiteral("_bookmark:");

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// The item itself, not what a symbolic link points to, like FolderItem::exists.
std::optional<Identity> identityOf(const QString& path)
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

QByteArray SaveData(const platform::FolderItem& file)
{
    const std::optional<Identity> identity = identityOf(file.path());
    if (!identity)
        return {};
    QByteArray data = kMagic;
    data.append('\0').append(QByteArray::number(identity->device));
    data.append('\0').append(QByteArray::number(identity->inode));
    data.append('\0').append(QFile::encodeName(file.path()));
    return data;
}

std::optional<platform::FolderItem> ResolveSaveData(const QByteArray& data)
{
    const QList<QByteArray> parts = data.split('\0');
    if (parts.size() != 4 || parts.at(0) != kMagic)
        return std::nullopt;
    bool deviceOk = false;
    bool inodeOk = false;
    const Identity stored{parts.at(1).toULongLong(&deviceOk), parts.at(2).toULongLong(&inodeOk)};
    const QString path = QFile::decodeName(parts.at(3));
    if (!deviceOk || !inodeOk || !path.startsWith(QLatin1Char('/')))
        return std::nullopt;

    const platform::FolderItem atPath(path);
    const std::optional<Identity> current = identityOf(atPath.path());
    if (current && *current == stored)
        return atPath;

    if (const std::optional<platform::FolderItem> folder = atPath.parent()) {
        const QStringList names =
            QDir(folder->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::NoSort);
        for (const QString& name : names) {
            const platform::FolderItem candidate = folder->child(name);
            if (identityOf(candidate.path()) == std::optional<Identity>(stored))
                return candidate;
        }
    }

    if (current)
        return atPath;
    return std::nullopt;
}

QString CreateBookmarkDataTVX(const platform::FolderItem& file)
{
    const QByteArray data = SaveData(file);
    if (data.isEmpty())
        return {};
    return FileURL(file) + kBookmarkSeparator + QStringLiteral("02") + QString::fromLatin1(data.toBase64());
}

std::optional<platform::FolderItem> RestoreFileFromBookmarkData(const QString& bookmark)
{
    const qsizetype separator = bookmark.lastIndexOf(kBookmarkSeparator);
    if (separator < 0)
        return std::nullopt;
    const QString rest = bookmark.mid(separator + kBookmarkSeparator.size());
    if (!rest.startsWith(QStringLiteral("02")))
        return std::nullopt; // kind 1 is never made here; any other kind is none
    const auto decoded =
        QByteArray::fromBase64Encoding(rest.mid(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return ResolveSaveData(*decoded);
}

QString FileURL(const platform::FolderItem& file)
{
    return QUrl::fromLocalFile(file.path()).toString(QUrl::FullyEncoded);
}

} // namespace krax::filerefs::FileLocationData
