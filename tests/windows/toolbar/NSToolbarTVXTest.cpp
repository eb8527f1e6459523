/*
 * Checks the adapter that turns item descriptions into native toolbar items: the identifier lists
 * it answers with, the lookup by identifier, the values each item takes over, and the Qt toolbar
 * it finally fills. Items pile up in an adapter in the order they are added, so tests that loop
 * over cases make a fresh adapter for each one. The simulated system version decides how
 * separators appear and is reset after each test.
 */
#include "ToolbarTestWindow.h"
#include "foundation/util/GlobalMethodsTesting.h"
#include "windows/toolbar/ButtonInterfaceTVX.h"

#include <QWidgetAction>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using windows::NativeToolbarItem;
using windows::NSToolbarItemTVX;
using windows::NSToolbarTVX;

const QString kSeparator = NativeToolbarItem::SeparatorItemIdentifier();

class PressRecorder : public windows::ButtonInterfaceTVX
{
public:
    void ButtonPressed(const QString& identifier) override { identifiers.append(identifier); }
    void DropDownMenuAction(QAction*, QAction*) override {}
    QStringList identifiers;
};

// The adapter on its own, fed by a window toolbar control that is never built.
class NSToolbarTVXTest : public ToolbarTest
{
protected:
    void TearDown() override { foundation::GlobalMethods::testing::useRealSystemVersion(); }

    // The control is passed along with each description because the item draws on both: the
    // control supplies the picture scaling and becomes the receiver of presses.
    void add(const QList<CrossToolbarItemPtr>& items)
    {
        for (const CrossToolbarItemPtr& item : items)
            adapter.AddItemTVX(*toolbar, *item);
    }

    NSToolbarTVX adapter{kEditorToolbar};
};

// Allowed and default identifiers are the same list, in the order added and with repeats kept, so
// on 0x1070 six descriptions give kSpace three times: two separators and one real space. Only the
// toggle button is selectable.
TEST_F(NSToolbarTVXTest, TheDelegateAnswersFollowTheDescriptions)
{
    struct Case
    {
        qint32 systemVersion;
        QString separatorShownAs;
    };
    for (const Case& c : {Case{0x1070, kSpace}, Case{0x1068, kSeparator}}) {
        foundation::GlobalMethods::testing::setSystemVersion(c.systemVersion);
        NSToolbarTVX fresh(kEditorToolbar);
        for (const CrossToolbarItemPtr& item :
             {button("A", "A"), spacer(CrossToolbarItemTVX::StyleSeparator),
              button("B", "B", CrossToolbarItemTVX::StyleToggleButton),
              spacer(CrossToolbarItemTVX::StyleFlexibleSpace), spacer(CrossToolbarItemTVX::StyleSpace),
              spacer(CrossToolbarItemTVX::StyleSeparator)})
            fresh.AddItemTVX(*toolbar, *item);

        const QStringList expected = {"A",    c.separatorShownAs, "B", kFlexibleSpace,
                                      kSpace, c.separatorShownAs};
        EXPECT_EQ(fresh.toolbarAllowedItemIdentifiers(), expected);
        EXPECT_EQ(fresh.toolbarDefaultItemIdentifiers(), expected);
        EXPECT_EQ(fresh.toolbarSelectableItemIdentifiers(), QStringList{"B"});
    }
}

// Letter case is ignored, so the first two items share one identifier and the lookup returns the
// earlier one. An unknown identifier gives null.
TEST_F(NSToolbarTVXTest, AnItemIsFoundByIdentifierInAnyLetterCaseFirstOneFirst)
{
    add({button("btnSave", "Save"), button("BTNSAVE", "Save again"), button("btnLoad", "Load")});

    NativeToolbarItem* found = adapter.itemForItemIdentifier("btnsave", false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, adapter.xItems()[0]);
    EXPECT_EQ(adapter.itemForItemIdentifier("BtnLoad", true), adapter.xItems()[2]);
    EXPECT_EQ(adapter.itemForItemIdentifier("btnNothing", false), nullptr);
}

TEST_F(NSToolbarTVXTest, SpacesAndSeparatorsIgnoreEverythingButTheirStyle)
{
    // This space is given an identifier, a caption and an icon on purpose; the item must take the
    // standard space identifier instead and drop the rest, the receiver included.
    add({std::make_shared<CrossToolbarItemTVX>("btnOdd", "Odd", QVariant(), testIcon(),
                                               CrossToolbarItemTVX::StyleSpace, false, true)});

    const NSToolbarItemTVX* item = adapter.xItems().at(0);
    EXPECT_EQ(item->itemIdentifier(), kSpace);
    EXPECT_EQ(item->label(), "");
    EXPECT_TRUE(item->image().isNull());
    EXPECT_EQ(item->ButtonInterface, nullptr);
    EXPECT_FALSE(item->IsToggleButton);
}

