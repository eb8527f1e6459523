#pragma once

#include "foundation/files/Bundle.h"
#include "platform/FolderItem.h"

#include <QString>

#include <optional>

// Bundles and the frameworks that ship with the program.
namespace krax::foundation::FolderItemExtension {

// The bundle of a folder, through which its information keys are read; none
// for a missing item or a file (see Bundle::forFolder).
std::optional<Bundle> BundleTVX(const platform::FolderItem& folder);

// The framework bundle of the given folder name shipped with the program,
// looked for in three folders in this order:
//   1. lib/krax-daror-editor in the install prefix, which plays the part of
//      the bundle's "Contents/Frameworks";
//   2. "Internals/Frameworks" beside the install prefix;
//   3. the folder that holds the install prefix.
// The first folder that exists and holds the name wins. When the name exists
// nowhere, the answer is the (missing) item in the last of those folders that
// exists, so callers test the answer's existence; none when no folder exists,
// without an application object, or for a name that is not a single level.
//
// Nothing on Linux ships the appcast updater's framework: asked for it, this
// finds a missing item, and the program's own version feed serves instead.
std::optional<platform::FolderItem> GetFramework(const QString& name);

// The same lookup for a given bundle folder (the install prefix).
std::optional<platform::FolderItem> GetFrameworkBeside(const platform::FolderItem& bundleFolder,
                                                       const QString& name);

} // namespace krax::foundation::FolderItemExtension
