#pragma once

#include <QString>

namespace krax::platform {

// A participant in menu enabling and command routing: the application
// object, a window, or the control that has the keyboard focus.
//
// Before a menu opens or a shortcut is acted on, every item is first enabled
// or disabled by its auto-enable flag; then the application object, the front
// window and the focused control each get EnableMenuItems() and turn on the
// items they can act on now. A chosen item's command goes, by the item's
// name, to the item's own handler, then to the focused control, the front
// window and the application object; the first MenuHandler() that answers
// true ends the search.
class MenuCommandTarget
{
public:
    virtual ~MenuCommandTarget() = default;

    virtual void EnableMenuItems() {}
    virtual bool MenuHandler(const QString& itemName)
    {
        Q_UNUSED(itemName);
        return false;
    }
};

} // namespace krax::platform
