/*
 * Keeps several descriptions of one file's place side by side and uses them in turn to find the
 * file again. A reference is built from a file, from its XML, or from a bare path or save data. A
 * lookup tries the remembered file, then the remembered miss, then a full search; a search that
 * finds the file rewrites the stored descriptions from it, and one that fails leaves them alone.
 * The questions about name, kind, icon and existence go through the same lookup, so asking them
 * can change the reference.
 */
#include "filerefs/SmartFolderItemTVX.h"

#include "filerefs/FileLocationData.h"
#include "filerefs/SandboxTVX.h"
#include "foundation/files/FileIcons.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/xml/SmartFileResolver.h"
#include "foundation/xml/XMLData.h"
#include "graphics/Picture.h"
#include "platform/FileKind.h"
#include "platform/SystemLog.h"
#include "platform/TextCoding.h"

#include <sstream>

namespace krax::filerefs {
namespace {

using platform::FolderItem;

const QString kExtensively = QStringLiteral("ResolveFileLocationsExtensively");

// A diagnostic line, written only in debugging mode.
void debugLog(const QString& line)
{
    if (foundation::GlobalMethods::DebuggingEnabledTVX())
        platform::SystemLog::write(line);
}

// No item at all counts the same as an item that is missing on disk.
bool exists(const std::optional<FolderItem>& item)
{
    return item && item->exists();
}

// Lets the foundation layer create and resolve references through its own interface; it holds no
// state, so one instance serves all callers.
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
        // Taken as bytes, not as text: save data holds NULs and a path in the file system's
        // encoding, which need not be valid UTF-8.
        reference->LocateRelativeData =
            view.GetURLDecodedString(QStringLiteral("rel_data"), foundation::Text(), true).bytes();
        reference->LocateAbsolutePath = read("abs_path");
        reference->LocateURLPath = read("url_path");
        reference->LocateShellPath = read("shell_path");
        reference->BackupFileName = read("backup_file_name");
        reference->LocateMacBookmarkData = read("mac_bookmark_data");
    } else {
        // Bare text does not say what it is, so it is offered as save data and as each kind of
        // path, and the search below settles which one leads to a file.
        reference->LocateRelativeData = text.bytes();
        const QString path = text.toString();
        reference->LocateAbsolutePath = path;
        reference->LocateURLPath = path;
        reference->LocateShellPath = path;
    }

    const std::optional<FolderItem> file = reference->GetFile();
    // The guesses made from bare text are dropped again. If "/tmp/a.txt" exists, the update below
    // fills the fields from the file; if not, the reference is returned with these four fields
    // empty. A reference read from XML keeps its stored places even when the file is missing.
    if (!isXML) {
        reference->LocateRelativeData.clear();
        reference->LocateAbsolutePath.clear();
        reference->LocateURLPath.clear();
        reference->LocateShellPath.clear();
    }
    reference->UpdateFromFile(file);
    return reference;
}

SmartFolderItemTVX::SearchInputs SmartFolderItemTVX::searchInputs() const
{
    // The preference counts only when there is relative data, as the search result does not depend
    // on it otherwise. Whatever else the search comes to depend on must be added here, or an
    // outdated miss could be answered.
    return {LocateMacBookmarkData,
            LocateRelativeData,
            !LocateRelativeData.isEmpty() && foundation::CorePreferences::GetPrefsBoolValue(kExtensively),
            LocateAbsolutePath,
            LocateURLPath,
            LocateShellPath};
}

std::optional<FolderItem> SmartFolderItemTVX::GetFile()
{
    if (exists(LastFile))
        return LastFile;

    // Taken before the search, because a successful search rewrites these very fields.
    SearchInputs inputs = searchInputs();
    // Spares repeating a costly search for a file that is still missing. Changed inputs, or a file
    // that has since appeared at the remembered answer, lead to a new search.
    if (mLastMiss && mLastMiss->inputs == inputs && !exists(mLastMiss->answer))
        return mLastMiss->answer;
    std::optional<FolderItem> candidate = search();
    if (exists(candidate))
        mLastMiss.reset();
    else
        mLastMiss = Miss{std::move(inputs), candidate};
    return candidate;
}

std::optional<FolderItem> SmartFolderItemTVX::search()
{
    std::optional<FolderItem> candidate;
    if (!LocateMacBookmarkData.isEmpty()) {
        debugLog(QStringLiteral("Restoring file from Mac Bookmark Data"));
        // Can be an item that does not exist, taken from the bookmark's URL part; the later steps
        // therefore test for existence, not just for a value.
        candidate = SandboxTVX::RestoreFileFromBookmarkData(LocateMacBookmarkData);
    }
    if (!exists(candidate) && !LocateRelativeData.isEmpty()) {
        debugLog(QStringLiteral("Restoring file from relative data"));
        if (foundation::CorePreferences::GetPrefsBoolValue(kExtensively))
            candidate = FileLocationData::ResolveSaveData(LocateRelativeData);
    }
    const auto tryPath = [&candidate](const QString& path, const char* line, auto convert) {
        // A path with a NUL is passed over, since system calls would end it there and look at a
        // different file.
        if (exists(candidate) || path.isEmpty() || path.contains(QChar(u'\0')))
            return;
        debugLog(QString::fromLatin1(line));
        // A place that converts replaces an earlier missing one, and one that does not convert
        // leaves it. When nothing exists, the answer is thus the last usable place, which still
        // supplies a name.
        if (std::optional<FolderItem> result = convert(path))
            candidate = std::move(result);
    };
    tryPath(LocateAbsolutePath, "Restoring file from absolute path", FileLocationData::FromPosixPath);
    tryPath(LocateURLPath, "Restoring file from URL path", FileLocationData::FromURLPath);
    tryPath(LocateShellPath, "Restoring file from shell path", FileLocationData::FromPosixPath);

    UpdateFromFile(candidate);
    return candidate;
}

