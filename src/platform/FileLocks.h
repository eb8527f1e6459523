#pragma once

#include "platform/FolderItem.h"

namespace krax::platform::FileLocks {

// Whether the file system keeps the item from being changed whatever its
// permissions say: the immutable or append-only attribute (chattr +i, +a).
// False for a missing item or one whose attributes cannot be read.
bool IsLocked(const FolderItem& item);

} // namespace krax::platform::FileLocks
