#pragma once

#include "graphics/PictureTVX.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace krax::windows {

// The description of one toolbar item, made by the window that wants the item
// and shared by reference: the window's list, the window toolbar's list and
// the adapters hold the same object, so the window's Action handler receives
// the very description it made (its Tag included).
//
// The fields are read when the real item is made; changing Caption, Enabled or
// Icon afterwards changes nothing on screen (the window toolbar's operations
// do that). Identifier and Style are read again at every press.
class CrossToolbarItemTVX
{
public:
    // The kinds of item (the values of Style). 4 is not used; on the window
    // toolbar every code other than separator and the two spaces is a button.
    static constexpr qint32 StylePushButton = 0;
    static constexpr qint32 StyleSeparator = 1;
    static constexpr qint32 StyleToggleButton = 2;
    static constexpr qint32 StyleDropDown = 3;
    static constexpr qint32 StyleSpace = 5;
    static constexpr qint32 StyleFlexibleSpace = 6;

    // Stores every value as it comes: nothing is validated or copied, the tag
    // and the picture pair stay shared with the caller. There is no other way
    // to make a description, so none lacks any of the seven values.
    CrossToolbarItemTVX(QString identifier, QString caption, QVariant tag,
                        std::shared_ptr<graphics::PictureTVX> icon, qint32 style, bool enabled, bool pushed);

    // Addresses the item everywhere, compared without regard to letter case.
    QString Identifier;
    // The caller's own value, carried along untouched.
    QVariant Tag;
    // The label under the icon and in the customisation dialog.
    QString Caption;
    // Whether the item starts enabled.
    bool Enabled = false;
    qint32 Style = 0;
    // The item's image, or none for an item without one.
    std::shared_ptr<graphics::PictureTVX> Icon;
    // Whether a toggle item starts pushed. Only the framework toolbar applies
    // it; the window toolbar's pushed item is chosen with SetButtonPushed.
    bool Pushed = false;
};

using CrossToolbarItemPtr = std::shared_ptr<CrossToolbarItemTVX>;

} // namespace krax::windows
