#include "windows/toolbar/CrossToolbarTVX.h"

#include "graphics/ExtensionRectControl.h"
#include "graphics/NilObjectException.h"
#include "windows/toolbar/FrameworkToolbarTVX.h"
#include "windows/toolbar/NSToolbarItemTVX.h"
#include "windows/toolbar/NSToolbarTVX.h"

#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

namespace krax::windows {
namespace {

bool sameIdentifier(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// The window the control sits in: the nearest main window among its parents,
// which need not be a top-level window (a window shown modally sits inside a
// dialog for the while); else the top-level window of the nearest widget.
QWidget* windowOf(const QObject& control)
{
    QWidget* nearest = nullptr;
    for (QObject* ancestor = control.parent(); ancestor; ancestor = ancestor->parent()) {
        if (auto* mainWindow = qobject_cast<QMainWindow*>(ancestor))
            return mainWindow;
        if (auto* widget = qobject_cast<QWidget*>(ancestor); widget && !nearest)
            nearest = widget;
    }
    return nearest ? nearest->window() : nullptr;
}

// Takes a framework toolbar out of its window for good.
void closeFrameworkToolbar(FrameworkToolbarTVX& toolbar)
{
    toolbar.ButtonInterface = nullptr;
    if (auto* mainWindow = qobject_cast<QMainWindow*>(toolbar.parentWidget()))
        mainWindow->removeToolBar(&toolbar);
    toolbar.hide();
    toolbar.deleteLater();
}

} // namespace

CrossToolbarTVX::CrossToolbarTVX(QObject* parent)
    : QObject(parent)
{}

CrossToolbarTVX::~CrossToolbarTVX() = default;

void CrossToolbarTVX::Event_Open()
{
    emit opened(this);
    emit requestToolbarDetails(this);
}

void CrossToolbarTVX::Event_Close()
{
    emit closed(this);
}

void CrossToolbarTVX::CreateToolbar(FrameworkToolbarTVX* frameworkToolbar, const QString& identifier,
                                    bool customizable, bool autosave, qint32 viewMode, qint32 viewSize,
                                    bool visible, const QList<CrossToolbarItemPtr>& items)
{
    if (frameworkToolbar)
        closeFrameworkToolbar(*frameworkToolbar);

    QWidget* window = windowOf(*this);
    if (!window)
        throw graphics::NilObjectException("the toolbar control sits in no window");

    releaseMacToolbar();
    m_macToolbar = new NSToolbarTVX(identifier, this);
    m_macToolbar->setAllowsUserCustomization(customizable);
    m_macToolbar->setAutosavesConfiguration(autosave);
    m_macToolbar->setDisplayMode(viewMode);
    m_macToolbar->setSizeMode(viewSize);
    // The adapter reads the scale when it picks each item's picture.
    Scaling = qint32(graphics::ExtensionRectControl::BackingScaleFactorTVX(window));

    for (const CrossToolbarItemPtr& item : items) {
        if (!item)
            throw graphics::NilObjectException("a toolbar item description is none");
        m_macToolbar->AddItemTVX(*this, *item);
        m_items.append(item);
    }

    auto* mainWindow = qobject_cast<QMainWindow*>(window);
    if (!mainWindow)
        throw graphics::NilObjectException("the toolbar's window cannot hold a toolbar");
    m_macToolbar->attachTo(*mainWindow);
    m_macToolbar->setVisible(visible);
}

void CrossToolbarTVX::ButtonPressed(const QString& identifier)
{
    CrossToolbarItemPtr found;
    for (const CrossToolbarItemPtr& item : std::as_const(m_items)) {
        if (!sameIdentifier(item->Identifier, identifier))
            continue;
        found = item;
        if (item->Style == CrossToolbarItemTVX::StyleDropDown) {
            runDropDown(item);
            return;
        }
    }
    // No description carries the identifier: there is nothing to report, and
    // every handler relies on receiving a description.
    if (found)
        emit action(this, found);
}

void CrossToolbarTVX::DropDownMenuAction(QAction* item, QAction* chosen)
{
    if (!xWinToolbar || !item)
        return;
    for (const CrossToolbarItemPtr& description : std::as_const(m_items)) {
        if (sameIdentifier(description->Identifier, item->objectName())) {
            emit dropDownMenuAction(this, description, chosen);
            return;
        }
    }
}

void CrossToolbarTVX::SetButtonEnabled(const QString& identifier, bool enabled)
{
    if (!m_macToolbar)
        return;
    for (NSToolbarItemTVX* item : m_macToolbar->xItems()) {
        if (sameIdentifier(item->itemIdentifier(), identifier) && item->isEnabled() != enabled)
            item->setEnabled(enabled);
    }
}

void CrossToolbarTVX::SetButtonCaption(const QString& identifier, const QString& caption)
{
    if (!m_macToolbar)
        return;
    for (NSToolbarItemTVX* item : m_macToolbar->xItems()) {
        if (sameIdentifier(item->itemIdentifier(), identifier) &&
            item->label().compare(caption, Qt::CaseInsensitive) != 0) {
            item->setLabel(caption);
            item->setPaletteLabel(caption);
        }
    }
}

QString CrossToolbarTVX::GetButtonCaption(const QString& identifier) const
{
    const NSToolbarItemTVX* item = GetToolbarItemMac(identifier);
    return item ? item->label() : QString();
}

NSToolbarItemTVX* CrossToolbarTVX::GetToolbarItemMac(const QString& identifier) const
{
    if (!m_macToolbar)
        return nullptr;
    for (NSToolbarItemTVX* item : m_macToolbar->xItems()) {
        if (sameIdentifier(item->itemIdentifier(), identifier))
            return item;
    }
    return nullptr;
}

void CrossToolbarTVX::SetButtonPushed(const QString& identifier, bool)
{
    if (m_macToolbar)
        m_macToolbar->setSelectedItemIdentifier(identifier);
}

bool CrossToolbarTVX::IsCustomizable() const
{
    return m_macToolbar && m_macToolbar->allowsUserCustomization();
}

bool CrossToolbarTVX::Visible() const
{
    return m_macToolbar && m_macToolbar->isVisible();
}

void CrossToolbarTVX::SetVisible(bool visible)
{
    if (m_macToolbar)
        m_macToolbar->setVisible(visible);
}

void CrossToolbarTVX::ShowCustomizationSheet()
{
    if (m_macToolbar)
        m_macToolbar->runCustomizationPalette();
}

qint32 CrossToolbarTVX::ViewMode() const
{
    return m_macToolbar ? m_macToolbar->displayMode() : 0;
}

void CrossToolbarTVX::SetViewMode(qint32 mode)
{
    if (m_macToolbar)
        m_macToolbar->setDisplayMode(mode);
}

qint32 CrossToolbarTVX::ViewSize() const
{
    return m_macToolbar ? m_macToolbar->sizeMode() : 0;
}

void CrossToolbarTVX::SetViewSize(qint32 size)
{
    if (m_macToolbar)
        m_macToolbar->setSizeMode(size);
}

void CrossToolbarTVX::SetMenuPopUpTVX(MenuPopUp popUp)
{
    m_menuPopUp = std::move(popUp);
}

void CrossToolbarTVX::runDropDown(CrossToolbarItemPtr item)
{
    // Without a parent: nothing else can delete the menu while it is shown.
    QMenu menu;
    emit createMenuForItem(this, item, &menu);
    // An empty menu offers nothing to choose.
    if (menu.isEmpty())
        return;

    // The window may close and take this control with it while the menu is
    // up; nothing of it is touched afterwards.
    const QPointer<CrossToolbarTVX> alive(this);
    const QPoint position = menuPosition(item->Identifier);
    const MenuPopUp popUp = m_menuPopUp;
    QAction* chosen = popUp ? popUp(menu, position) : menu.exec(position);
    if (alive && chosen)
        emit dropDownMenuAction(this, item, chosen);
}

// Under the item's button when it is shown, else at the mouse.
QPoint CrossToolbarTVX::menuPosition(const QString& identifier) const
{
    const NSToolbarItemTVX* item = GetToolbarItemMac(identifier);
    QToolBar* toolBar = m_macToolbar ? m_macToolbar->qtToolBar() : nullptr;
    if (item && toolBar) {
        if (QWidget* button = toolBar->widgetForAction(item->qtAction()); button && button->isVisible())
            return button->mapToGlobal(button->rect().bottomLeft());
    }
    return QCursor::pos();
}

// The earlier native toolbar leaves the window at once and is deleted once
// control is back in the event loop: a press being handled may be what built
// the new one. Its items report nothing from now on.
void CrossToolbarTVX::releaseMacToolbar()
{
    if (!m_macToolbar)
        return;
    for (NSToolbarItemTVX* item : m_macToolbar->xItems())
        item->ButtonInterface = nullptr;
    m_macToolbar->detachFromWindow();
    m_macToolbar->deleteLater();
    m_macToolbar = nullptr;
}

} // namespace krax::windows
