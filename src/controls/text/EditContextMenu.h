#pragma once

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;

// The contextual menu of the text controls: Undo, Cut, Copy, Paste, Delete,
// Select All and the Speech submenu, in that order with separators between
// the groups. Each item is named by the menu command it stands for
// ("EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear",
// "EditSelectAll", "SpeechStartSpeaking", "SpeechStopSpeaking"), so a choice
// reaches the same handler as the menu bar's item of that name.
namespace krax::controls::EditContextMenu {

// Which items can act now; Stop Speaking and the Speech submenu always can.
struct Enabling
{
    bool undo = false;
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool clear = false;
    bool selectAll = false;
    bool startSpeaking = false;
};

// A new menu with no parent; `chosen` is called with the item the user
// chooses (or that is triggered from code).
std::unique_ptr<QMenu> Build(const Enabling& enabling, const std::function<void(QAction& item)>& chosen);

// Whether the clipboard holds text now (for the Paste item).
bool ClipboardHasText();

} // namespace krax::controls::EditContextMenu
