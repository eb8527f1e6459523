/*
 * Backs a toolbar item with a QAction whose kind, spacer, separator or button, is fixed by the
 * identifier at construction. The setters record their value in every case but pass it to the
 * action only for an item that is not standard. A click travels from QAction::triggered to the
 * activated signal and then to Action().
 */
#include "windows/toolbar/NativeToolbarItem.h"

#include <QAction>
#include <QIcon>
#include <QWidget>
#include <QWidgetAction>

namespace krax::windows {
namespace {

// The width of a fixed space, as wide as a small toolbar image.
constexpr int kSpaceWidth = 24;

QAction* makeAction(const QString& identifier, QObject* owner)
{
    const bool flexible = identifier == NativeToolbarItem::FlexibleSpaceItemIdentifier();
    if (flexible || identifier == NativeToolbarItem::SpaceItemIdentifier()) {
        auto* action = new QWidgetAction(owner);
        // The action owns its default widget and deletes it with itself.
        auto* spacer = new QWidget;
        spacer->setObjectName(identifier);
        if (flexible) {
            // The expanding policy lets the spacer take up leftover width, which pushes the items
            // after it towards the far end.
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        } else {
            spacer->setFixedWidth(kSpaceWidth);
        }
        action->setDefaultWidget(spacer);
        return action;
    }
    auto* action = new QAction(owner);
    if (identifier == NativeToolbarItem::SeparatorItemIdentifier())
        action->setSeparator(true);
    return action;
}

} // namespace

QString NativeToolbarItem::FlexibleSpaceItemIdentifier()
{
    return QStringLiteral("NSToolbarFlexibleSpaceItem");
}

QString NativeToolbarItem::SpaceItemIdentifier()
{
    return QStringLiteral("NSToolbarSpaceItem");
}

QString NativeToolbarItem::SeparatorItemIdentifier()
{
    return QStringLiteral("NSToolbarSeparatorItem");
}

bool NativeToolbarItem::IsStandardIdentifier(const QString& identifier)
{
    // The comparison is exact: "nstoolbarspaceitem" counts as an ordinary item, although ordinary
    // identifiers are matched without letter case elsewhere.
    return identifier == FlexibleSpaceItemIdentifier() || identifier == SpaceItemIdentifier() ||
           identifier == SeparatorItemIdentifier();
}

NativeToolbarItem::NativeToolbarItem(const QString& itemIdentifier, QObject* parent)
    : QObject(parent)
    , m_identifier(itemIdentifier)
    , m_action(makeAction(itemIdentifier, this))
{
    m_action->setObjectName(itemIdentifier);
    if (!isStandardItem())
        connect(m_action, &QAction::triggered, this, [this] {
            emit activated(this);
            // Action() is virtual and called at the click, long after construction, so a
            // subclass's override runs.
            Action();
        });
}

NativeToolbarItem::~NativeToolbarItem() = default;

void NativeToolbarItem::setEnabled(bool enabled)
{
    // Recorded for a standard item too, so isEnabled returns what was set even though its action
    // is left alone.
    m_enabled = enabled;
    if (!isStandardItem())
        m_action->setEnabled(enabled);
}

void NativeToolbarItem::setImage(const QPixmap& image)
{
    m_image = image;
    // A null pixmap clears the icon that an earlier call set.
    if (!isStandardItem())
        m_action->setIcon(image.isNull() ? QIcon() : QIcon(image));
}

void NativeToolbarItem::setLabel(const QString& label)
{
    m_label = label;
    if (isStandardItem())
        return;
    // The label is shown as it is: an ampersand is a character here, not the
    // mark of a keyboard mnemonic.
    QString menuText = label;
    // For the label "R&D" the action's text becomes "R&&D", while the icon text and tool tip stay
    // "R&D". Setting the icon text explicitly keeps Qt from deriving it from the escaped text.
    m_action->setText(menuText.replace(QLatin1Char('&'), QLatin1String("&&")));
    m_action->setIconText(label);
    m_action->setToolTip(label);
}

} // namespace krax::windows
