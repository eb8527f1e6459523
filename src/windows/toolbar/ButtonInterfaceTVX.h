#pragma once

#include <QString>

class QAction;

namespace krax::windows {

// The narrow way back from a toolbar adapter's items to the window toolbar:
// an item reports a press by its identifier, or a choice from a drop-down
// menu of the framework toolbar, without knowing who receives it.
class ButtonInterfaceTVX
{
public:
    virtual ~ButtonInterfaceTVX() = default;

    // The item with this identifier was pressed.
    virtual void ButtonPressed(const QString& identifier) = 0;
    // On the framework toolbar, `chosen` was picked from the drop-down menu of
    // `item` (whose object name is the description's identifier).
    virtual void DropDownMenuAction(QAction* item, QAction* chosen) = 0;

protected:
    ButtonInterfaceTVX() = default;
    ButtonInterfaceTVX(const ButtonInterfaceTVX&) = default;
    ButtonInterfaceTVX& operator=(const ButtonInterfaceTVX&) = default;
};

} // namespace krax::windows
