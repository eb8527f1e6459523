#include "filerefs/SandboxTVX.h"

#include "filerefs/FileLocationData.h"

namespace krax::filerefs::SandboxTVX {
namespace {

const QString kSeparator = QStringLiteral("_bookmark:");

// Process-wide, as callers may read the latest failure at any time; only the
// GUI thread makes and resolves bookmarks.
QString& lastErrorText()
{
    static QString text;
    return text;
}

} // namespace

QString CreateBookmarkDataTVX(const platform::FolderItem& file, const std::optional<platform::FolderItem>&)
{
    lastErrorText().clear();
    const QByteArray bytes = FileLocationData::SaveData(file);
    QString url = FileLocationData::FileURL(file);
    url.replace(QLatin1Char(':'), QStringLiteral("%3A"));
    url.replace(0, QStringLiteral("file%3A").size(), QStringLiteral("file:"));
    return url + kSeparator + QStringLiteral("02") + QString::fromLatin1(bytes.toBase64());
}

std::optional<platform::FolderItem> RestoreFileFromBookmarkData(const QString& text,
                                                                const std::optional<platform::FolderItem>&)
{
    QString urlPart = text;
    std::optional<int> kind;
    QByteArray bytes;
    const qsizetype separator = text.indexOf(kSeparator);
    if (separator >= 0) {
        urlPart = text.left(separator);
        QString rest = text.mid(separator + kSeparator.size());
        const qsizetype second = rest.indexOf(kSeparator);
        if (second >= 0)
            rest.truncate(second);
        bool ok = false;
        const int digits = rest.left(2).toInt(&ok, 16);
        if (ok && rest.size() >= 2)
            kind = digits;
        bytes = QByteArray::fromBase64(rest.mid(2).toLatin1());
    }

    if (kind == 2) {
        if (std::optional<platform::FolderItem> file = FileLocationData::ResolveSaveData(bytes))
            return file;
        lastErrorText() = QString::fromLatin1(kSaveDataFailure);
    }
    return FileLocationData::FromURLPath(urlPart);
}

bool useSecutiryScopedBookmarks()
{
    return false;
}

QString lastError()
{
    return lastErrorText();
}

} // namespace krax::filerefs::SandboxTVX
