#pragma once

#include <QAction>

namespace krax::app {

// An item of the Window menu that stands for one open window: a further
// member of the "windowArray" item array that follows the Window menu's
// placeholder member 0. Its tag (QAction::data) is the window's handle, by
// which the application object's "windowArray" command finds the window.
//
// The accessor windowArray(index) of MenuMainItems.h shares the name, so
// outside this class a variable of the type is declared as a QAction (or
// with "class windowArray").
class windowArray : public QAction
{
    Q_OBJECT

public:
    // A new, unplaced item: named "windowArray", not enabled by the menu
    // update itself, with index 0, an empty caption and no shortcut.
    windowArray();

    // Makes a new item and adds it to the program's menu bar after the array's
    // last member, with the next index; the menu that holds the array owns it.
    // Null when there is no menu bar or it holds no such array.
    static windowArray* Install();
};

} // namespace krax::app
