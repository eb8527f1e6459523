#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>

// The program's support files: in the user's data, or shipped with the program.
namespace krax::foundation::FolderItemExtension {

// With `inUserData`, the item at the names below the program's folder in the
// user's data folder (<data home>/<bundle id>); none when that folder is
// missing, unless no names are given (the folder itself, for creating it).
// Without, the item at the names in the program's installed files, tried in
// this order (see GetBundleSupportFile):
//   1. the resources folder (share/krax-daror-editor), which plays the part
//      of the bundle's "Contents/Resources";
//   2. "Internals/Resources" beside the install prefix;
//   3. the folder that holds the install prefix.
// The install prefix is the folder above bin/, and it stands in for the
// application bundle. The first candidate where the item exists wins; when it
// exists nowhere the answer is the item from the last candidate tried (which
// does not exist), or none.
std::optional<platform::FolderItem> GetLocalSupportFileTVX(bool inUserData, const QStringList& names);
template <typename... Names>
requires(std::constructible_from<QString, const Names&>&&...)
    std::optional<platform::FolderItem> GetLocalSupportFileTVX(bool inUserData, const Names&... names)
{
    return GetLocalSupportFileTVX(inUserData, QStringList{QString(names)...});
}

// The lookup in the installed files for a given resources folder and bundle
// folder (the install prefix); either may be empty when it is unknown.
std::optional<platform::FolderItem>
GetBundleSupportFile(const QString& resourcesFolder, const QString& bundleFolder, const QStringList& names);

} // namespace krax::foundation::FolderItemExtension
