#pragma once

#include "platform/FolderItem.h"

#include <optional>

namespace krax::platform::ApplicationSupport {

// The user's application-support folder, $XDG_DATA_HOME (by default
// ~/.local/share), created with the folders above it when missing (the new
// ones readable by the user alone, as the XDG base directory specification
// asks). None when it is not a folder and cannot be made one.
std::optional<FolderItem> CreateApplicationSupportFolder();

} // namespace krax::platform::ApplicationSupport
