#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finds where the game is installed: a folder named "KRAX.app" whose
// "Contents/Info.plist" names the game's bundle identifier. The answer only
// tells the locate-game dialog where to start its open panel.
namespace krax::daror::GameBundleLookup {

// The game's bundle identifier and the name of its bundle folder.
inline const QString kGameIdentifier = QStringLiteral("com.quillon.KRAX");
inline const QString kGameBundleName = QStringLiteral("KRAX.app");

// The folders where an installed game is looked for, in this order:
// ~/Applications, /Applications, /opt, then each absolute entry of
// $XDG_DATA_DIRS (by default /usr/local/share and /usr/share).
QStringList SearchFolders();

// The first "KRAX.app" directly inside one of the folders, in their order,
// whose information dictionary has the game's identifier (compared without
// regard to letter case); none when no folder holds one.
std::optional<platform::FolderItem> FindGame(const QStringList& folders);
std::optional<platform::FolderItem> FindGame();

} // namespace krax::daror::GameBundleLookup
