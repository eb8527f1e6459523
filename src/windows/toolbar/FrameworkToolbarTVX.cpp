/*
 * Turns item descriptions into actions on a plain QToolBar and reports what the user does with
 * them. AddItemTVX settles the style first, builds a spacer or an ordinary action, fills and
 * connects it, and adds it to the toolbar last. Clicks and menu choices run through Action and
 * DropDownMenuAction, which look at ButtonInterface only at that moment, so the receiver may be
 * set after the items are added.
 */
#include "windows/toolbar/FrameworkToolbarTVX.h"

#include "foundation/util/GlobalMethods.h"
#include "graphics/ExtensionRectControl.h"
#include "windows/toolbar/ButtonInterfaceTVX.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"
#include "windows/toolbar/ToolbarImage.h"

#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace krax::windows {
namespace {

constexpr int kSpaceWidth = 24;

// The button's style: a toggle button is a push button on systems before
// 10.7, and a separator is shown as a space from 10.7 on.
qint32 buttonStyleFor(qint32 descriptionStyle)
{
    const bool current = foundation::GlobalMethods::IsAtLeastOS(0x1070);
    if (descriptionStyle == CrossToolbarItemTVX::StyleToggleButton && !current)
        return CrossToolbarItemTVX::StylePushButton;
    if (descriptionStyle == CrossToolbarItemTVX::StyleSeparator && current)
        return CrossToolbarItemTVX::StyleSpace;
    return descriptionStyle;
}

} // namespace

FrameworkToolbarTVX::FrameworkToolbarTVX(QWidget* parent)
    : QToolBar(parent)
{}

FrameworkToolbarTVX::~FrameworkToolbarTVX() = default;

void FrameworkToolbarTVX::AddItemTVX(CrossToolbarTVX*, const CrossToolbarItemTVX& item)
{
    // The style after mapping decides everything below. From 10.7 on, a separator arrives here as
    // StyleSpace, so it takes the spacer branch and kStyleProperty records the space code, not the
    // separator's.
    const qint32 style = buttonStyleFor(item.Style);
    QAction* button = nullptr;
    if (style == CrossToolbarItemTVX::StyleSpace || style == CrossToolbarItemTVX::StyleFlexibleSpace) {
        auto* spacer = new QWidget;
        if (style == CrossToolbarItemTVX::StyleFlexibleSpace) {
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        } else {
            spacer->setFixedWidth(kSpaceWidth);
        }
        auto* widgetAction = new QWidgetAction(this);
        // The widget action takes ownership of the spacer, which has no parent until here.
        widgetAction->setDefaultWidget(spacer);
        button = widgetAction;
    } else {
        button = new QAction(this);
        button->setSeparator(style == CrossToolbarItemTVX::StyleSeparator);
    }

    button->setObjectName(item.Identifier);
    QString caption = item.Caption;
    // Qt reads a single ampersand as a mnemonic mark, so "Cut & Paste" is stored as "Cut &&
    // Paste". The replacement works on a copy because the description is const.
    button->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
    button->setData(item.Tag);
    if (item.Icon) {
        const bool doubled = graphics::ExtensionRectControl::BackingScaleFactorTVX(this) == 2.0f;
        const QPixmap image = ToolbarImage::FromPairTVX(*item.Icon, doubled);
        if (!image.isNull())
            button->setIcon(QIcon(image));
    }
    button->setProperty(kStyleProperty, style);
    if (style == CrossToolbarItemTVX::StyleToggleButton) {
        button->setCheckable(true);
        // setChecked emits toggled, not triggered, so taking over the pushed state is not reported
        // as a press.
        button->setChecked(item.Pushed);
    }
    button->setEnabled(item.Enabled);

    if (style == CrossToolbarItemTVX::StyleDropDown) {
        auto* menu = new QMenu(this);
        button->setMenu(menu);
        connect(menu, &QMenu::triggered, this,
                [this, button](QAction* chosen) { DropDownMenuAction(button, chosen); });
    }
    if (!button->isSeparator() && style != CrossToolbarItemTVX::StyleSpace &&
        style != CrossToolbarItemTVX::StyleFlexibleSpace) {
        // The action itself is captured, and its object name is read at the click. Spacers and
        // separators are left unconnected and so report nothing.
        connect(button, &QAction::triggered, this, [this, button] { Action(button); });
    }
    addAction(button);
    if (style == CrossToolbarItemTVX::StyleDropDown) {
        // The tool button exists only once addAction has run, so this cannot move up to where the
        // menu is made. MenuButtonPopup splits the button: the arrow opens the menu, the rest
        // triggers the action.
        if (auto* toolButton = qobject_cast<QToolButton*>(widgetForAction(button)))
            toolButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void FrameworkToolbarTVX::Action(QAction* item)
{
    if (ButtonInterface)
        ButtonInterface->ButtonPressed(item->objectName());
}

void FrameworkToolbarTVX::DropDownMenuAction(QAction* item, QAction* chosen)
{
    if (ButtonInterface)
        ButtonInterface->DropDownMenuAction(item, chosen);
}

} // namespace krax::windows
