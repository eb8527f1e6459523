#include "filerefs/SmartFolderItemTVX.h"

#include "filerefs/FileLocationData.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/xml/SmartFileResolver.h"
#include "foundation/xml/XMLData.h"
#include "platform/SystemLog.h"

#include <QUrl>

namespace krax::filerefs {
namespace {

using platform::FolderItem;

// A diagnostic line, written only in debugging mode.
void debugLog(const QString& line)
{
    if (foundation::GlobalMethods::DebuggingEnabledTVX())
        platform::SystemLog::write(line);
}

bool exists(const std::optional<FolderItem>& item)
{
    return item && item->exists();
}

// A path in absolute (or shell) form: here both are POSIX paths. A path that
// the platform could not turn into a file reference (not absolute) is no result.
std::optional<FolderItem> fromPosixPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return FolderItem(path);
}

// A path in URL form: a local file URL.
std::optional<FolderItem> fromURLPath(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return fromPosixPath(url.toLocalFile());
}

class Resolver : public foundation::SmartFileResolver
{
public:
    foundation::SmartFolderItemPtr CreateSmartFile(const foundation::Text& text) override
    {
        return SmartFolderItemTVX::Create(text);
    }
    std::optional<FolderItem> ResolveSmartFile(SmartFolderItemTVX& reference) override
    {
        return reference.GetFile();
    }
};

} // namespace

std::shared_ptr<SmartFolderItemTVX> SmartFolderItemTVX::Create(const foundation::Text& text)
{
    if (text.isEmpty())
        return nullptr;

    auto reference = std::make_shared<SmartFolderItemTVX>();
    const foundation::XMLData view = foundation::XMLExtension::LoadXMLStr(text, false);
    const bool isXML = view.Exists();
    if (isXML) {
        const auto read = [&view](const char* name) {
            return view.GetURLDecodedString(QString::fromLatin1(name), foundation::Text(), false).toString();
        };
        reference->LocateRelativeData =
            view.GetURLDecodedString(QStringLiteral("rel_data"), foundation::Text(), true).bytes();
        reference->LocateAbsolutePath = read("abs_path");
        reference->LocateURLPath = read("url_path");
        reference->LocateShellPath = read("shell_path");
        reference->BackupFileName = read("backup_file_name");
        reference->LocateMacBookmarkData = read("mac_bookmark_data");
    } else {
        reference->LocateRelativeData = text.bytes();
        const QString path = text.toString();
        reference->LocateAbsolutePath = path;
        reference->LocateURLPath = path;
        reference->LocateShellPath = path;
    }

    const std::optional<FolderItem> file = reference->GetFile();
    if (!isXML) {
        reference->LocateRelativeData.clear();
        reference->LocateAbsolutePath.clear();
        reference->LocateURLPath.clear();
        reference->LocateShellPath.clear();
    }
    reference->UpdateFromFile(file);
    return reference;
}

std::optional<FolderItem> SmartFolderItemTVX::GetFile()
{
    if (exists(LastFile))
        return LastFile;

    std::optional<FolderItem> candidate;
    if (!LocateMacBookmarkData.isEmpty()) {
        debugLog(QStringLiteral("Restoring file from Mac Bookmark Data"));
        candidate = FileLocationData::RestoreFileFromBookmarkData(LocateMacBookmarkData);
    }
    if (!exists(candidate) && !LocateRelativeData.isEmpty()) {
        debugLog(QStringLiteral("Restoring file from relative data"));
        if (foundation::CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively")))
            candidate = FileLocationData::ResolveSaveData(LocateRelativeData);
    }
    const auto tryPath = [&candidate](const QString& path, const char* line, auto convert) {
        if (exists(candidate) || path.isEmpty() || path.contains(QChar(u'\0')))
            return;
        debugLog(QString::fromLatin1(line));
        if (std::optional<FolderItem> result = convert(path))
            candidate = std::move(result);
    };
    tryPath(LocateAbsolutePath, "Restoring file from absolute path", fromPosixPath);
    tryPath(LocateURLPath, "Restoring file from URL path", fromURLPath);
    tryPath(LocateShellPath, "Restoring file from shell path", fromPosixPath);

    UpdateFromFile(candidate);
    return candidate;
}

void SmartFolderItemTVX::UpdateFromFile(const std::optional<FolderItem>& file)
{
    if (!exists(file))
        return;
    LastFile = file;
    LocateRelativeData = FileLocationData::SaveData(*file);
    LocateAbsolutePath = file->path();
    LocateShellPath = file->path();
    LocateURLPath = FileLocationData::FileURL(*file);
    BackupFileName = file->name();
    LocateMacBookmarkData = FileLocationData::CreateBookmarkDataTVX(*file);
}

void InstallSmartFileResolver()
{
    static Resolver resolver;
    foundation::SmartFileResolver::install(&resolver);
}

} // namespace krax::filerefs
