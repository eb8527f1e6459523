#pragma once

#include "windows/toolbar/NativeToolbar.h"

#include <QList>

namespace krax::windows {

class CrossToolbarItemTVX;
class CrossToolbarTVX;
class NSToolbarItemTVX;

// The native toolbar of a window toolbar: one native item per item
// description, and the delegate answers computed from them.
class NSToolbarTVX : public NativeToolbar
{
    Q_OBJECT

public:
    explicit NSToolbarTVX(const QString& identifier, QObject* parent = nullptr);
    ~NSToolbarTVX() override;

    // One item per description added, in the order of adding, spaces and
    // separators included. Only grows. The items are this toolbar's children.
    const QList<NSToolbarItemTVX*>& xItems() const { return m_xItems; }

    // Makes the native item for the description and appends it. Of the window
    // toolbar it reads only Scaling, and makes it the item's receiver.
    void AddItemTVX(CrossToolbarTVX& toolbar, const CrossToolbarItemTVX& item);

    // The first item whose identifier matches, letter case ignored.
    NativeToolbarItem* itemForItemIdentifier(const QString& identifier, bool willBeInserted) override;
    // Every item's identifier in list order, duplicates and spaces included.
    QStringList toolbarAllowedItemIdentifiers() override;
    // The same list as the allowed identifiers.
    QStringList toolbarDefaultItemIdentifiers() override;
    // The identifiers of the toggle items, in list order.
    QStringList toolbarSelectableItemIdentifiers() override;

private:
    QList<NSToolbarItemTVX*> m_xItems;
};

} // namespace krax::windows