TEST_F(NSToolbarTVXTest, EveryOtherStyleGivesARegularItem)
{
    // Only the toggle style sets IsToggleButton; the other numbers, 9 among them, give the same
    // plain item.
    for (const qint32 style : {0, 2, 3, 4, 9}) {
        NSToolbarTVX fresh(kEditorToolbar);
        fresh.AddItemTVX(*toolbar, *button("btnX", "Caption X", style, false));

        const NSToolbarItemTVX* item = fresh.xItems().at(0);
        EXPECT_EQ(item->itemIdentifier(), "btnX") << "style " << style;
        EXPECT_EQ(item->label(), "Caption X");
        EXPECT_EQ(item->paletteLabel(), "Caption X");
        EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(item->autovalidates());
        EXPECT_EQ(item->ButtonInterface, toolbar);
        EXPECT_EQ(item->IsToggleButton, style == CrossToolbarItemTVX::StyleToggleButton);
        EXPECT_FALSE(item->image().isNull());
    }
}

TEST_F(NSToolbarTVXTest, TheImageComesFromTheHalfThatMatchesTheScaling)
{
    struct Case
    {
        qint32 scaling;
        int pixelWidth;
    };
    for (const Case& c : {Case{0, 16}, Case{1, 16}, Case{2, 32}}) {
        // Set before the item is added, because the picture is chosen at that moment.
        toolbar->Scaling = c.scaling;
        NSToolbarTVX fresh(kEditorToolbar);
        fresh.AddItemTVX(*toolbar, *button("btnX", "X"));

        const QPixmap image = fresh.xItems().at(0)->image();
        EXPECT_EQ(image.width(), c.pixelWidth) << "scaling " << c.scaling;
        // The larger picture has to carry a pixel ratio of 2, so that 32 pixels divided by 2 still
        // take up 16 by 16 on screen, the same as the small picture at ratio 1.
        EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(16, 16)) << "scaling " << c.scaling;
    }

    NSToolbarTVX withoutIcon(kEditorToolbar);
    withoutIcon.AddItemTVX(*toolbar, CrossToolbarItemTVX("btnY", "Y", QVariant(), nullptr, 0, true, false));
    EXPECT_TRUE(withoutIcon.xItems().at(0)->image().isNull());
    EXPECT_TRUE(withoutIcon.xItems().at(0)->qtAction()->icon().isNull());
}

TEST_F(NSToolbarTVXTest, AClickDeliversTheItemsIdentifierForEveryKindOfButton)
{
    PressRecorder recorder;
    add({button("btnPush", "Push"), button("btnToggle", "Toggle", CrossToolbarItemTVX::StyleToggleButton),
         button("btnMenu", "Menu", CrossToolbarItemTVX::StyleDropDown)});
    // Adding the items made the control their receiver. Swapping it afterwards works only if a
    // click looks up ButtonInterface when it happens, not when the item is made.
    for (NSToolbarItemTVX* item : adapter.xItems())
        item->ButtonInterface = &recorder;

    for (NSToolbarItemTVX* item : adapter.xItems())
        item->qtAction()->trigger();

    EXPECT_EQ(recorder.identifiers, (QStringList{"btnPush", "btnToggle", "btnMenu"}));
}

// Five descriptions give four actions. "BTNSAVE" matches "btnSave" when letter case is ignored, so
// it is left out, whereas the second plain space gets a widget action of its own. The order is
// then save, space, flexible space, space, and the flexible one fills the free room through its
// expanding size policy.
TEST_F(NSToolbarTVXTest, TheQtToolbarShowsSpacesAsWidgetsAndEachOtherItemOnce)
{
    add({button("btnSave", "Save"), spacer(CrossToolbarItemTVX::StyleSpace),
         spacer(CrossToolbarItemTVX::StyleFlexibleSpace), button("BTNSAVE", "Save again"),
         spacer(CrossToolbarItemTVX::StyleSpace)});

    adapter.attachTo(*window);

    const QList<QAction*> actions = adapter.qtToolBar()->actions();
    // Stops the test here if the count is wrong, since the lines below index up to 3.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0], adapter.xItems()[0]->qtAction());
    EXPECT_NE(qobject_cast<QWidgetAction*>(actions[1]), nullptr);
    EXPECT_NE(actions[1], actions[3]) << "each space is an item of its own";
    EXPECT_EQ(adapter.qtToolBar()->widgetForAction(actions[2])->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);
}

} // namespace
} // namespace krax::test
