#pragma once

#include "platform/FolderItem.h"

#include <QString>

#include <optional>

// The game's levels file, the program's support folder with its one-time
// backup of those levels, and the replacing of the game's levels by a level
// set of the user's or by that backup. Everything here runs on the GUI thread.
namespace krax::daror::KRAXCore {

// The game's levels file, in the game bundle's "Contents/Resources", and the
// backup's name in the program's support folder.
inline const QString kLevelsFileName = QStringLiteral("KRAX Levels.plist");

// Run once at start-up, after the game has been located (App::KRAXApp):
// checks that the game holds its levels file, makes the program's support
// folder (<application support>/<bundle id>, that is
// $XDG_DATA_HOME/com.tarvio.KRAXDarorEditor) and, unless a backup of the
// levels is already there, copies the game's levels file into it. A backup
// once made is never refreshed.
//
// The copy goes through a temporary file that is renamed into place only when
// complete, so a backup is never partial; temporary files that an interrupted
// copy left in the support folder are removed first. True when the game's
// levels and the backup exist. A failure is reported through
// App::AppInitFailed (system log, message box, end of the program) and
// answers false.
bool CreateKRAXSupport();

// Replaces the game's levels file by `file` (install) or, with no file, by
// the backup in the support folder (restore), and shows the outcome in one
// modal message box, with the steps to do it by hand after a failure. Asks
// nothing first.
//
// The game's levels file is replaced atomically: it is either its old bytes
// or the new ones, never missing or partial, whatever fails. Installing the
// game's own levels file (the same file) changes nothing and reports success.
void RestoreKRAXLevels(const std::optional<platform::FolderItem>& file);

} // namespace krax::daror::KRAXCore
