#pragma once

#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace krax::filerefs {

// The persistent file reference, so far in the least form that the
// foundation's XML reading needs: made from its stored text,
// it finds its file again by trying its stored descriptions in a fixed order.
// Not built yet: GetXML and XMLExtension.$SetString (writing), Create from a
// file reference, DuplicateMe, GetFileDisplayName, GetFileIcon,
// GetFileExists, GetFileKind, and security-scoped access.
//
// Linux stand-ins (DESIGN.md): the relative data and the bookmark text hold
// the file's path plus its device and inode (FileLocationData.h); the
// absolute path and the shell path are both the POSIX path; the URL path is
// the file URL.
class SmartFolderItemTVX
{
public:
    // A new reference from its stored text; null for the empty text only.
    // XML text (any well-formed XML; the root's name is not checked) fills
    // the descriptions from the elements "rel_data" (URL-decoded, bytes kept),
    // "abs_path", "url_path", "shell_path", "backup_file_name" and
    // "mac_bookmark_data" (URL-decoded, made UTF-8), the first of each name
    // under the root, "" when missing. Other text is tried as relative data
    // and as each path form, and those four are cleared again after the
    // search. Then the reference searches its file and refreshes itself from
    // it; when nothing is found it has no file and keeps what it read.
    static std::shared_ptr<SmartFolderItemTVX> Create(const foundation::Text& text);

    // The search, in this order, each step only while no existing file has
    // been found: the file found last while it still exists (nothing else
    // happens then); the bookmark text; the relative data, tried only while
    // the preference "ResolveFileLocationsExtensively" is on; the absolute
    // path; the URL path; the shell path. A path step whose path names a
    // missing file still replaces the candidate. The result refreshes the
    // reference (UpdateFromFile) and is answered: an existing file, a missing
    // file a path named, or none.
    std::optional<platform::FolderItem> GetFile();

    // Refreshes every description from an existing file; none or a missing
    // file changes nothing.
    void UpdateFromFile(const std::optional<platform::FolderItem>& file);

    // The stored descriptions (public: callers read them).
    QByteArray LocateRelativeData; // bytes, not text
    QString LocateAbsolutePath;
    QString LocateURLPath;
    QString LocateShellPath;
    QString BackupFileName;
    QString LocateMacBookmarkData;

    // The file found last in this run; never stored.
    const std::optional<platform::FolderItem>& lastFile() const { return LastFile; }

private:
    std::optional<platform::FolderItem> LastFile;
};

// Installs the foundation's SmartFileResolver for the rest of the run, so that
// XMLData::GetFile and XMLData::GetSmartFile make and resolve these references.
// The program calls it once at start-up (src/main/main.cpp).
void InstallSmartFileResolver();

} // namespace krax::filerefs
