/*
 * Lets the user edit a copy of a toolbar's arrangement, held in m_current, m_displayMode and
 * m_sizeMode. The item operations change m_current and then call refreshLists, which works out
 * anew what is on offer, refills both list widgets and ends in updateButtons. The widgets only
 * mirror this state: their rows are indexes into m_current and m_available, so neither list may
 * change without a refresh. The mode and size setters update their own controls and need no
 * refresh.
 */
#include "windows/toolbar/ToolbarCustomizationDialog.h"

#include "windows/toolbar/NativeToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krax::windows {
namespace {

// Ignores case, so that an identifier spelled "Save" in one place and "save" in another counts as
// one item.
bool sameIdentifier(const QString& left, const QString& right)
{
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

QListWidget* makeList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(24, 24));
    return list;
}

QPushButton* makeButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // In a QDialog a push button is auto-default unless told otherwise, and would take over the
    // Return key while it has the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The lists are taken by value and moved into the members, so the dialog works on its own data.
// The widgets get the dialog as parent, which deletes them with itself.
ToolbarCustomizationDialog::ToolbarCustomizationDialog(QWidget* parent, QList<Entry> allowed,
                                                       QStringList defaultIdentifiers,
                                                       QStringList currentIdentifiers, qint32 displayMode,
                                                       qint32 sizeMode)
    : QDialog(parent)
    , m_allowed(std::move(allowed))
    , m_default(std::move(defaultIdentifiers))
    , m_current(std::move(currentIdentifiers))
    , m_displayMode(displayMode)
    , m_sizeMode(sizeMode)
{
    setObjectName(QStringLiteral("ToolbarCustomizationDialog"));
    setWindowTitle(tr("Customize Toolbar"));
    // Like a sheet: it blocks its own window only.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    m_currentList = makeList(QStringLiteral("lstCurrentItems"), this);
    m_availableList = makeList(QStringLiteral("lstAvailableItems"), this);
    m_addButton = makeButton(QStringLiteral("btnAdd"), tr("Add"), this);
    m_removeButton = makeButton(QStringLiteral("btnRemove"), tr("Remove"), this);
    m_upButton = makeButton(QStringLiteral("btnMoveUp"), tr("Move Up"), this);
    m_downButton = makeButton(QStringLiteral("btnMoveDown"), tr("Move Down"), this);
    auto* defaultButton = makeButton(QStringLiteral("btnDefaultSet"), tr("Use Default Set"), this);

    m_displayModeBox = new QComboBox(this);
    m_displayModeBox->setObjectName(QStringLiteral("cboDisplayMode"));
    m_displayModeBox->addItem(tr("Icon and Text"), NativeToolbar::DisplayModeIconAndLabel);
    m_displayModeBox->addItem(tr("Icon Only"), NativeToolbar::DisplayModeIconOnly);
    m_displayModeBox->addItem(tr("Text Only"), NativeToolbar::DisplayModeLabelOnly);
    // A mode the box does not list (the default look) shows as icon and text
    // and is kept until the user picks one.
    m_displayModeBox->setCurrentIndex(std::max(0, m_displayModeBox->findData(displayMode)));
    m_smallSizeBox = new QCheckBox(tr("Use small size"), this);
    m_smallSizeBox->setObjectName(QStringLiteral("chkSmallSize"));
    // Any mode but the small one shows as unchecked. The toggled signal is connected only further
    // down, so m_sizeMode keeps the value passed in.
    m_smallSizeBox->setChecked(sizeMode == NativeToolbar::SizeModeSmall);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Done"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Toolbar items:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Items you can add:"), this), 0, 1);
    grid->addWidget(m_currentList, 1, 0);
    grid->addWidget(m_availableList, 1, 1);
    auto* currentButtons = new QHBoxLayout;
    currentButtons->addWidget(m_upButton);
    currentButtons->addWidget(m_downButton);
    currentButtons->addWidget(m_removeButton);
    grid->addLayout(currentButtons, 2, 0);
    grid->addWidget(m_addButton, 2, 1, Qt::AlignLeft);

    auto* options = new QHBoxLayout;
    options->addWidget(new QLabel(tr("Show:"), this));
    options->addWidget(m_displayModeBox);
    options->addWidget(m_smallSizeBox);
    options->addStretch();
    options->addWidget(defaultButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The rows are read at the click, not at the connection. With nothing selected in the
    // toolbar's list its row is -1, and the new item goes to the end.
    connect(m_addButton, &QPushButton::clicked, this,
            [this] { addAvailableItem(m_availableList->currentRow(), m_currentList->currentRow()); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeItem(m_currentList->currentRow()); });
    connect(m_upButton, &QPushButton::clicked, this, [this] { moveItem(m_currentList->currentRow(), -1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { moveItem(m_currentList->currentRow(), 1); });
    connect(defaultButton, &QPushButton::clicked, this, &ToolbarCustomizationDialog::useDefaultSet);
    // The activated signal comes only from a choice by the user. Setting the index from code does
    // not send it, so a mode the box lacks is not replaced by accident.
    connect(m_displayModeBox, &QComboBox::activated, this,
            [this](int index) { setDisplayMode(m_displayModeBox->itemData(index).toInt()); });
    connect(m_smallSizeBox, &QCheckBox::toggled, this, &ToolbarCustomizationDialog::setSmallSize);
    connect(m_currentList, &QListWidget::currentRowChanged, this, &ToolbarCustomizationDialog::updateButtons);
    connect(m_availableList, &QListWidget::currentRowChanged, this,
            &ToolbarCustomizationDialog::updateButtons);

    // Needs all the widgets above, as it fills both lists and enables or disables the buttons; -1
    // leaves the toolbar's list without a selection.
    refreshLists(-1);
}

ToolbarCustomizationDialog::~ToolbarCustomizationDialog() = default;

void ToolbarCustomizationDialog::addAvailableItem(int availableRow, int beforeRow)
{
    if (availableRow < 0 || availableRow >= m_available.size())
        return;
    // With three items on the toolbar, a beforeRow of 1 inserts at 1 and pushes the old item there
    // to 2, while -1 or 3 gives row 3, the end.
    const int row = beforeRow >= 0 && beforeRow < m_current.size() ? beforeRow : int(m_current.size());
    // Must come before the refresh, which rebuilds m_available and so changes what availableRow
    // refers to.
    m_current.insert(row, m_available.at(availableRow));
    refreshLists(row);
}

void ToolbarCustomizationDialog::removeItem(int row)
{
    if (row < 0 || row >= m_current.size())
        return;
    m_current.removeAt(row);
    // Selects the item that moved into the gap, or the new last one. Removing row 2 of three gives
    // min(2, 1) = 1; removing the only item gives min(0, -1) = -1, no selection.
    refreshLists(std::min(row, int(m_current.size()) - 1));
}

void ToolbarCustomizationDialog::moveItem(int row, int delta)
{
    const int target = row + delta;
    // A move past either end does nothing: row 3 of four items with a delta of 1 gives target 4,
    // which is refused.
    if (row < 0 || row >= m_current.size() || target < 0 || target >= m_current.size())
        return;
    m_current.move(row, target);
    // The selection follows the moved item, so that repeated clicks carry the same one further.
    refreshLists(target);
}

void ToolbarCustomizationDialog::useDefaultSet()
{
    // Only the items go back to the default; the display mode and the size stay as chosen.
    // m_default is copied, so it can be restored again later.
    m_current = m_default;
    refreshLists(-1);
}

void ToolbarCustomizationDialog::setDisplayMode(qint32 mode)
{
    // Kept even when the box has no entry for the mode; the box then goes on showing its former
    // choice.
    m_displayMode = mode;
    const int index = m_displayModeBox->findData(mode);
    if (index >= 0)
        m_displayModeBox->setCurrentIndex(index);
}

void ToolbarCustomizationDialog::setSmallSize(bool small)
{
    // Clearing the small size changes the mode only if it was small. A mode that is neither small
    // nor regular is left as it was.
    if (small) {
        m_sizeMode = NativeToolbar::SizeModeSmall;
    } else if (m_sizeMode == NativeToolbar::SizeModeSmall) {
        m_sizeMode = NativeToolbar::SizeModeRegular;
    }
    // This method is also the slot for the box's toggled signal. Without the blocker, a direct
    // call that changes the box would enter the method a second time.
    const QSignalBlocker blocker(m_smallSizeBox);
    m_smallSizeBox->setChecked(small);
}

// The pointer leads into m_allowed, which is not changed after construction. Null means that the
// toolbar does not allow the identifier.
const ToolbarCustomizationDialog::Entry* ToolbarCustomizationDialog::entryFor(const QString& identifier) const
{
    for (const Entry& entry : m_allowed) {
        // Standard identifiers must match exactly, the others in any case.
        if (entry.standard ? entry.identifier == identifier : sameIdentifier(entry.identifier, identifier))
            return &entry;
    }
    return nullptr;
}

void ToolbarCustomizationDialog::refreshLists(int selectCurrentRow)
{
    m_available.clear();
    for (const Entry& entry : std::as_const(m_allowed)) {
        const bool onToolbar = std::any_of(m_current.cbegin(), m_current.cend(), [&entry](const QString& id) {
            return sameIdentifier(id, entry.identifier);
        });
        if (entry.standard || !onToolbar)
            m_available.append(entry.identifier);
    }

    // Fills a list so that its row n shows identifier n, which the operations on rows rely on. An
    // identifier without an entry still gets a row, with the identifier as its text; leaving it
    // out would shift the rows after it. Signals are blocked because updateButtons would otherwise
    // run on a half-filled list.
    const auto fill = [this](QListWidget* list, const QStringList& identifiers) {
        const QSignalBlocker blocker(list);
        list->clear();
        for (const QString& identifier : identifiers) {
            const Entry* entry = entryFor(identifier);
            auto* row = new QListWidgetItem(entry ? entry->label : identifier, list);
            row->setData(Qt::UserRole, identifier);
            if (entry && !entry->image.isNull())
                row->setIcon(QIcon(entry->image));
        }
    };
    fill(m_currentList, m_current);
    fill(m_availableList, m_available);
    {
        // Blocked here too, so that the buttons are updated once, below, when both lists and the
        // selection are settled.
        const QSignalBlocker blocker(m_currentList);
        m_currentList->setCurrentRow(selectCurrentRow);
    }
    updateButtons();
}

void ToolbarCustomizationDialog::updateButtons()
{
    const int row = m_currentList->currentRow();
    m_addButton->setEnabled(m_availableList->currentRow() >= 0);
    m_removeButton->setEnabled(row >= 0);
    m_upButton->setEnabled(row > 0);
    // Both tests are needed: without the first, no selection (-1) would pass, since 0 is below the
    // size of a toolbar with items. With three items, row 1 passes (2 < 3) and row 2 does not (3 <
    // 3).
    m_downButton->setEnabled(row >= 0 && row + 1 < m_current.size());
}

} // namespace krax::windows
