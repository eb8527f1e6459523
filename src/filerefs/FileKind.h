#pragma once

#include "platform/FolderItem.h"

#include <QString>

namespace krax::filerefs {

// The kind text of a file as the file manager shows it ("PNG image", "Folder"):
// the description of its MIME type, by content for an existing file and by
// name for a missing one.
QString KindOfFile(const platform::FolderItem& file);

} // namespace krax::filerefs
