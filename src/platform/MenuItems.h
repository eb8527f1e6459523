#pragma once

#include <QString>

class QAction;

// The items of the application's menu bar, by name. The menu bar is one set of
// actions shown in every main window; it registers each item here under the
// item's name ("FileClose", "WindowMinimize", ...), and code that enables or
// captions an item finds it by that name. A name that the menu bar does not
// hold, or whose action has been destroyed, finds nothing, so every caller
// tests the answer before use.
namespace krax::platform::MenuItems {

// Registers the action under the name, replacing any earlier one; null removes the name.
void Register(const QString& name, QAction* action);
// The action registered under the name, or null.
QAction* Find(const QString& name);
// Forgets every name (for a menu bar that is being rebuilt, and for tests).
void Clear();

} // namespace krax::platform::MenuItems
