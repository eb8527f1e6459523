#pragma once

#include <QtGlobal>

class QAction;

// The items of the program's menu bar (menuMain::Instance()) that code refers
// to, one accessor per item and named like it. Each looks its item up by name
// in the whole tree, submenus included, and answers null when there is no
// menu bar or the item has been removed from it; a caller that can meet a
// removed item (HelpCheckForUpdates) tests for null.
//
// The kind of the item is its menu role: OfficialHelpDivider, HelpAbout,
// HelpCheckForUpdates and OfficialEndHelpDivider are application-menu items,
// EditPreferences is the Preferences item, the others are plain items.
namespace krax::app {

QAction* FileDarorEditor();
QAction* FileOpenDarorSet();
QAction* FileSave();
QAction* FileSaveAs();
QAction* FileRestoreOriginalLevels();
QAction* FileInstallReplacementLevels();
QAction* FileClose();
QAction* EditUndo();
QAction* EditSelectAll();
QAction* SpeechStartSpeaking();
QAction* SpeechStopSpeaking();
QAction* EditPreferences();
QAction* ViewHideShowToolbar();
QAction* ViewCustomizeToolbar();
QAction* WindowMinimize();
QAction* WindowZoom();
QAction* WindowBringAlltoFront();
// The member of the per-window item array of the Window menu with that index.
QAction* windowArray(qint32 index);
QAction* HelpHelp();
QAction* HelpReleaseNotes();
QAction* HelpReportaBug();
QAction* OfficialHelpDivider();
QAction* HelpAbout();
QAction* HelpCheckForUpdates();
QAction* OfficialEndHelpDivider();

} // namespace krax::app
