#pragma once

// The application services that keep the Window and Help menus current and
// open the shared windows and files behind some commands.
namespace krax::app::CoreApplication {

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
