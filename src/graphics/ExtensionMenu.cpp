/*
 * Fills QMenus with QAction items. Both append functions create an action parented to the menu,
 * set it up and add it last, so the menu deletes it. What QAction has no property of its own for
 * goes into dynamic properties.
 */
#include "graphics/ExtensionMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace krax::graphics::ExtensionMenu {

void AddSeparatorTVX(QMenu& menu)
{
    // Without text: Qt's styles would draw a separator's text as a section title.
    auto* item = new QAction(&menu);
    item->setSeparator(true);
    item->setProperty(kAutoEnableProperty, false);
    item->setEnabled(false);
    menu.addAction(item);
}

void AppendTVX(QMenu& menu, const QString& text, const QVariant& tag, bool enabled, const PictureTVX* icon,
               bool checked, const QString& name, bool autoEnable, qint32 index)
{
    auto* item = new QAction(&menu);
    if (icon)
        SetIconTVX(*item, icon);
    item->setText(text);
    item->setData(tag);
    item->setEnabled(enabled);
    // An item appended unchecked is not checkable either, so a click cannot tick it.
    item->setCheckable(checked);
    item->setChecked(checked);
    item->setObjectName(name);
    item->setProperty(kAutoEnableProperty, autoEnable);
    if (index != -1)
        item->setProperty(kIndexProperty, index);
    menu.addAction(item);
}

void SetIconTVX(QAction& item, const PictureTVX* icon)
{
    // A pair whose normal half is missing clears the icon just as a null pair does.
    if (icon && icon->Pic)
        item.setIcon(QIcon(QPixmap::fromImage(icon->Pic->image())));
    else
        item.setIcon(QIcon());
}

} // namespace krax::graphics::ExtensionMenu
