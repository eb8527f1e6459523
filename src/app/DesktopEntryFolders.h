#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where the desktop keeps the entries of installed applications (".desktop"
// files) and which of them count: an entry's id is its path below its
// applications folder with "/" made "-" and without ".desktop", and of the
// entries sharing an id the one in the earlier folder wins.
namespace krax::app::DesktopEntryFolders {

struct InstalledEntry
{
    QString id;
    QString file;
};

// $XDG_DATA_HOME/applications, then each shared data folder's applications.
QStringList ApplicationFolders();

// The winning entry of each id, folder by folder and by id within a folder.
QList<InstalledEntry> InstalledEntries();

} // namespace krax::app::DesktopEntryFolders
