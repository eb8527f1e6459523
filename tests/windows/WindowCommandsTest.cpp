/*
 * Tests how the standard menu items follow the state of a window and how their commands act on it.
 * StandardMenuItems supplies the items, runPass carries out the enabling for a given window, and
 * the tests then read the items' captions and states. HandleMenuAction takes a command by name and
 * tells whether it was handled. A changed window or toolbar is read from the items after a further
 * pass, so the order is change, pass, check.
 */
#include "ScriptedModalSeam.h"
#include "StandardMenuItems.h"
#include "WindowTestSupport.h"
#include "platform/MenuItems.h"
#include "windows/toolbar/CrossToolbarItemTVX.h"
#include "windows/toolbar/CrossToolbarTVX.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

namespace MenuItems = krax::platform::MenuItems;
using krax::test::RecordingWindow;
using krax::test::settle;
using krax::test::StandardMenuItems;
using krax::windows::CrossToolbarItemTVX;
using krax::windows::CrossToolbarTVX;

namespace {

// Builds a toolbar with one button on the window.
CrossToolbarTVX& addToolbar(QMainWindow& window, bool customizable, bool visible)
{
    // The window is the parent and owns the toolbar, so the returned reference holds no longer
    // than the window lives.
    auto* toolbar = new CrossToolbarTVX(&window);
    toolbar->CreateToolbar(
        nullptr, "test.R1", customizable, false, 1, 1, visible,
        {std::make_shared<CrossToolbarItemTVX>("btnSave", "Save", QVariant(), nullptr, 0, true, false)});
    return *toolbar;
}

} // namespace

TEST(WindowCommandsTest, TheWindowItemsAreEnabledOnlyForTheButtonsTheWindowHas)
{
    // The flags a window is made with, and the state expected for each of the three items, both
    // when it stands alone and when it is shown modally.
    struct Case
    {
        const char* window;
        Qt::WindowFlags flags;
        bool minimize, zoom, close;
    };
    // With CustomizeWindowHint, Qt gives the window the hinted parts alone, so leaving out one
    // button hint removes that button. A plain dialog has a close button but can be neither
    // minimized nor zoomed.
    const Case cases[] = {
        {"document window", {}, true, true, true},
        {"dialog", Qt::Dialog, false, false, true},
        {"no minimize button",
         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
             Qt::WindowCloseButtonHint,
         false, true, true},
        {"no zoom button",
         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint,
         true, false, true},
        {"no close button",
         Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint, true, true,
         false},
    };
    for (const Case& c : cases) {
        // Items and window are made anew for each case, so a state left by the case before cannot
        // pass for a result.
        StandardMenuItems items;
        RecordingWindow window(nullptr, c.flags);
        items.runPass(window);
        EXPECT_EQ(items.item("WindowMinimize")->isEnabled(), c.minimize) << c.window;
        EXPECT_EQ(items.item("WindowZoom")->isEnabled(), c.zoom) << c.window;
        EXPECT_EQ(items.item("FileClose")->isEnabled(), c.close) << c.window;
        EXPECT_EQ(items.item("WindowZoom")->text(), "WindowZoom") << "the caption is the menu bar's";

        // Shown modally the window keeps its frame, and so its commands.
        krax::test::ScriptedModalSeam modal;
        // Starts with the opposite of what is expected, so the checks after ShowModal fail if the
        // handler never runs.
        bool minimize = !c.minimize, zoom = !c.zoom, close = !c.close;
        // Runs while the window is up inside its dialog, and repeats the pass there. The results
        // are copied out because the window is closed before ShowModal returns.
        modal.dialogHandler = [&](QDialog& dialog) {
            items.runPass(window);
            minimize = items.item("WindowMinimize")->isEnabled();
            zoom = items.item("WindowZoom")->isEnabled();
            close = items.item("FileClose")->isEnabled();
            window.close();
            return dialog.result();
        };
        window.ShowModal();
        EXPECT_EQ(minimize, c.minimize) << c.window << " shown modally";
        EXPECT_EQ(zoom, c.zoom) << c.window << " shown modally";
        EXPECT_EQ(close, c.close) << c.window << " shown modally";
    }
}

// Each switch changes its own button: zoom stays enabled while the other two go, and bringing back
// the close box does not bring back the minimize box.
TEST(WindowCommandsTest, TheStyleSwitchesChangeTheButtonsTheEnablingSees)
{
    StandardMenuItems items;
    RecordingWindow window;
    // The window is shown first because Qt hides a visible window when its flags are set; the
    // switches have to leave it visible all the same.
    window.show();
    window.SetHasMinimizeBoxTVX(false);
    window.SetHasCloseBoxTVX(false);
    EXPECT_TRUE(window.isVisible()) << "a shown window stays shown while its buttons change";
    items.runPass(window);
    EXPECT_FALSE(items.item("WindowMinimize")->isEnabled());
    EXPECT_TRUE(items.item("WindowZoom")->isEnabled());
    EXPECT_FALSE(items.item("FileClose")->isEnabled());

    window.SetHasCloseBoxTVX(true);
    window.SetHasMaximizeBoxTVX(false);
    EXPECT_TRUE(window.HasCloseBoxTVX());
    EXPECT_FALSE(window.HasMaximizeBoxTVX());
    EXPECT_FALSE(window.HasMinimizeBoxTVX());
}

