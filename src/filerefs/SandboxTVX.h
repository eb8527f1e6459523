#pragma once

#include "platform/FolderItem.h"

#include <QString>

#include <optional>

// A file as one line of text from which it can be found again in a later run,
// the bookmark text: the file's URL, "_bookmark:", the kind in two digits and
// the bookmark bytes in Base64 without line ends.
//
// Linux has no security-scoped bookmarks, so the kind is always "02": the
// bytes are the file's relocatable save data (FileLocationData), which finds
// it again after a rename or a move on the same volume. A text of kind "01"
// (made by a system that has them) resolves through its URL alone; nor is
// there any access to open or close for a file.
namespace krax::filerefs::SandboxTVX {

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

// Whether native security-scoped bookmarks are made: never on Linux.
bool useSecutiryScopedBookmarks();

// The text of the latest failure of bookmark making or resolving; "" after
// a bookmark text was made.
QString lastError();

// What lastError says when save data of a kind-2 text led to no file.
inline constexpr const char* kSaveDataFailure = "Unable to restore the file from its bookmark's save data.";

} // namespace krax::filerefs::SandboxTVX
