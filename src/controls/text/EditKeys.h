#pragma once

#include <QString>

class QKeyEvent;

// Keys as the text controls see them.
namespace krax::controls::EditKeys {

// The Edit command that a standard editing shortcut stands for: "EditUndo",
// "EditCut", "EditCopy", "EditPaste" or "EditSelectAll", and "EditRedo" for
// the redo keys, which no control serves. Empty for every other key. The
// controls take these keys away from the text widget's own undo and
// clipboard handling and send them through their menu handlers instead.
QString CommandForKey(const QKeyEvent& event);

// The key's text in the form the key handlers test: the typed characters, or
// for the keys that type nothing, their control character (Return 13, Enter
// 3, Backspace 8, Tab 9, Escape 27, forward delete 127, Home 1, End 4, Page
// Up 11, Page Down 12, the arrows 28 to 31: left, right, up, down). Empty for
// a key without either, such as a modifier alone.
QString KeyText(const QKeyEvent& event);

// The first character code of a key text, -1 for the empty text.
int FirstCode(const QString& keyText);

} // namespace krax::controls::EditKeys
