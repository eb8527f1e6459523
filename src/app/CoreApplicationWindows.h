#pragma once

#include <QList>

class QUrl;
class QWidget;

namespace krax::app {
class PreferencesWindowBase;
}

// The application services that keep the Window and Help menus current and
// open the shared windows and files behind some commands.
namespace krax::app::CoreApplication {

// A document window: a top-level window of the program's window base with an
// ordinary frame that keeps its place in the Window menu. Dialogs, sheets,
// tool and pop-up windows never are, nor is a window shown modally, which
// sits inside the dialog that runs it, nor a utility window that keeps out of
// the Window menu (the about box, a message box, the Preferences window).
// Only these carry the menu bar and are listed in the Window menu.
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
// The open Preferences windows, front first.
QList<PreferencesWindowBase*> OpenPreferencesWindows();
// Opens the release notes in the default web browser, or says they are missing.
void ShowReleaseNotes();
// Hands a web or mail address or a file's URL to the desktop's default
// handler and returns at once. When no handler takes it, a modal message box
// that names the address or file tells the user so and what to do, shown
// later from the event loop. Every address the user asks to open goes through
// here.
void OpenWithDefaultHandler(const QUrl& address);

} // namespace krax::app::CoreApplication
