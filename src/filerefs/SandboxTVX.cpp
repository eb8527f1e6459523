/*
 * Turns a file into bookmark text and back, and keeps a process-wide registry of resolved
 * bookmarks through which access to files is opened. Making a text first opens access, then packs
 * the save data and the URL; restoring splits the text at the separator and tries the save data
 * before the URL. The registry is keyed by the plain file URL, and one latest-failure text is
 * shared by both directions.
 */
#include "filerefs/SandboxTVX.h"

#include "filerefs/FileLocationData.h"
#include "filerefs/SandboxTVXTesting.h"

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

// Made at the first need and kept, with its entries, to the end of the run.
std::map<QString, std::shared_ptr<simpleCFURLRef>>& registry()
{
    static std::map<QString, std::shared_ptr<simpleCFURLRef>> entries;
    return entries;
}

} // namespace

QString CreateBookmarkDataTVX(const platform::FolderItem& file, const std::optional<platform::FolderItem>&)
{
    // Held until the text is made, so that access is open while the file is read.
    const std::unique_ptr<CFURLSecurityAccess> access = startAccessing(file);
    lastErrorText().clear();
    // Empty when the file cannot be examined; the text then ends in "02", and restoring it falls
    // through to the URL.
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
        // A second separator ends the data; what follows it is ignored.
        if (second >= 0)
            rest.truncate(second);
        bool ok = false;
        // The kind is read as hexadecimal, so "02" gives 2 and "10" gives 16; a pair that is no
        // number leaves the kind unset.
        const int digits = rest.left(2).toInt(&ok, 16);
        if (ok && rest.size() >= 2)
            kind = digits;
        bytes = QByteArray::fromBase64(rest.mid(2).toLatin1());
    }

    if (kind == 2) {
        if (std::optional<platform::FolderItem> file = FileLocationData::ResolveSaveData(bytes))
            return file;
        // Stays set even when the URL below yields a file; the next bookmark text made clears it.
        lastErrorText() = QString::fromLatin1(kSaveDataFailure);
    }
    return FileLocationData::FromURLPath(urlPart);
}

std::unique_ptr<CFURLSecurityAccess> startAccessing(const platform::FolderItem& file)
{
    if (const std::shared_ptr<simpleCFURLRef> entry = findBookmarkRef(file))
        return entry->startAccessing();
    return std::make_unique<CFURLSecurityAccess>();
}

std::shared_ptr<simpleCFURLRef> findBookmarkRef(const platform::FolderItem& file)
{
    const auto& entries = registry();
    const auto found = entries.find(FileLocationData::FileURL(file));
    return found == entries.end() ? nullptr : found->second;
}

std::shared_ptr<simpleCFURLRef> RegisterResolvedBookmark(const platform::FolderItem& file,
                                                         std::unique_ptr<platform::SecurityScopedURL> url)
{
    if (std::shared_ptr<simpleCFURLRef> existing = findBookmarkRef(file)) {
        // Ownership came with the call, so the unneeded URL ends here, while holders of the
        // existing entry see no change.
        CFRelease(std::move(url));
        return existing;
    }
    const QString urlPath = FileLocationData::FileURL(file);
    std::shared_ptr<simpleCFURLRef> entry = simpleCFURLRef::Make(urlPath, std::move(url));
    registry().emplace(urlPath, entry);
    return entry;
}

const std::map<QString, std::shared_ptr<simpleCFURLRef>>& openBookmarks()
{
    return registry();
}

std::unique_ptr<platform::SecurityScopedURL> CFURLCreate(const std::optional<platform::FolderItem>& file)
{
    if (!file)
        return nullptr;
    return platform::SecurityScopedURL::Create(FileLocationData::FileURL(*file));
}

void CFRelease(std::unique_ptr<platform::SecurityScopedURL> object)
{
    object.reset();
}

CFRange CFRangeMake(float location, float length)
{
    // The casts drop the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return {static_cast<qint32>(location), static_cast<qint32>(length)};
}

bool useSecutiryScopedBookmarks()
{
    return false;
}

QString lastError()
{
    return lastErrorText();
}

namespace testing {

void ForgetBookmarks()
{
    registry().clear();
    lastErrorText().clear();
}

} // namespace testing

} // namespace krax::filerefs::SandboxTVX
