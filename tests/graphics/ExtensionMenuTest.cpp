/*
 * Checks the helpers that add separators and items to a QMenu and set an item's icon. Each test
 * fills a menu and reads back the resulting QAction. What QAction has no field for, the
 * auto-enable flag and the index, is kept in dynamic properties under the names the helpers
 * export. The picture tests use a red normal and a blue double half to see which of them became
 * the icon.
 */
#include "graphics/ExtensionMenu.h"

#include "QtPrinters.h"
#include "TestPictures.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace ExtensionMenu = krax::graphics::ExtensionMenu;
using krax::graphics::PictureTVX;
using krax::test::solidPicture;

TEST(ExtensionMenuTest, ASeparatorIsDisabledAndNotEnabledByTheMenuUpdate)
{
    QMenu menu;
    ExtensionMenu::AddSeparatorTVX(menu);
    ASSERT_EQ(menu.actions().size(), 1);
    const QAction* separator = menu.actions().first();
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->text().isEmpty());
    EXPECT_FALSE(separator->isEnabled());
    // The flag is stored as an explicit false, which differs from a property that was not set.
    EXPECT_EQ(separator->property(ExtensionMenu::kAutoEnableProperty), QVariant(false));
    // As a child of the menu, the action is deleted together with it.
    EXPECT_EQ(separator->parent(), &menu);
}

TEST(ExtensionMenuTest, AppendsAnItemBuiltFromItsArguments)
{
    QMenu menu;
    // An item that is already there shows that new ones go to the end, at positions 1 and 2.
    menu.addAction(QStringLiteral("First"));
    // After the text and the data come enabled, picture, checked, name, auto-enable and index.
    // Neighbouring flags have different values so that a mix-up would show.
    ExtensionMenu::AppendTVX(menu, QStringLiteral("Speak"), QStringLiteral("speak"), false, nullptr, true,
                             QStringLiteral("SpeechStart"), true, 0);
    ExtensionMenu::AppendTVX(menu, QStringLiteral("Copy"), 7, true, nullptr, false, QString(), false, -1);
    ASSERT_EQ(menu.actions().size(), 3);

    const QAction* speak = menu.actions().at(1);
    EXPECT_EQ(speak->text(), QStringLiteral("Speak"));
    EXPECT_EQ(speak->data(), QVariant(QStringLiteral("speak")));
    EXPECT_FALSE(speak->isEnabled());
    EXPECT_TRUE(speak->isChecked());
    EXPECT_EQ(speak->objectName(), QStringLiteral("SpeechStart"));
    EXPECT_EQ(speak->property(ExtensionMenu::kAutoEnableProperty), QVariant(true));
    // Zero is a real index, and only -1 stands for none.
    EXPECT_EQ(speak->property(ExtensionMenu::kIndexProperty), QVariant(0)) << "index 0 is set";
    EXPECT_TRUE(speak->icon().isNull());

    const QAction* copy = menu.actions().at(2);
    EXPECT_EQ(copy->data(), QVariant(7));
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FALSE(copy->isChecked());
    EXPECT_EQ(copy->property(ExtensionMenu::kAutoEnableProperty), QVariant(false));
    // Reading a dynamic property that was not set gives an invalid QVariant.
    EXPECT_FALSE(copy->property(ExtensionMenu::kIndexProperty).isValid()) << "index -1 leaves it unset";
}

TEST(ExtensionMenuTest, TheIconIsTheNormalHalfAndNoneClearsIt)
{
    const PictureTVX pair(solidPicture(16, 16, Qt::red), solidPicture(32, 32, Qt::blue));
    QMenu menu;
    ExtensionMenu::AppendTVX(menu, QStringLiteral("App"), QVariant(), true, &pair, false, QString(), true,
                             -1);
    QAction* item = menu.actions().first();
    ASSERT_FALSE(item->icon().isNull());
    const QList<QSize> sizes = item->icon().availableSizes();
    // A single size means the 32-pixel half was not added to the icon.
    EXPECT_EQ(sizes, QList<QSize>{QSize(16, 16)});
    // A pixel from the middle, whose red confirms the normal half.
    EXPECT_EQ(item->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));

    ExtensionMenu::SetIconTVX(*item, nullptr);
    EXPECT_TRUE(item->icon().isNull());
    // The same action takes an icon again after it was cleared.
    ExtensionMenu::SetIconTVX(*item, &pair);
    EXPECT_FALSE(item->icon().isNull());
}
