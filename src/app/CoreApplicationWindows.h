#pragma once

class QWidget;

// The application services that keep the Window and Help menus current and
// open the shared windows and files behind some commands.
namespace krax::app::CoreApplication {

// A window of the document kind: a top-level window with an ordinary frame.
// Dialogs, sheets, tool and pop-up windows never are, and neither is a window
// shown modally, which sits inside the dialog that runs it. Only these carry
// the menu bar and are listed in the Window menu.
bool IsDocumentWindow(const QWidget& window);

// Rebuilds the Window menu's per-window items from the window list (front
// first, the front one checked) and enables Bring All to Front when some
// listed window is not minimised. Runs at every menu update.
void CreateWindowMenuEnable();
// Enables the Help menu's global items. Runs at every menu update.
void EnableGlobalMenuItems();
// Brings all of the program's windows in front of other programs' windows.
void BringAllWindowsToFront();
// Shows the Preferences window, making it when none is open.
void ShowPreferencesWindow(bool bringToFront);
// Opens the release notes in the default web browser, or says they are missing.
void ShowReleaseNotes();

} // namespace krax::app::CoreApplication