// While resizing is off the window keeps its 400 by 300. Switching it on again must restore both
// limits, 200 by 100 and 900 by 700, so they may not be lost in between.
TEST(WindowCommandsTest, ResizeabilityCanBeSwitchedOffAndBackWithoutLosingTheSizeLimits)
{
    RecordingWindow window;
    window.setMinimumSize(200, 100);
    window.setMaximumSize(900, 700);
    window.resize(400, 300);
    EXPECT_TRUE(window.ResizeableTVX());

    window.SetResizeableTVX(false);
    EXPECT_FALSE(window.ResizeableTVX());
    EXPECT_EQ(window.size(), QSize(400, 300));

    window.SetResizeableTVX(true);
    EXPECT_TRUE(window.ResizeableTVX());
    EXPECT_EQ(window.minimumSize(), QSize(200, 100));
    EXPECT_EQ(window.maximumSize(), QSize(900, 700));
}

// Without a toolbar the caption stays plain "Toolbar", with neither Show nor Hide before it, and
// both view items stay disabled.
TEST(WindowCommandsTest, AWindowWithoutToolbarLeavesTheViewItemsAlone)
{
    StandardMenuItems items;
    RecordingWindow window;
    items.runPass(window);
    EXPECT_FALSE(items.item("ViewHideShowToolbar")->isEnabled());
    EXPECT_EQ(items.item("ViewHideShowToolbar")->text(), "Toolbar");
    EXPECT_FALSE(items.item("ViewCustomizeToolbar")->isEnabled());
    EXPECT_EQ(window.take().filter("EnableMenuItems").size(), 1) << "the window's own enabling still runs";
}

TEST(WindowCommandsTest, TheToolbarItemFollowsTheToolbarsVisibility)
{
    StandardMenuItems items;
    RecordingWindow window;
    // Neither customizable nor visible: the first pass must offer to show the toolbar and must
    // hide the customizing item altogether, not just disable it.
    CrossToolbarTVX& toolbar = addToolbar(window, false, false);
    window.show();

    items.runPass(window);
    EXPECT_EQ(items.item("ViewHideShowToolbar")->text(), "Show Toolbar");
    EXPECT_TRUE(items.item("ViewHideShowToolbar")->isEnabled());
    EXPECT_FALSE(items.item("ViewCustomizeToolbar")->isEnabled()) << "the toolbar is not customisable";
    EXPECT_FALSE(items.item("ViewCustomizeToolbar")->isVisible());

    // The command changes the toolbar itself; the caption is read after another pass.
    EXPECT_TRUE(window.HandleMenuAction("ViewHideShowToolbar"));
    EXPECT_TRUE(toolbar.Visible());
    items.runPass(window);
    EXPECT_EQ(items.item("ViewHideShowToolbar")->text(), "Hide Toolbar");
}

TEST(WindowCommandsTest, ACustomisableToolbarShowsAndEnablesItsItemAndTheWindowsOwnEnablingComesLast)
{
    StandardMenuItems items;
    RecordingWindow window;
    addToolbar(window, true, true);
    // The window's own enabling may override what the base class did.
    struct Overrider : RecordingWindow
    {
        // Replaces the recording version and uses the found item directly, so a pass on this
        // window needs FileClose to be registered.
        void EnableMenuItems() override { MenuItems::Find("FileClose")->setEnabled(false); }
    } overrider;

    items.runPass(window);
    EXPECT_TRUE(items.item("ViewCustomizeToolbar")->isVisible());
    EXPECT_TRUE(items.item("ViewCustomizeToolbar")->isEnabled());

    // This window has a close button, so the base class's enabling would leave FileClose enabled.
    // Finding it disabled shows that the override ran afterwards.
    items.runPass(overrider);
    EXPECT_FALSE(items.item("FileClose")->isEnabled());
}

// The registry is emptied and the pass is called on the window directly, without
// StandardMenuItems. The customizable, visible toolbar makes the pass deal with the view items
// too, and the window's own enabling must still be reached once.
TEST(WindowCommandsTest, AMenuBarWithoutTheItemsIsNoFault)
{
    MenuItems::Clear();
    RecordingWindow window;
    addToolbar(window, true, true);
    window.HandleEnableMenuItems();
    EXPECT_EQ(window.take().filter("EnableMenuItems").size(), 1);
}

// The result says whether the command is a standard one, not whether it had an effect: a toolbar
// command without a toolbar and a refused close both return true.
TEST(WindowCommandsTest, EachCommandCountsAsHandledAndActsOnItsWindow)
{
    krax::test::ScriptedModalSeam modal;
    RecordingWindow window;
    window.show();
    settle();

    EXPECT_TRUE(window.HandleMenuAction("ViewHideShowToolbar")) << "no toolbar: nothing done, still handled";
    EXPECT_TRUE(window.HandleMenuAction("ViewCustomizeToolbar"));
    EXPECT_FALSE(window.HandleMenuAction("FileSave")) << "not a standard command";

    EXPECT_TRUE(window.HandleMenuAction("WindowMinimize"));
    EXPECT_TRUE(window.IsMinimizedTVX());

    // With the close refused the window stays open; once the refusal is lifted, the same command
    // closes it.
    window.cancelClose = true;
    EXPECT_TRUE(window.HandleMenuAction("FileClose"));
    EXPECT_FALSE(window.ClosedForSureTVX());
    window.cancelClose = false;
    EXPECT_TRUE(window.HandleMenuAction("FileClose"));
    EXPECT_TRUE(window.ClosedForSureTVX());
}
