/*
 * Passes a click on a native toolbar item to its receiver as the item's identifier, or drops it
 * when no receiver is set.
 */
#include "windows/toolbar/NSToolbarItemTVX.h"

#include "windows/toolbar/ButtonInterfaceTVX.h"

namespace krax::windows {

NSToolbarItemTVX::NSToolbarItemTVX(const QString& itemIdentifier, QObject* parent)
    : NativeToolbarItem(itemIdentifier, parent)
{}

void NSToolbarItemTVX::Action()
{
    if (ButtonInterface)
        ButtonInterface->ButtonPressed(itemIdentifier());
}

} // namespace krax::windows
