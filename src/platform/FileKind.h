#pragma once

#include "platform/FolderItem.h"

#include <QString>

namespace krax::platform {

// The kind text of a file as the file manager shows it ("PNG image", "Folder"):
// the description of its MIME type, found from its name, and from its content
// where the name does not tell (an existing file only).
QString FileKind(const FolderItem& file);

} // namespace krax::platform
