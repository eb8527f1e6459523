#pragma once

#include <QHash>
#include <QMenuBar>
#include <QPointer>

class QAction;
class QMenu;

namespace krax::app {

class menuMain;

// One window's menu bar showing the program's menu tree (menuMain).
//
// Every menu of the tree gets a QMenu of this bar's own, so no popup is
// shared between windows, but the items in those menus are the tree's own
// actions: enabling, captions, check marks, visibility and shortcuts are the
// same in every window. A menu's own item (its title, enabled and visible
// state) is copied from the tree's and kept up to date. Items and menus that
// are added to or removed from the tree later appear and disappear here at
// once, in the same place.
//
// Opening one of these menus opens the tree's menu as far as anybody
// listening is concerned: the tree menu's aboutToShow and aboutToHide are
// emitted, and with them menuMain::menuAboutToShow.
class WindowMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    WindowMenuBar(menuMain& source, QWidget* parent = nullptr);
    ~WindowMenuBar() override;

    // The tree shown here; null once it has been destroyed.
    menuMain* Source() const { return m_source.data(); }
    // This bar's copy of one of the tree's menus, or null.
    QMenu* CopyOf(const QMenu& treeMenu) const;

private:
    // What this bar shows for a tree item: the item itself, or for a menu's
    // own item the own item of this bar's copy of that menu.
    QAction* Shown(QAction& item);
    QMenu& Copy(QMenu& treeMenu);
    // This bar's counterpart of a tree container (the tree's bar or a menu), or null.
    QWidget* Counterpart(const QWidget* treeContainer);
    void Insert(QWidget* treeContainer, QAction* item, QAction* before);
    void Remove(QWidget* treeContainer, QAction* item);

    QPointer<menuMain> m_source;
    // Keyed by the tree menu and by its own item; both keys are only ever
    // compared, since the removal of a dying menu's item still arrives here.
    QHash<const QWidget*, QMenu*> m_copyOfMenu;
    QHash<const QAction*, QMenu*> m_copyOfItem;
};

} // namespace krax::app