void SmartFolderItemTVX::UpdateFromFile(const std::optional<FolderItem>& file)
{
    // Old descriptions are kept for a missing file, as they are what a later search has to go by.
    if (!exists(file))
        return;
    mLastMiss.reset();
    LastFile = file;
    LocateRelativeData = FileLocationData::SaveData(*file);
    LocateAbsolutePath = file->path();
    LocateShellPath = file->path();
    LocateURLPath = FileLocationData::FileURL(*file);
    BackupFileName = file->name();
    // Making the bookmark text also clears SandboxTVX::lastError, so a failed bookmark followed by
    // a path that works leaves no error behind.
    LocateMacBookmarkData = SandboxTVX::CreateBookmarkDataTVX(*file);
}

std::shared_ptr<SmartFolderItemTVX> SmartFolderItemTVX::Create(const std::optional<FolderItem>& file)
{
    if (!exists(file))
        return nullptr;
    auto reference = std::make_shared<SmartFolderItemTVX>();
    reference->UpdateFromFile(file);
    return reference;
}

QString SmartFolderItemTVX::GetXML()
{
    // GetFile can answer the remembered file without touching the fields, so they are refreshed
    // here: a file replaced under the same path has a new inode to record.
    UpdateFromFile(GetFile());
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    XMLExtension::SetString(root, QStringLiteral("rel_data"), LocateRelativeData, true);
    XMLExtension::SetString(root, QStringLiteral("abs_path"), LocateAbsolutePath.toUtf8(), true);
    XMLExtension::SetString(root, QStringLiteral("url_path"), LocateURLPath.toUtf8(), true);
    XMLExtension::SetString(root, QStringLiteral("shell_path"), LocateShellPath.toUtf8(), true);
    XMLExtension::SetString(root, QStringLiteral("backup_file_name"), BackupFileName.toUtf8(), true);
    XMLExtension::SetString(root, QStringLiteral("mac_bookmark_data"), LocateMacBookmarkData.toUtf8(), true);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

QString SmartFolderItemTVX::GetFileDisplayName()
{
    // A missing file still gives its name here; the backup name serves only when no stored place
    // yields an item.
    if (const std::optional<FolderItem> file = GetFile())
        return file->name();
    if (!BackupFileName.isEmpty())
        return BackupFileName;
    return QStringLiteral("unknown");
}

std::shared_ptr<graphics::Picture>
SmartFolderItemTVX::GetFileIcon(qint32 size, const std::shared_ptr<graphics::Picture>& fallback)
{
    const std::optional<FolderItem> file = GetFile();
    if (!exists(file))
        return fallback;
    // Three cases end in the fallback: a missing file, no icon, and an icon that makes no picture.
    const std::optional<QImage> icon = foundation::FolderItemExtension::IconTVX(
        *file, size, false, foundation::FolderItemExtension::kIconRouteDefault);
    if (!icon)
        return fallback;
    std::shared_ptr<graphics::Picture> picture = graphics::Picture::fromImage(*icon);
    return picture ? picture : fallback;
}

std::shared_ptr<SmartFolderItemTVX> SmartFolderItemTVX::DuplicateMe() const
{
    return std::make_shared<SmartFolderItemTVX>(*this);
}

bool SmartFolderItemTVX::GetFileExists()
{
    return exists(GetFile());
}

QString SmartFolderItemTVX::GetFileKind()
{
    // "unknown" means that no place could be derived; a missing file with a known path is still
    // asked for its kind.
    if (const std::optional<FolderItem> file = GetFile())
        return platform::FileKind(*file);
    return QStringLiteral("unknown");
}

void XMLExtension::SetString(pugi::xml_node parent, const QString& name, const QByteArray& text,
                             bool urlEncode)
{
    pugi::xml_node element = parent.append_child(name.toUtf8().constData());
    const QByteArray value = urlEncode ? platform::TextCoding::encodeUrl(text) : text;
    // set_value takes a C string, so text passed without encoding ends at its first NUL; the
    // NUL-separated save data relies on urlEncode for this reason.
    element.append_child(pugi::node_pcdata).set_value(value.constData());
}

void InstallSmartFileResolver()
{
    // Static, so that the installed address stays valid after the call; calling again installs the
    // same object.
    static Resolver resolver;
    foundation::SmartFileResolver::install(&resolver);
}

} // namespace krax::filerefs
