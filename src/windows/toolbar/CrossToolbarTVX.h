#pragma once

#include "windows/toolbar/ButtonInterfaceTVX.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace krax::windows {

class FrameworkToolbarTVX;
class NSToolbarItemTVX;
class NSToolbarTVX;

// A window's toolbar. The window makes one as its child (an invisible
// control), describes the items with CrossToolbarItemTVX and calls
// CreateToolbar from its set-up; the toolbar then appears at the top of the
// window (a QMainWindow). From then on every press of an item is reported
// with the item's description (`action`), a drop-down item runs a menu that
// the window fills (`createMenuForItem`, then `dropDownMenuAction`), and the
// operations below enable, relabel and push items, show and hide the
// toolbar, run its customisation and read and set its display and size
// modes.
//
// Until CreateToolbar has run every operation is neutral: setters do nothing,
// getters answer false, 0, "" or none. Identifiers are compared without
// regard to letter case everywhere.
class CrossToolbarTVX : public QObject, public ButtonInterfaceTVX
{
    Q_OBJECT

public:
    // Shows the menu at the position (global coordinates) and answers the
    // chosen entry, or none when the menu was dismissed.
    using MenuPopUp = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;

    // The parent is the window the toolbar belongs to.
    explicit CrossToolbarTVX(QObject* parent = nullptr);
    ~CrossToolbarTVX() override;

    // The framework toolbar in use. Never set by CreateToolbar; only a menu
    // choice reported by the framework toolbar reads it.
    QPointer<FrameworkToolbarTVX> xWinToolbar;
    // The backing scale of the window (1 or 2), taken by CreateToolbar: an
    // item's icon is its pair's double-resolution picture when it is 2.
    qint32 Scaling = 0;

    // The native toolbar made by the last CreateToolbar, or none.
    NSToolbarTVX* xMacToolbar() const { return m_macToolbar; }
    // Every description handed to CreateToolbar, in the order given.
    const QList<CrossToolbarItemPtr>& xItems() const { return m_items; }

    // What the framework raises when the window opens and closes its
    // controls: `opened` then `requestToolbarDetails`; `closed`.
    void Event_Open();
    void Event_Close();

    // Builds the native toolbar and puts it on the window in place of any
    // earlier one: closes the framework toolbar when one is given, makes the
    // native toolbar under the identifier with the settings, adds one item per
    // description in order, keeps the descriptions, attaches the toolbar to
    // the control's window and shows or hides it. With `autosave`, a
    // configuration saved under the identifier (by an earlier customisation)
    // decides the items, the display mode and the size mode in place of the
    // descriptions' order and the given modes.
    //
    // Throws graphics::NilObjectException when the control sits in no window
    // (before anything is built), when a description is none, and when the
    // window is not a QMainWindow (after the items are added: the toolbar
    // then exists but is not on a window).
    void CreateToolbar(FrameworkToolbarTVX* frameworkToolbar, const QString& identifier, bool customizable,
                       bool autosave, qint32 viewMode, qint32 viewSize, bool visible,
                       const QList<CrossToolbarItemPtr>& items);

    // A press of the item with this identifier: a drop-down item runs its menu,
    // any other raises `action` with the last description that carries the
    // identifier. An identifier that no description carries raises nothing.
    void ButtonPressed(const QString& identifier) override;
    // A menu choice on the framework toolbar: raises `dropDownMenuAction` for
    // the first description whose identifier is the item's name. Nothing
    // without a framework toolbar or a matching description.
    void DropDownMenuAction(QAction* item, QAction* chosen) override;

    // Sets the enabled state of every native item with the identifier where it differs.
    void SetButtonEnabled(const QString& identifier, bool enabled);
    // Sets the label of every native item with the identifier whose label
    // differs, letter case ignored; a change of letter case alone is not made.
    void SetButtonCaption(const QString& identifier, const QString& caption);
    // The label of the first native item with the identifier; "" for none.
    QString GetButtonCaption(const QString& identifier) const;
    // The first native item with the identifier, or none.
    NSToolbarItemTVX* GetToolbarItemMac(const QString& identifier) const;
    // Makes the item the toolbar's selected (pushed) one, whatever `pushed` is.
    void SetButtonPushed(const QString& identifier, bool pushed);

    bool IsCustomizable() const;
    bool Visible() const;
    void SetVisible(bool visible);
    // Runs the customisation dialog (through the modal seam); nothing unless
    // the toolbar is customisable.
    void ShowCustomizationSheet();
    // The native toolbar's display and size mode codes as they are now (0
    // without one); set codes pass through unchanged and unchecked.
    qint32 ViewMode() const;
    void SetViewMode(qint32 mode);
    qint32 ViewSize() const;
    void SetViewSize(qint32 size);

    // Replaces the way a drop-down menu is shown (tests answer at once).
    // None restores the default, QMenu::exec.
    void SetMenuPopUpTVX(MenuPopUp popUp);

signals:
    // An item that is not a drop-down was pressed; `item` is the very
    // description the window made.
    void action(krax::windows::CrossToolbarTVX* toolbar, const krax::windows::CrossToolbarItemPtr& item);
    // The user chose `chosen` from the menu of the drop-down item.
    void dropDownMenuAction(krax::windows::CrossToolbarTVX* toolbar,
                            const krax::windows::CrossToolbarItemPtr& item, QAction* chosen);
    // The control opened: the moment for the window to call CreateToolbar.
    void requestToolbarDetails(krax::windows::CrossToolbarTVX* toolbar);
    void opened(krax::windows::CrossToolbarTVX* toolbar);
    // A drop-down item was pressed: the window appends the menu's entries.
    // An empty menu is not shown.
    void createMenuForItem(krax::windows::CrossToolbarTVX* toolbar,
                           const krax::windows::CrossToolbarItemPtr& item, QMenu* menu);
    void closed(krax::windows::CrossToolbarTVX* toolbar);

private:
    void runDropDown(CrossToolbarItemPtr item);
    QPoint menuPosition(const QString& identifier) const;
    void releaseMacToolbar();

    NSToolbarTVX* m_macToolbar = nullptr; // a child of this control
    QList<CrossToolbarItemPtr> m_items;
    MenuPopUp m_menuPopUp;
};

} // namespace krax::windows
