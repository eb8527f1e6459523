/*
 * Checks the QAction that the framework toolbar makes from an item description, and where its
 * presses and menu choices end up. Tests pass descriptions through add(), then read the action's
 * properties or trigger it and look at what the shared receiver recorded. The fixture connects
 * that receiver before the test body runs, and some tests replace it. The simulated system version
 * outlives a single test, so TearDown puts the real one back.
 */
#include "windows/toolbar/FrameworkToolbarTVX.h"

#include "ToolbarTestWindow.h"
#include "foundation/util/GlobalMethodsTesting.h"
#include "windows/toolbar/ButtonInterfaceTVX.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using windows::FrameworkToolbarTVX;

class Receiver : public windows::ButtonInterfaceTVX
{
public:
    void ButtonPressed(const QString& identifier) override { presses.append(identifier); }
    void DropDownMenuAction(QAction* item, QAction* chosen) override
    {
        choices.append(std::pair(item, chosen));
    }

    QStringList presses;
    QList<std::pair<QAction*, QAction*>> choices;
};

class FrameworkToolbarTVXTest : public ToolbarTest
{
protected:
    void SetUp() override
    {
        ToolbarTest::SetUp();
        framework = new FrameworkToolbarTVX;
        window->addToolBar(framework);
        framework->ButtonInterface = &receiver;
    }
    void TearDown() override { foundation::GlobalMethods::testing::useRealSystemVersion(); }

    QAction* add(const CrossToolbarItemPtr& item)
    {
        framework->AddItemTVX(toolbar, *item);
        // This finds the new button only because additions go to the end, and last() needs a list
        // that is not empty.
        return framework->actions().last();
    }

    static qint32 styleOf(const QAction* button)
    {
        return button->property(FrameworkToolbarTVX::kStyleProperty).toInt();
    }

    Receiver receiver;
    FrameworkToolbarTVX* framework = nullptr; // owned by the window
};

TEST_F(FrameworkToolbarTVXTest, AButtonCarriesTheDescriptionsValues)
{
    const CrossToolbarItemPtr item =
        button("btnSave", "Save & Load", CrossToolbarItemTVX::StylePushButton, false);
    item->Tag = 42;

    const QAction* made = add(item);

    EXPECT_EQ(made->objectName(), "btnSave");
    // Qt reads a single ampersand in an action's text as a shortcut marker, so a literal one has
    // to be doubled.
    EXPECT_EQ(made->text(), "Save && Load");
    EXPECT_EQ(made->data(), QVariant(42));
    EXPECT_FALSE(made->isEnabled());
    EXPECT_FALSE(made->icon().isNull());
    EXPECT_EQ(add(button("btnPlain", "Plain"))->text(), "Plain");
}

// The style is settled when the item is added. On 0x1068 a toggle falls back to a push button and
// its Pushed flag is dropped; on 0x1070 it stays a toggle and Pushed decides the checked state. A
// separator survives on 0x1068 but becomes a space on 0x1070, while style 6 passes through as it
// is.
TEST_F(FrameworkToolbarTVXTest, TheStyleDependsOnTheSystem)
{
    struct Case
    {
        qint32 systemVersion;
        qint32 descriptionStyle;
        bool pushed;
        qint32 expectedStyle;
        bool expectedChecked;
    };
    const qint32 push = CrossToolbarItemTVX::StylePushButton;
    const qint32 toggle = CrossToolbarItemTVX::StyleToggleButton;
    const qint32 separator = CrossToolbarItemTVX::StyleSeparator;
    const qint32 space = CrossToolbarItemTVX::StyleSpace;
    for (const Case& c :
         {Case{0x1068, toggle, true, push, false}, Case{0x1070, toggle, true, toggle, true},
          Case{0x1070, toggle, false, toggle, false}, Case{0x1068, separator, false, separator, false},
          Case{0x1070, separator, false, space, false}, Case{0x1070, 6, false, 6, false}}) {
        foundation::GlobalMethods::testing::setSystemVersion(c.systemVersion);
        const CrossToolbarItemPtr item = button("btnX", "X", c.descriptionStyle);
        item->Pushed = c.pushed;

        const QAction* made = add(item);

        EXPECT_EQ(styleOf(made), c.expectedStyle)
            << "style " << c.descriptionStyle << " on " << c.systemVersion;
        EXPECT_EQ(made->isChecked(), c.expectedChecked) << "style " << c.descriptionStyle;
    }
}

TEST_F(FrameworkToolbarTVXTest, TheButtonsPictureFollowsTheWindowsScale)
{
    // The scale depends on the screen the test runs on, so the expected size is derived from it: a
    // ratio of 1.0 means 16 pixels, while 1.5 already counts as double and means 32.
    const bool doubleScale = window->devicePixelRatioF() > 1.0;

    const QAction* made = add(button("btnX", "X"));

    // The icon holds the one picture chosen, measured in pixels.
    EXPECT_EQ(made->icon().availableSizes(), QList<QSize>{doubleScale ? QSize(32, 32) : QSize(16, 16)});
}

TEST_F(FrameworkToolbarTVXTest, PressesAndMenuChoicesReachTheReceiverUnchanged)
{
    QAction* save = add(button("btnSave", "Save"));
    QAction* exportButton = add(button("btnExport", "Export", CrossToolbarItemTVX::StyleDropDown));
    // The entry joins the menu after the button was made, so the toolbar cannot rely on the
    // entries known at creation.
    QAction* asXml = exportButton->menu()->addAction("As XML");

    save->trigger();
    exportButton->trigger();
    asXml->trigger();

    EXPECT_EQ(receiver.presses, (QStringList{"btnSave", "btnExport"}));
    ASSERT_EQ(receiver.choices.size(), 1);
    EXPECT_EQ(receiver.choices[0].first, exportButton);
    EXPECT_EQ(receiver.choices[0].second, asXml);
}

TEST_F(FrameworkToolbarTVXTest, WithoutAReceiverPressesGoNowhere)
{
    // Cleared before add(), so the button is both made and triggered without a receiver.
    framework->ButtonInterface = nullptr;
    QAction* exportButton = add(button("btnExport", "Export", CrossToolbarItemTVX::StyleDropDown));
    QAction* asXml = exportButton->menu()->addAction("As XML");

    exportButton->trigger();
    asXml->trigger();

    EXPECT_TRUE(receiver.presses.isEmpty());
    EXPECT_TRUE(receiver.choices.isEmpty());
}

TEST_F(FrameworkToolbarTVXTest, AMenuChoiceReachesTheWindowThroughTheWindowToolbar)
{
    const CrossToolbarItemPtr exportItem = button("btnExport", "Export", CrossToolbarItemTVX::StyleDropDown);
    toolbar->CreateToolbar(nullptr, kEditorToolbar, true, true, 1, 1, true, {exportItem});
    // The two are linked both ways here: the framework toolbar reports a choice to the control,
    // which finds the description behind the button and passes that on to the window. The control
    // must already know exportItem for this, hence CreateToolbar comes first.
    toolbar->xWinToolbar = framework;
    framework->ButtonInterface = toolbar;
    QAction* exportButton = add(exportItem);

    exportButton->menu()->addAction("As Text")->trigger();

    EXPECT_EQ(chosenFrom, QList<CrossToolbarItemPtr>{exportItem});
    EXPECT_EQ(chosenTexts, QStringList{"As Text"});
}

} // namespace
} // namespace krax::test
