#pragma once

#include "platform/FolderItem.h"

#include <QString>
#include <QStringList>

#include <optional>

// Finds where the game is installed: a folder named "KRAX.app" whose
// "Contents/Info.plist" names the game's bundle identifier (compared without
// regard to letter case). The answer only tells the locate-game dialog where
// to start its open panel.
//
// The desktop's application entries are asked first, since an entry tells
// where the game was actually installed; the usual install folders follow.
// An entry points into a bundle when its Exec line's program or one of its
// arguments, or its Path (working folder), is an absolute path that is, or
// lies inside, a folder named "KRAX.app". Nothing an entry names is run:
// only the entry and the bundle's Info.plist are read.
namespace krax::daror::GameBundleLookup {

// The game's bundle identifier and the name of its bundle folder.
inline const QString kGameIdentifier = QStringLiteral("com.quillon.KRAX");
inline const QString kGameBundleName = QStringLiteral("KRAX.app");

// The folders where an installed game is looked for, in this order:
// ~/Applications, /Applications, /opt, then each shared data folder
// (by default /usr/local/share and /usr/share).
QStringList SearchFolders();

// The first "KRAX.app" directly inside one of the folders, in their order,
// that is the game; none when no folder holds one.
std::optional<platform::FolderItem> FindGame(const QStringList& folders);

// The game that the first of the desktop's application entries pointing into
// it names (entries in the order the desktop ranks them, hidden entries and
// those that are no application skipped), else the game in the search folders.
std::optional<platform::FolderItem> FindGame();

} // namespace krax::daror::GameBundleLookup
