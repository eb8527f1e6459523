#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>

// File references and the POSIX path texts that stand for them.
namespace krax::foundation::FolderItemExtension {

// Walks from the start folder down through the child names, one folder level
// per name, following a symbolic link met on the way to its target. Answers
// the item reached when the folder that holds it exists, whether or not the
// item itself does, so that callers can create it; none when the start is
// none, the walk passes through a missing folder, a name is not a single
// level ("", ".", "..", or one containing "/"), or the item reached is the
// root folder. With no names the start folder itself is the item reached.
std::optional<platform::FolderItem> GetSubFolderItem(const std::optional<platform::FolderItem>& start,
                                                     const QStringList& names);
template <typename... Names>
requires(std::constructible_from<QString, const Names&>&&...)
    std::optional<platform::FolderItem> GetSubFolderItem(const std::optional<platform::FolderItem>& start,
                                                         const Names&... names)
{
    return GetSubFolderItem(start, QStringList{QString(names)...});
}

// The file's POSIX path; with `homeAsTilde` the user's home folder at its
// start is written "~" ("~" for the home folder itself, "~/rest" for an item
// inside it). Empty, with a line in the system log, when the file has no path.
QString UnixPathTVX(const platform::FolderItem& file, bool homeAsTilde);

// The path with a leading "~" replaced by the user's home folder; any other
// path unchanged.
QString PathToAbsoluteTVX(const QString& path);

// The item at a POSIX path, which may begin with "~". None for an empty or
// relative path.
std::optional<platform::FolderItem> PathToFolderItemTVX(const QString& path);

// Whether both references name the same item: for two existing items, the
// same device and inode (so a hard link or a symbolic link to a file is that
// file); otherwise the same absolute path, letter case counting. False when
// either is none.
bool IsSameFileTVX(const std::optional<platform::FolderItem>& first,
                   const std::optional<platform::FolderItem>& second);

} // namespace krax::foundation::FolderItemExtension
