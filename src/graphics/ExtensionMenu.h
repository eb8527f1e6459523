#pragma once

#include "graphics/PictureTVX.h"

#include <QString>
#include <QVariant>

class QAction;
class QMenu;

// Building menu items in one call. A menu item is a QAction owned by its menu;
// what the item's Qt properties do not hold travels as dynamic properties:
namespace krax::graphics::ExtensionMenu {

// Whether the menu update enables the item by itself (a Boolean).
inline constexpr char kAutoEnableProperty[] = "autoEnable";
// The item's index among the items that share its name (an integer); unset
// for an item that is not one of such a group.
inline constexpr char kIndexProperty[] = "menuIndex";

// Appends a separator: text "-", disabled, and not enabled by the menu update.
void AddSeparatorTVX(QMenu& menu);

// Appends a new item with the text, the tag (QAction::data), the enabled
// state, the icon (the pair's normal-resolution picture; none for no icon), a
// check mark when checked (the item is then checkable), the name
// (QObject::objectName), the auto-enable flag and the index (-1 for none).
void AppendTVX(QMenu& menu, const QString& text, const QVariant& tag, bool enabled, const PictureTVX* icon,
               bool checked, const QString& name, bool autoEnable, qint32 index);

// Sets the item's icon to the pair's normal-resolution picture, or clears it
// for none. The double-resolution picture is never handed to a menu.
void SetIconTVX(QAction& item, const PictureTVX* icon);

} // namespace krax::graphics::ExtensionMenu
