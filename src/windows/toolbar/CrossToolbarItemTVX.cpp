/*
 * Fills in a toolbar item's description at construction, for the window toolbar to match presses
 * against later.
 */
#include "windows/toolbar/CrossToolbarItemTVX.h"

namespace krax::windows {

// The initialisers follow the fields' declaration order, not the parameters' order; the by-value
// arguments are moved, so the icon's reference count is not raised again here.
CrossToolbarItemTVX::CrossToolbarItemTVX(QString identifier, QString caption, QVariant tag,
                                         std::shared_ptr<graphics::PictureTVX> icon, qint32 style,
                                         bool enabled, bool pushed)
    : Identifier(std::move(identifier))
    , Tag(std::move(tag))
    , Caption(std::move(caption))
    , Enabled(enabled)
    , Style(style)
    , Icon(std::move(icon))
    , Pushed(pushed)
{}

} // namespace krax::windows
