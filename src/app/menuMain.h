#pragma once

#include <QList>
#include <QMenuBar>
#include <QString>

#include <memory>

class QAction;
class QActionEvent;
class QMainWindow;
class QMenu;

namespace krax::app {

class WindowMenuBar;

// The program's menu bar: the one tree of menus and items that every main
// window shows (File, Edit, View, Window, Help, and any menu appended later).
//
// This bar is never shown itself. It owns the items, each a QAction named by
// its item name (objectName) that carries its auto-enable flag and, for a
// member of an item array, its index as dynamic properties, the way
// graphics::ExtensionMenu builds items. A window shows the tree through a
// WindowMenuBar of its own (AttachTo), whose menus hold these same actions, so
// enabling, captions, visibility and shortcuts are one state for all windows.
//
// Every item with a name of its own is registered in platform::MenuItems
// while it is in the tree; members of an item array ("FileDivider",
// "windowArray", ...) share a name and are found with FindItem(name, index).
//
// The kind of an item is its menu role: QAction::NoRole for a plain item,
// ApplicationSpecificRole for an application-menu item, PreferencesRole and
// QuitRole for the Preferences and Quit items. This desktop has no
// application menu, so every item stays in the menu it was appended to.
class menuMain : public QMenuBar
{
    Q_OBJECT

public:
    explicit menuMain(QWidget* parent = nullptr);
    ~menuMain() override;

    // The program's menu bar: the one made last that still exists, or null.
    static menuMain* Instance();

    // The first item of that name in the whole tree, submenus included, in
    // menu order; null when there is none.
    QAction* FindItem(const QString& name) const;
    // The member of the item array of that name with that index, or null.
    QAction* FindItem(const QString& name, qint32 index) const;
    // Every item of the tree in menu order, each menu's own item just before
    // the items of that menu.
    QList<QAction*> AllItems() const;

    // Adds the item as the next member of the item array named like it: after
    // the array's last member, with the next index. The menu that holds the
    // array takes ownership. Answers the item, or null (and the item is
    // discarded) when the tree holds no array of that name.
    QAction* InstallClone(std::unique_ptr<QAction> item);
    // Takes the item out of the tree at once, so that it is found no more, by
    // name or otherwise, and destroys it (for a menu's own item, the whole
    // menu) at the next pass of the event loop, so that an item may remove
    // itself while its own command runs. For items the tree owns.
    void RemoveItem(QAction& item);

    // Shows the tree in the window's menu bar, replacing any other menu bar
    // the window had; a window already showing it keeps its bar.
    WindowMenuBar& AttachTo(QMainWindow& window);

signals:
    // One of the tree's menus is about to open in some window.
    void menuAboutToShow();
    // The item was put into `container` (this bar or one of the tree's
    // menus) before `before` (null: at the end). An item that holds a submenu
    // comes with that submenu's items.
    void itemInserted(QWidget* container, QAction* item, QAction* before);
    // The item left `container`, or is being destroyed.
    void itemRemoved(QWidget* container, QAction* item);

protected:
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildWindowMenu();
    void BuildHelpMenu();

    void ItemArrived(QWidget& container, QAction& item, QAction* before);
    void ItemLeft(QWidget& container, QAction& item);
    // A menu joins or leaves the tree with all its items.
    void Adopt(QMenu& menu);
    void Disown(QMenu& menu);
};

} // namespace krax::app
