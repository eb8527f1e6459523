/*
 * Decides which items a window toolbar shows, puts their actions on a QToolBar and stores the
 * user's changes. The first attachment loads the saved or default identifiers; later edits work on
 * a list of identifiers and end in setItemIdentifiers, which rebuilds the items and, through
 * showItems, the widget, look and selection. Modes and visibility set before attachment are only
 * kept in fields and applied then. Saving waits for m_loaded, so early setter calls cannot
 * overwrite a stored configuration before it is read.
 */
#include "windows/toolbar/NativeToolbar.h"

#include "platform/ModalSeam.h"
#include "windows/toolbar/NativeToolbarItem.h"
#include "windows/toolbar/ToolbarConfiguration.h"
#include "windows/toolbar/ToolbarCustomizationDialog.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace krax::windows {
namespace {

constexpr int kRegularImageSize = 32;
constexpr int kSmallImageSize = 24;

bool sameIdentifier(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

bool containsIdentifier(const QStringList& identifiers, const QString& identifier)
{
    return identifiers.contains(identifier, Qt::CaseInsensitive);
}

// A code with no case of its own falls to the default: 0, 1 and 7 all give text under the icon.
Qt::ToolButtonStyle buttonStyleFor(qint32 displayMode)
{
    switch (displayMode) {
    case NativeToolbar::DisplayModeIconOnly:
        return Qt::ToolButtonIconOnly;
    case NativeToolbar::DisplayModeLabelOnly:
        return Qt::ToolButtonTextOnly;
    default:
        return Qt::ToolButtonTextUnderIcon;
    }
}

// Expects a standard identifier; whatever is neither of the two spaces is labelled as a separator.
QString standardLabel(const QString& identifier)
{
    if (identifier == NativeToolbarItem::FlexibleSpaceItemIdentifier())
        return NativeToolbar::tr("Flexible Space");
    if (identifier == NativeToolbarItem::SpaceItemIdentifier())
        return NativeToolbar::tr("Space");
    return NativeToolbar::tr("Separator");
}

} // namespace

NativeToolbar::NativeToolbar(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{}

NativeToolbar::~NativeToolbar()
{
    // No call on the window here: this toolbar usually goes while its window
    // is being destroyed, when the window's layout is already gone. Deleting
    // the widget takes it out of a live window's layout all the same.
    delete m_toolBar.data();
}

void NativeToolbar::setDisplayMode(qint32 mode)
{
    // exchange stores the new mode and returns the old one, so equality means nothing changed and
    // nothing needs saving.
    if (std::exchange(m_displayMode, mode) == mode)
        return;
    applyLook();
    if (savesConfiguration())
        ToolbarConfiguration::Store(m_identifier, {.displayMode = mode});
}

void NativeToolbar::setSizeMode(qint32 mode)
{
    if (std::exchange(m_sizeMode, mode) == mode)
        return;
    applyLook();
    if (savesConfiguration())
        ToolbarConfiguration::Store(m_identifier, {.sizeMode = mode});
}

void NativeToolbar::setVisible(bool visible)
{
    if (std::exchange(m_visible, visible) == visible)
        return;
    // Before attachment there is no widget; attachTo applies the remembered value.
    if (m_toolBar)
        m_toolBar->setVisible(visible);
    if (savesConfiguration())
        ToolbarConfiguration::Store(m_identifier, {.shown = visible});
}

void NativeToolbar::setSelectedItemIdentifier(const QString& identifier)
{
    // The identifier is not checked against the items. One that matches no checkable item leaves
    // them all unchecked, but it is remembered and takes effect if such an item is shown later.
    m_selectedItemIdentifier = identifier;
    applySelection();
}

void NativeToolbar::insertItemWithItemIdentifier(const QString& identifier, int index)
{
    if (!m_loaded)
        return;
    QStringList identifiers = shownIdentifiers();
    // With three items shown, index 9 is clamped to 3 and appends, and -1 becomes 0.
    identifiers.insert(std::clamp(index, 0, int(identifiers.size())), identifier);
    const QStringList usable = usableIdentifiers(identifiers);
    // The filter drops a refused identifier, which leaves the old count. With A and B shown,
    // inserting B at 0 gives B, A, B, which is filtered to B, A: two again, so the toolbar stays
    // as it was.
    if (usable.size() == m_items.size())
        return;
    setItemIdentifiers(usable);
    if (savesConfiguration())
        ToolbarConfiguration::Store(m_identifier, {.itemIdentifiers = usable});
}

void NativeToolbar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // shownIdentifiers has one entry per shown item in the same order, so the index fits both
    // lists. What remains was already usable and is not filtered again.
    QStringList identifiers = shownIdentifiers();
    identifiers.removeAt(index);
    setItemIdentifiers(identifiers);
    if (savesConfiguration())
        ToolbarConfiguration::Store(m_identifier, {.itemIdentifiers = identifiers});
}

void NativeToolbar::runCustomizationPalette()
{
    if (!m_allowsUserCustomization || !m_loaded || !m_window)
        return;

    QList<ToolbarCustomizationDialog::Entry> entries;
    QStringList offered;
    // Each kind of space or separator is offered once, however often the allowed list repeats it.
    // Other identifiers are compared without letter case and left out when the delegate has no
    // item for them.
    for (const QString& identifier : toolbarAllowedItemIdentifiers()) {
        if (NativeToolbarItem::IsStandardIdentifier(identifier)) {
            if (!offered.contains(identifier))
                entries.append({identifier, standardLabel(identifier), {}, true});
        } else if (!containsIdentifier(offered, identifier)) {
            NativeToolbarItem* item = itemForItemIdentifier(identifier, false);
            if (!item)
                continue;
            entries.append({item->itemIdentifier(), item->paletteLabel(), item->image(), false});
        } else {
            continue;
        }
        offered.append(identifier);
    }

    ToolbarCustomizationDialog dialog(m_window, entries, usableIdentifiers(toolbarDefaultItemIdentifiers()),
                                      shownIdentifiers(), m_displayMode, m_sizeMode);
    // This toolbar can be deleted while the dialog runs, so the guard is tested before any member
    // is touched again.
    const QPointer<NativeToolbar> alive(this);
    const int result = platform::ModalSeam::current().runDialog(dialog);
    if (!alive || result != QDialog::Accepted)
        return;

    const QStringList identifiers = usableIdentifiers(dialog.itemIdentifiers());
    setItemIdentifiers(identifiers);
    // The fields are set directly, not through the setters, so that the items and both modes are
    // saved in one Store call below.
    m_displayMode = dialog.displayMode();
    m_sizeMode = dialog.sizeMode();
    applyLook();
    if (savesConfiguration()) {
        ToolbarConfiguration::Store(
            m_identifier,
            {.itemIdentifiers = identifiers, .displayMode = m_displayMode, .sizeMode = m_sizeMode});
    }
}

void NativeToolbar::attachTo(QMainWindow& window)
{
    // The widget is made on the first attachment and again after a detachment, which clears the
    // pointer.
    if (!m_toolBar) {
        m_toolBar = new QToolBar;
        m_toolBar->setObjectName(m_identifier);
        // The toolbar stays where the window puts it, and only the program
        // (the View menu) shows or hides it.
        m_toolBar->setMovable(false);
        m_toolBar->setFloatable(false);
        m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
        m_toolBar->toggleViewAction()->setVisible(false);
    }
    if (m_window && m_window != &window)
        m_window->removeToolBar(m_toolBar);
    m_window = &window;
    window.addToolBar(Qt::TopToolBarArea, m_toolBar);

    // The items are decided only once. A later attachment shows the same items again and does not
    // read the stored configuration.
    if (m_loaded) {
        showItems();
    } else {
        loadItems();
    }
    // Comes after loadItems, which may replace m_visible with the stored value.
    m_toolBar->setVisible(m_visible);
}

void NativeToolbar::detachFromWindow()
{
    if (!m_toolBar)
        return;
    if (m_window)
        m_window->removeToolBar(m_toolBar);
    m_toolBar->hide();
    // The actions belong to the items, so clearing only takes them off the widget. m_items and
    // m_loaded are kept, which lets a later attachThis show the same arrangement on a new widget.
    m_toolBar->clear();
    m_toolBar->deleteLater();
    m_toolBar = nullptr;
    m_window = nullptr;
}

QToolBar* NativeToolbar::qtToolBar() const
{
    return m_toolBar.data();
}

NativeToolbarItem* NativeToolbar::itemForItemIdentifier(const QString&, bool)
{
    return nullptr;
}

QStringList NativeToolbar::toolbarAllowedItemIdentifiers()
{
    return {};
}

QStringList NativeToolbar::toolbarDefaultItemIdentifiers()
{
    return {};
}

QStringList NativeToolbar::toolbarSelectableItemIdentifiers()
{
    return {};
}

void NativeToolbar::loadItems()
{
    QStringList identifiers = toolbarDefaultItemIdentifiers();
    if (m_autosavesConfiguration && !m_identifier.isEmpty()) {
        const ToolbarConfiguration saved = ToolbarConfiguration::Read(m_identifier);
        // A stored list replaces the defaults even when it is empty. Modes and visibility that are
        // not stored keep their present values.
        if (saved.itemIdentifiers)
            identifiers = *saved.itemIdentifiers;
        m_displayMode = saved.displayMode.value_or(m_displayMode);
        m_sizeMode = saved.sizeMode.value_or(m_sizeMode);
        m_visible = saved.shown.value_or(m_visible);
    }
    // setItemIdentifiers does not save, so loading writes nothing back even though saving is
    // possible from here on.
    m_loaded = true;
    setItemIdentifiers(usableIdentifiers(identifiers));
}

// The identifiers that can be shown, in order: allowed ones only (spaces and
// separators as often as they come, every other item once), and only those
// for which the delegate has an item. The list may come from a file, so
// nothing in it is trusted.
QStringList NativeToolbar::usableIdentifiers(const QStringList& wanted)
{
    const QStringList allowed = toolbarAllowedItemIdentifiers();
    QStringList usable;
    // With "Open" and the fixed space allowed, the list open, space, OPEN, space, Gone becomes
    // Open, space, space. The spelling comes from the delegate's item, not from the list.
    for (const QString& identifier : wanted) {
        if (NativeToolbarItem::IsStandardIdentifier(identifier)) {
            if (allowed.contains(identifier))
                usable.append(identifier);
            continue;
        }
        if (!containsIdentifier(allowed, identifier) || containsIdentifier(usable, identifier))
            continue;
        if (NativeToolbarItem* item = itemForItemIdentifier(identifier, true))
            usable.append(item->itemIdentifier());
    }
    return usable;
}

void NativeToolbar::setItemIdentifiers(const QStringList& identifiers)
{
    // The list and the widget are emptied first, so that neither still refers to a space when
    // releaseItem deletes it.
    const QList<NativeToolbarItem*> previous = std::exchange(m_items, {});
    if (m_toolBar)
        m_toolBar->clear();
    for (NativeToolbarItem* item : previous)
        releaseItem(item);
    for (const QString& identifier : identifiers) {
        // An identifier without an item is skipped, so m_items can be shorter than the list passed
        // in but holds no null.
        if (NativeToolbarItem* item = makeItem(identifier))
            m_items.append(item);
    }
    showItems();
}

NativeToolbarItem* NativeToolbar::makeItem(const QString& identifier)
{
    if (NativeToolbarItem::IsStandardIdentifier(identifier))
        return new NativeToolbarItem(identifier, this);
    NativeToolbarItem* item = itemForItemIdentifier(identifier, true);
    // The delegate may return the same item on every rebuild. Without the unique connection each
    // rebuild would add another one, and a single click would run itemActivated several times.
    if (item)
        connect(item, &NativeToolbarItem::activated, this, &NativeToolbar::itemActivated,
                Qt::UniqueConnection);
    return item;
}

void NativeToolbar::releaseItem(NativeToolbarItem* item)
{
    if (item->isStandardItem()) {
        // Spaces never report a click, so none can be on its way.
        delete item;
    } else {
        // The delegate owns this item, so it is only taken out of use. showItems makes it
        // checkable again if it is still shown and selectable.
        item->qtAction()->setCheckable(false);
    }
}

void NativeToolbar::showItems()
{
    // Checkable state has to be settled before applySelection at the end, which passes over
    // actions that are not checkable.
    m_selectable = toolbarSelectableItemIdentifiers();
    for (NativeToolbarItem* item : std::as_const(m_items)) {
        if (!item->isStandardItem())
            item->qtAction()->setCheckable(containsIdentifier(m_selectable, item->itemIdentifier()));
    }
    if (m_toolBar) {
        m_toolBar->clear();
        for (NativeToolbarItem* item : std::as_const(m_items))
            m_toolBar->addAction(item->qtAction());
    }
    applyLook();
    applySelection();
}

void NativeToolbar::applyLook()
{
    if (!m_toolBar)
        return;
    m_toolBar->setToolButtonStyle(buttonStyleFor(m_displayMode));
    // Only the small code gives 24; every other code, known or not, gives 32.
    const int side = m_sizeMode == SizeModeSmall ? kSmallImageSize : kRegularImageSize;
    m_toolBar->setIconSize(QSize(side, side));
}

void NativeToolbar::applySelection()
{
    for (NativeToolbarItem* item : std::as_const(m_items)) {
        QAction* action = item->qtAction();
        // setChecked does not emit triggered, so moving the selection does not come back as a
        // click.
        if (action->isCheckable())
            action->setChecked(sameIdentifier(item->itemIdentifier(), m_selectedItemIdentifier));
    }
}

void NativeToolbar::itemActivated(NativeToolbarItem* item)
{
    // A click on a selectable item selects it; a click on the selected one
    // leaves it selected rather than letting the action uncheck itself.
    if (item->qtAction()->isCheckable())
        m_selectedItemIdentifier = item->itemIdentifier();
    // Also unchecks the item selected before. After a click on an item that is not selectable, the
    // selection stays as it was.
    applySelection();
}

bool NativeToolbar::savesConfiguration() const
{
    // An empty identifier gives no name to save under. loadItems tests the other two conditions
    // itself because m_loaded is still false when it reads.
    return m_loaded && m_autosavesConfiguration && !m_identifier.isEmpty();
}

QStringList NativeToolbar::shownIdentifiers() const
{
    QStringList identifiers;
    for (const NativeToolbarItem* item : m_items)
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

} // namespace krax::windows
