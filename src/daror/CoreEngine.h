#pragma once

#include "platform/FolderItem.h"

#include <optional>

// The routing of level-set files to editor windows.
namespace krax::daror::CoreEngine {

// Routes a level-set file (or none) to an editor window. Unless `isGameLevels`
// is set or no file is given, it walks the open windows front to back and
// stops at the first editor window that either
//   - stands for the same file: shown and activated when it is prepared,
//     left as it is otherwise; nothing is loaded, so its changes stay; or
//   - is prepared, untitled and unchanged: it takes the file and is shown
//     and activated.
// An untitled editor window that is not yet prepared is passed over. When the
// walk finds nothing, and always with no file or with `isGameLevels`, a new
// editor window is made and set up with the file and the flag. An exception
// while it is made or set up (std::bad_alloc among them) passes on to the
// caller, and the window is gone.
void NewMainWindow(const std::optional<platform::FolderItem>& file, bool isGameLevels);

} // namespace krax::daror::CoreEngine
