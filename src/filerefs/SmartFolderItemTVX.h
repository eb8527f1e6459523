#pragma once

#include "foundation/values/Text.h"
#include "platform/FolderItem.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace krax::graphics {
class Picture;
}

namespace krax::filerefs {

// A file chosen by the user that is found again in a later run, also after it
// was moved or renamed: the reference keeps several independent descriptions
// of the file, stores them as a small XML text, and tries them one after the
// other in a fixed order when asked for its file. Each time it finds its file
// it refreshes every description from it.
//
// Linux stand-ins: the relative data is the file's relocatable save data
// (FileLocationData.h) and the bookmark text is of the kind made from it
// (SandboxTVX.h); the absolute path and the shell path are both the POSIX
// path; the URL path is the file URL.
//
// The stored XML: a root element "root" with the six elements "rel_data",
// "abs_path", "url_path", "shell_path", "backup_file_name" and
// "mac_bookmark_data", always all six and in this order, each holding its
// field URL-encoded.
class SmartFolderItemTVX
{
public:
    // A new reference from its stored text; null for the empty text only.
    // XML text (any well-formed XML; the root's name is not checked) fills
    // the descriptions from the six elements (the first of each name under
    // the root, "" when missing; "rel_data" keeps its bytes, the others are
    // made UTF-8). Other text is tried as relative data and as each path
    // form, and those four are cleared again after the search. Then the
    // reference searches its file and refreshes itself from it; when nothing
    // is found it keeps what it read.
    static std::shared_ptr<SmartFolderItemTVX> Create(const foundation::Text& text);
    // A new reference of an existing file; null when the file is absent or missing.
    static std::shared_ptr<SmartFolderItemTVX> Create(const std::optional<platform::FolderItem>& file);

    // The reference's XML text, after a search has refreshed the fields
    // when the file can be found.
    QString GetXML();

    // The search, in this order, each step only while no existing file has
    // been found: the file found last while it still exists (nothing else
    // happens then); the bookmark text; the relative data, tried only while
    // the preference "ResolveFileLocationsExtensively" is on; the absolute
    // path; the URL path; the shell path. A path step whose path names a
    // missing file still replaces the candidate. The result refreshes the
    // reference (UpdateFromFile) and is answered: an existing file, a missing
    // file a path named, or none.
    //
    // Looking for a file that is gone can walk thousands of folder entries,
    // so a search that finds no existing file is not repeated: its answer
    // holds, and every question below gets it, while the descriptions it
    // searched with and that preference stay as they were and the missing
    // file it answered is still missing. A reference made again from its
    // text, given its file (UpdateFromFile) or given other descriptions
    // searches anew.
    std::optional<platform::FolderItem> GetFile();

    // Refreshes every description from an existing file; none or a missing
    // file changes nothing.
    void UpdateFromFile(const std::optional<platform::FolderItem>& file);

    // The found file's name (also when it no longer exists); else the name
    // the file had when last found; else "unknown".
    QString GetFileDisplayName();
    // The found file's icon at `size` pixels; the fallback when no existing
    // file is found or it has no icon.
    std::shared_ptr<graphics::Picture> GetFileIcon(qint32 size,
                                                   const std::shared_ptr<graphics::Picture>& fallback);
    // A new reference with the same descriptions, sharing the file found last.
    std::shared_ptr<SmartFolderItemTVX> DuplicateMe() const;
    // Whether the search finds an existing file.
    bool GetFileExists();
    // The kind text of the found file (platform/FileKind.h); else "unknown".
    QString GetFileKind();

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
    // What a search goes by.
    struct SearchInputs
    {
        QString bookmark;
        QByteArray relative;
        bool extensive = false;
        QString absolute;
        QString url;
        QString shell;

        bool operator==(const SearchInputs&) const = default;
    };
    // A search that found no existing file, and what it answered.
    struct Miss
    {
        SearchInputs inputs;
        std::optional<platform::FolderItem> answer;
    };

    SearchInputs searchInputs() const;
    std::optional<platform::FolderItem> search();

    std::optional<platform::FolderItem> LastFile;
    std::optional<Miss> mLastMiss;
};

namespace XMLExtension {
// Appends to `parent` an element `name` holding the text (URL-encoded when
// asked), also for the empty text.
void SetString(pugi::xml_node parent, const QString& name, const QByteArray& text, bool urlEncode);
} // namespace XMLExtension

// Installs the foundation's SmartFileResolver for the rest of the run, so that
// XMLData::GetFile and XMLData::GetSmartFile make and resolve these references.
// The program calls it once at start-up (src/main/main.cpp).
void InstallSmartFileResolver();

} // namespace krax::filerefs
