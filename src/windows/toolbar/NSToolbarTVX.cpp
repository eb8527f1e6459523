/*
 * Keeps the native items made from descriptions and answers the base toolbar's delegate questions
 * from that list. AddItemTVX only appends to the list and shows nothing by itself. Items added
 * before the first attachment are part of the default set; one added later becomes allowed, but
 * appears only when it is inserted or chosen in the customisation dialog.
 */
#include "windows/toolbar/NSToolbarTVX.h"

#include "foundation/util/GlobalMethods.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"
#include "windows/toolbar/CrossToolbarTVX.h"
#include "windows/toolbar/NSToolbarItemTVX.h"
#include "windows/toolbar/ToolbarImage.h"

namespace krax::windows {

NSToolbarTVX::NSToolbarTVX(const QString& identifier, QObject* parent)
    : NativeToolbar(identifier, parent)
{}

NSToolbarTVX::~NSToolbarTVX() = default;

void NSToolbarTVX::AddItemTVX(CrossToolbarTVX& toolbar, const CrossToolbarItemTVX& item)
{
    switch (item.Style) {
    case CrossToolbarItemTVX::StyleFlexibleSpace:
        // Items for spaces and separators serve only to put their identifiers in the lists below.
        // The base toolbar makes its own item for each one it shows, so these need no label, image
        // or receiver.
        m_xItems.append(new NSToolbarItemTVX(NativeToolbarItem::FlexibleSpaceItemIdentifier(), this));
        return;
    case CrossToolbarItemTVX::StyleSeparator:
        // Current systems show a separator as a fixed space.
        m_xItems.append(new NSToolbarItemTVX(foundation::GlobalMethods::IsAtLeastOS(0x1070)
                                                 ? NativeToolbarItem::SpaceItemIdentifier()
                                                 : NativeToolbarItem::SeparatorItemIdentifier(),
                                             this));
        return;
    case CrossToolbarItemTVX::StyleSpace:
        m_xItems.append(new NSToolbarItemTVX(NativeToolbarItem::SpaceItemIdentifier(), this));
        return;
    default:
        break;
    }

    auto* native = new NSToolbarItemTVX(item.Identifier, this);
    // Only the program changes the item's enabled state.
    native->setAutovalidates(false);
    native->setEnabled(item.Enabled);
    // The scaling is read once, here; a later change of it does not alter the image already set.
    if (item.Icon)
        native->setImage(ToolbarImage::FromPairTVX(*item.Icon, toolbar.Scaling == 2));
    native->setLabel(item.Caption);
    native->setPaletteLabel(item.Caption);
    native->ButtonInterface = &toolbar;
    native->IsToggleButton = item.Style == CrossToolbarItemTVX::StyleToggleButton;
    m_xItems.append(native);
}

NativeToolbarItem* NSToolbarTVX::itemForItemIdentifier(const QString& identifier, bool)
{
    // The first match wins: after adding "Open" and then "open", a lookup of either returns the
    // first. The same object is returned at every call, so the base toolbar can meet it again on
    // each rebuild.
    for (NSToolbarItemTVX* item : std::as_const(m_xItems)) {
        if (item->itemIdentifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return item;
    }
    return nullptr;
}

QStringList NSToolbarTVX::toolbarAllowedItemIdentifiers()
{
    QStringList identifiers;
    for (const NSToolbarItemTVX* item : std::as_const(m_xItems))
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

QStringList NSToolbarTVX::toolbarDefaultItemIdentifiers()
{
    return toolbarAllowedItemIdentifiers();
}

QStringList NSToolbarTVX::toolbarSelectableItemIdentifiers()
{
    // Computed afresh at each call, but the base toolbar asks only when it rebuilds its items, so
    // a change to IsToggleButton shows from the next rebuild on.
    QStringList identifiers;
    for (const NSToolbarItemTVX* item : std::as_const(m_xItems)) {
        if (item->IsToggleButton)
            identifiers.append(item->itemIdentifier());
    }
    return identifiers;
}

} // namespace krax::windows
