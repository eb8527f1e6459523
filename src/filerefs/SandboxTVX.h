#pragma once

#include "filerefs/CFURLSecurityAccess.h"
#include "filerefs/simpleCFURLRef.h"
#include "platform/FolderItem.h"
#include "platform/SecurityScopedURL.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

// A file as one line of text from which it can be found again in a later run,
// the bookmark text: the file's URL, "_bookmark:", the kind in two digits and
// the bookmark bytes in Base64 without line ends.
//
// Linux has no security-scoped bookmarks, so the kind is always "02": the
// bytes are the file's relocatable save data (FileLocationData), which finds
// it again after a rename or a move on the same volume. A text of kind "01"
// (made by a system that has them) resolves through its URL alone.
//
// Access to a file is opened and closed through tokens, as where the system
// scopes it: a resolved bookmark is kept in the open-bookmarks registry for
// the rest of the run, and opening access to its file gives a token whose
// release closes that access again. Access is always granted here, and a file
// that is not registered gets a token that closes nothing.
namespace krax::filerefs::SandboxTVX {

// A range of bytes: where it starts and how many it spans.
struct CFRange
{
    qint32 location = 0;
    qint32 length = 0;
};

// The bookmark text of the file. The relative file is accepted for callers
// that pass one; the save data holds an absolute place and does not use it.
// Clears lastError. The URL part escapes every ":" of the path, so that the
// separator can only stand where it was put.
QString CreateBookmarkDataTVX(const platform::FolderItem& file,
                              const std::optional<platform::FolderItem>& relative = std::nullopt);

// The file a bookmark text stands for: kind 2 through its save data; when
// that finds nothing (or the kind is another or unreadable), the file of the
// URL part, which can be a file that does not exist, or none when the URL part
// is no local file URL. A text without "_bookmark:" is all URL part.
std::optional<platform::FolderItem>
RestoreFileFromBookmarkData(const QString& text,
                            const std::optional<platform::FolderItem>& relative = std::nullopt);

// Opens access to the file: the token of its registered bookmark's access,
// or, for a file with none, a token that closes nothing. None when access
// to a registered file is refused.
std::unique_ptr<CFURLSecurityAccess> startAccessing(const platform::FolderItem& file);

// The registered bookmark of the file (by its URL), or none.
std::shared_ptr<simpleCFURLRef> findBookmarkRef(const platform::FolderItem& file);

// Registers a resolved bookmark's URL for its file unless the file has an
// entry already, in which case the existing entry stays and the new URL is
// released. Answers the file's entry. This is the last step of resolving a
// system's own bookmark data, which this system never makes.
std::shared_ptr<simpleCFURLRef> RegisterResolvedBookmark(const platform::FolderItem& file,
                                                         std::unique_ptr<platform::SecurityScopedURL> url);

// The registry of resolved bookmarks by URL: entries are added, never
// replaced or removed while the program runs.
const std::map<QString, std::shared_ptr<simpleCFURLRef>>& openBookmarks();

// A new URL of the file for the caller to release; none for no file.
std::unique_ptr<platform::SecurityScopedURL> CFURLCreate(const std::optional<platform::FolderItem>& file);

// Releases a URL made by CFURLCreate.
void CFRelease(std::unique_ptr<platform::SecurityScopedURL> object);

// The range with both numbers cut to whole numbers.
CFRange CFRangeMake(float location, float length);

// Whether native security-scoped bookmarks are made: never on Linux.
bool useSecutiryScopedBookmarks();

// The text of the latest failure of bookmark making or resolving; "" after
// a bookmark text was made.
QString lastError();

// What lastError says when save data of a kind-2 text led to no file.
inline constexpr const char* kSaveDataFailure = "Unable to restore the file from its bookmark's save data.";

} // namespace krax::filerefs::SandboxTVX
