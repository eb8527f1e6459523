#pragma once

#include "windows/toolbar/NativeToolbarItem.h"

namespace krax::windows {

class ButtonInterfaceTVX;

// A native toolbar item made from an item description: a click is reported to
// the window toolbar by the item's identifier, and nothing else.
class NSToolbarItemTVX : public NativeToolbarItem
{
    Q_OBJECT

public:
    explicit NSToolbarItemTVX(const QString& itemIdentifier, QObject* parent = nullptr);

    // Receives the item's clicks: the window toolbar that added the item,
    // which owns the native toolbar and with it this item, so it outlives the
    // item. None for spaces and separators.
    ButtonInterfaceTVX* ButtonInterface = nullptr;
    // The item is offered to the toolbar as selectable.
    bool IsToggleButton = false;

protected:
    void Action() override;
};

} // namespace krax::windows
