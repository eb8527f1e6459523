#include "app/WindowMenuBar.h"

#include "app/menuMain.h"

#include <QAction>
#include <QMenu>

namespace krax::app {
namespace {

// A menu's own item as shown in another bar: everything the user sees of it.
void copyItem(const QAction& from, QAction& to)
{
    to.setObjectName(from.objectName());
    to.setText(from.text());
    to.setIcon(from.icon());
    to.setToolTip(from.toolTip());
    to.setStatusTip(from.statusTip());
    to.setFont(from.font());
    to.setEnabled(from.isEnabled());
    to.setVisible(from.isVisible());
}

} // namespace

WindowMenuBar::WindowMenuBar(menuMain& source, QWidget* parent)
    : QMenuBar(parent)
    , m_source(&source)
{
    for (QAction* item : source.actions())
        addAction(Shown(*item));
    connect(&source, &menuMain::itemInserted, this, &WindowMenuBar::Insert);
    connect(&source, &menuMain::itemRemoved, this, &WindowMenuBar::Remove);
}

WindowMenuBar::~WindowMenuBar() = default;

QMenu* WindowMenuBar::CopyOf(const QMenu& treeMenu) const
{
    return m_copyOfMenu.value(&treeMenu);
}

QAction* WindowMenuBar::Shown(QAction& item)
{
    QMenu* submenu = item.menu();
    if (!submenu || submenu->menuAction() != &item)
        return &item;
    return Copy(*submenu).menuAction();
}

QMenu& WindowMenuBar::Copy(QMenu& treeMenu)
{
    if (QMenu* existing = m_copyOfMenu.value(&treeMenu))
        return *existing;
    auto* copy = new QMenu(this);
    copy->setObjectName(treeMenu.objectName());
    QAction* treeItem = treeMenu.menuAction();
    m_copyOfMenu.insert(&treeMenu, copy);
    m_copyOfItem.insert(treeItem, copy);

    copyItem(*treeItem, *copy->menuAction());
    connect(treeItem, &QAction::changed, copy,
            [treeItem, copy] { copyItem(*treeItem, *copy->menuAction()); });
    connect(copy, &QMenu::aboutToShow, &treeMenu, &QMenu::aboutToShow);
    connect(copy, &QMenu::aboutToHide, &treeMenu, &QMenu::aboutToHide);
    // The tree menu is gone for good: so is the copy. Its own item has left
    // this bar already, when it was destroyed with the menu.
    connect(&treeMenu, &QObject::destroyed, copy, [this, copy, treeItem](QObject* gone) {
        m_copyOfMenu.remove(static_cast<const QWidget*>(gone));
        m_copyOfItem.remove(treeItem);
        delete copy;
    });

    for (QAction* item : treeMenu.actions())
        copy->addAction(Shown(*item));
    return *copy;
}

QWidget* WindowMenuBar::Counterpart(const QWidget* treeContainer)
{
    if (treeContainer == m_source.data())
        return this;
    return m_copyOfMenu.value(treeContainer);
}

void WindowMenuBar::Insert(QWidget* treeContainer, QAction* item, QAction* before)
{
    QWidget* here = Counterpart(treeContainer);
    if (!here || !item)
        return;
    here->insertAction(before ? Shown(*before) : nullptr, Shown(*item));
}

void WindowMenuBar::Remove(QWidget* treeContainer, QAction* item)
{
    // The item may be in the middle of being destroyed: it is only compared.
    QWidget* here = Counterpart(treeContainer);
    if (!here)
        return;
    QMenu* copy = m_copyOfItem.value(item);
    here->removeAction(copy ? copy->menuAction() : item);
}

} // namespace krax::app
