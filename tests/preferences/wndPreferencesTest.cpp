/*
 * Drives the Preferences window as its users do: opened by the menu command, switched by toolbar
 * presses, closed with its state stored for the next one. A press sets title and mark at once,
 * shows the blank page while the window resizes, and shows the new pane when the resize lands.
 * Tests therefore call SmoothWindowResize::Finish before they look at a pane. The preferences
 * file, the installed window maker and the resize duration are shared by all windows, so the
 * fixture sets them up and restores them around each test.
 */
#include "preferences/wndPreferences.h"

#include "PreferencesTestSupport.h"
#include "app/CoreApplicationWindows.h"
#include "app/PreferencesWindowServices.h"
#include "platform/SmoothWindowResize.h"
#include "preferences/PreferencesWindowMaker.h"
#include "preferences/ccDebugSettings.h"
#include "preferences/ccSoftwareUpdate.h"
#include "windows/toolbar/CrossToolbarTVX.h"
#include "windows/toolbar/NSToolbarItemTVX.h"
#include "windows/toolbar/NSToolbarTVX.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>

#include <optional>

namespace CoreApplication = krax::app::CoreApplication;
namespace CorePreferences = krax::foundation::CorePreferences;
namespace SmoothWindowResize = krax::platform::SmoothWindowResize;
using krax::platform::PlistValue;
using krax::preferences::wndPreferences;

namespace {

// Gives each test a window maker and a resize that does not end by itself. TearDown undoes this in
// reverse, with the windows going first because they still need the rest.
class wndPreferencesTest : public krax::test::PreferencesFileTest
{
protected:
    void SetUp() override
    {
        PreferencesFileTest::SetUp();
        krax::app::PreferencesWindowServices::Install(&m_maker);
        // Long enough that a resize is still under way until the test lands it.
        m_duration = SmoothWindowResize::Duration();
        SmoothWindowResize::SetDuration(60 * 60 * 1000);
    }
    void TearDown() override
    {
        // Most tests leave their window open and rely on this loop to close it.
        for (krax::app::PreferencesWindowBase* window : CoreApplication::OpenPreferencesWindows())
            window->close();
        // Closed windows are deleted by a deferred event, and no event loop runs here to deliver
        // it. Sending it now destroys them before the maker and the preferences file are taken
        // away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SmoothWindowResize::SetDuration(m_duration);
        krax::app::PreferencesWindowServices::Install(nullptr);
        PreferencesFileTest::TearDown();
    }

    // The Preferences window as the menu command opens it.
    static wndPreferences& open()
    {
        // Makes a window if none is open and otherwise brings back the open one, which is why
        // exactly one is expected. The reference is good until the window is closed.
        CoreApplication::ShowPreferencesWindow(false);
        const auto windows = CoreApplication::OpenPreferencesWindows();
        EXPECT_EQ(windows.size(), 1);
        return *qobject_cast<wndPreferences*>(windows.first());
    }
    // Stores the window's state and destroys it; the reference passed in must not be used
    // afterwards.
    static void close(wndPreferences& window)
    {
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Replaces the whole stored state, and counts only for a window opened after it.
    static void storeWindowState(const PlistValue& entries) { storeBefore("WindowPreferences", entries); }

    // In toolbar order, which is also pane order, so a pane's number serves as an index into this
    // list.
    static QStringList toolbarItems(const wndPreferences& window)
    {
        QStringList identifiers;
        for (const auto* item : window.xToolbar()->xMacToolbar()->xItems())
            identifiers << item->itemIdentifier();
        return identifiers;
    }
    static QString selectedItem(const wndPreferences& window)
    {
        return window.xToolbar()->xMacToolbar()->selectedItemIdentifier();
    }
    // The height the window gives its page panel: its own less the toolbar's.
    static int paneHeight(const wndPreferences& window)
    {
        const QToolBar* bar = window.xToolbar()->xMacToolbar()->qtToolBar();
        return window.Height() - (bar->isHidden() ? 0 : bar->sizeHint().height());
    }
    // What a window shows, in one line for comparing.
    static QString shown(const wndPreferences& window)
    {
        // The size stands last because it changes during a resize; a window under way can then be
        // compared by the start of the line alone.
        return QStringLiteral("page %1 \"%2\" %3 %4x%5")
            .arg(window.panMain()->currentIndex())
            .arg(window.windowTitle(), selectedItem(window))
            .arg(window.Width())
            .arg(paneHeight(window));
    }
    // The pane a new window opens on, by the number a closed one left.
    static PlistValue lastPanel(qint32 pane)
    {
        // Holds no other key, so the toolbar settings of the window fall back to their defaults.
        PlistValue entries = PlistValue::dictionary();
        entries.setEntry("LastPanel", PlistValue::integer(pane));
        return entries;
    }

    QString generalShown() const { return "page 0 \"General\" btnGeneral 481x51"; }

private:
    // A member, so that it outlives its installation, which ends in TearDown.
    krax::preferences::PreferencesWindowMaker m_maker;
    // The duration found in SetUp, put back in TearDown because it applies to every window.
    int m_duration = 0;
};

} // namespace

TEST_F(wndPreferencesTest, WithNothingStoredItOpensOnGeneralAndTheMenuCommandBringsTheSameWindowBack)
{
    wndPreferences& window = open();
    EXPECT_EQ(shown(window), generalShown());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.IncludeInWindowMenu());
    EXPECT_FALSE(window.ResizeableTVX());
    // The values used when nothing is stored; the test of closing stores 2 for both to tell a
    // stored value from these.
    EXPECT_EQ(window.xToolbar()->ViewMode(), 1);
    EXPECT_EQ(window.xToolbar()->ViewSize(), 1);
    EXPECT_FALSE(window.xToolbar()->IsCustomizable());
    EXPECT_EQ(window.lblNoPrefs()->text(), "There are no additional options to configure.");

    // Leaves General first: a newly made window would open on page 0 as nothing is stored yet, so
    // page 1 below shows that the old window kept its pane.
    window.xToolbar()->ButtonPressed("btnSoftwareUpdate");
    SmoothWindowResize::Finish(window);
    EXPECT_EQ(&open(), &window);
    EXPECT_EQ(window.panMain()->currentIndex(), 1);
}

TEST_F(wndPreferencesTest, TheDebugPaneIsOfferedOnlyWhenDebuggingModeWasOnAsTheWindowWasMade)
{
    for (const bool debugging : {false, true}) {
        SCOPED_TRACE(debugging);
        // Has to precede open(), since the toolbar's items are settled while the window is made.
        setDebugging(debugging);
        wndPreferences& window = open();
        QStringList expected{"btnGeneral", "btnSoftwareUpdate"};
        if (debugging)
            expected << "btnDebug";
        EXPECT_EQ(toolbarItems(window), expected);

        // Switching the mode in the open window changes its toolbar not.
        window.ccDebugSettings1()->chkShowDebugMenu()->click();
        EXPECT_EQ(CorePreferences::GetPrefsBoolValue("ShowDebugMenu"), !debugging);
        EXPECT_EQ(toolbarItems(window), expected);
        // Without this the next round would get the same window back, with the toolbar of the
        // first mode.
        close(window);
    }
}

TEST_F(wndPreferencesTest, ToolbarPressesSwitchPanesThroughTheBlankPageWhileTheWindowResizes)
{
    // Needed for the second step, which presses the Debug item.
    setDebugging(true);
    wndPreferences& window = open();
    struct Step
    {
        const char* item;
        QString during;
        QString after;
    };
    // Page 3 is the blank page. The pane heights go from 51 to 215, 441 and back to 51 at an
    // unchanged width of 481, so each step has a real resize to do.
    const QList<Step> steps{
        {"btnSoftwareUpdate", "page 3 \"Software Update\" btnSoftwareUpdate",
         "page 1 \"Software Update\" btnSoftwareUpdate 481x215"},
        {"btnDebug", "page 3 \"Debug\" btnDebug", "page 2 \"Debug\" btnDebug 481x441"},
        {"btnGeneral", "page 3 \"General\" btnGeneral", generalShown()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        window.xToolbar()->ButtonPressed(step.item);
        EXPECT_TRUE(SmoothWindowResize::IsResizing(window));
        // Only the start is compared, since the size at this moment depends on how far the resize
        // has got.
        EXPECT_TRUE(shown(window).startsWith(step.during)) << shown(window).toStdString();
        SmoothWindowResize::Finish(window);
        EXPECT_EQ(shown(window), step.after);

        // The pane shown again: title and mark set again, no resize.
        window.xToolbar()->ButtonPressed(step.item);
        EXPECT_FALSE(SmoothWindowResize::IsResizing(window));
        EXPECT_EQ(shown(window), step.after);
    }
}

TEST_F(wndPreferencesTest, ANewWindowOpensOnThePaneTheLastOneWasClosedOn)
{
    struct Case
    {
        // No value means that the state is stored without a LastPanel entry.
        std::optional<qint32> stored;
        bool debugging;
        qint32 pane;
    };
    // With the Debug pane on offer, numbers beyond the panes are drawn to the nearest one: 7 gives
    // 2 and -1 gives 0. Without it, 7 gives 0 and not 1, the last pane on offer, because it ends
    // up as the Debug pane and is then sent to General like a stored 2.
    const QList<Case> cases{
        {std::nullopt, true, 0},
        {1, false, 1},
        {2, true, 2},
        {7, true, 2},
        {-1, true, 0},
        // Without its toolbar item the Debug pane could not be reached again.
        {2, false, 0},
        {7, false, 0},
    };
    for (const Case& c : cases) {
        // The -99 is only a label in failure messages for the case with nothing stored.
        SCOPED_TRACE(testing::Message() << c.stored.value_or(-99) << (c.debugging ? " debugging" : ""));
        setDebugging(c.debugging);
        // The empty dictionary is stored too, to wipe out the pane that closing the previous
        // round's window may have left.
        storeWindowState(c.stored ? lastPanel(*c.stored) : PlistValue::dictionary());
        wndPreferences& window = open();
        EXPECT_EQ(window.panMain()->currentIndex(), c.pane);
        // The mark must agree with the page, or the toolbar would point at another pane than the
        // one restored.
        EXPECT_EQ(selectedItem(window), toolbarItems(window).value(c.pane));
        close(window);
    }
}

TEST_F(wndPreferencesTest, ClosingStoresOnlyTheWindowsStateWithThePaneShownLast)
{
    // Each value differs from what a new window has by itself, so a setting that is not read shows
    // up below.
    storeWindowState([] {
        PlistValue entries = PlistValue::dictionary();
        entries.setEntry("ToolbarViewMode", PlistValue::integer(2));
        entries.setEntry("ToolbarViewSize", PlistValue::integer(2));
        entries.setEntry("ToolbarVisible", PlistValue::boolean(false));
        return entries;
    }());
    wndPreferences& window = open();
    EXPECT_EQ(window.xToolbar()->ViewMode(), 2);
    EXPECT_EQ(window.xToolbar()->ViewSize(), 2);
    // The stored false is not followed: the toolbar is the way to the other panes, so it stays
    // visible, and closing writes true back.
    EXPECT_TRUE(window.xToolbar()->Visible());
    window.xToolbar()->ButtonPressed("btnSoftwareUpdate");
    SmoothWindowResize::Finish(window);

    // Taken after the pane switch and right before closing, so a difference can only come from the
    // closing itself.
    PlistValue before = PlistValue::fromBytes(fileBytes());
    close(window);
    PlistValue after = PlistValue::fromBytes(fileBytes());
    const PlistValue state = after.entry("WindowPreferences");
    EXPECT_EQ(state.entry("LastPanel").toInteger(), 1);
    EXPECT_EQ(state.entry("ToolbarViewMode").toInteger(), 2);
    EXPECT_EQ(state.entry("ToolbarViewSize").toInteger(), 2);
    EXPECT_TRUE(state.entry("ToolbarVisible").toBool());
    EXPECT_EQ(state.entry("Width").toString(), "481");
    // The state was meant to change and was checked above; with it removed from both sides, the
    // remaining preferences must match exactly.
    before.removeEntry("WindowPreferences");
    after.removeEntry("WindowPreferences");
    EXPECT_EQ(after.toXml(), before.toXml()) << "closing wrote more than the window's state";

    // Closed on General, no pane is stored and the next window opens there.
    wndPreferences& next = open();
    EXPECT_EQ(next.panMain()->currentIndex(), 1);
    next.xToolbar()->ButtonPressed("btnGeneral");
    SmoothWindowResize::Finish(next);
    close(next);
    // The first closing left a 1 here, so the entry has to be removed and not merely left
    // unwritten, or the next window would open on Software Update.
    EXPECT_FALSE(onDisk("WindowPreferences").hasEntry("LastPanel"));
    EXPECT_EQ(shown(open()), generalShown());
}

TEST_F(wndPreferencesTest, AWindowClosedWhileResizingStoresThePaneItWasGoingTo)
{
    wndPreferences& window = open();
    // QPointer turns null when its object is destroyed, which lets the test ask about the window
    // after the reference has become invalid.
    const QPointer<wndPreferences> guard(&window);
    window.xToolbar()->ButtonPressed("btnSoftwareUpdate");
    // Makes sure the switch is still under way. The current page is then the blank one, so the
    // number stored at closing cannot be taken from it and must come from the pane being opened.
    ASSERT_EQ(window.panMain()->currentIndex(), wndPreferences::PageBlank);
    close(window);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(onDisk("WindowPreferences").entry("LastPanel").toInteger(), 1);
}

TEST_F(wndPreferencesTest, TheUpdateCheckerReachesTheSoftwareUpdatePanelOfTheOpenWindow)
{
    wndPreferences& window = open();
    // Goes through the base class, as code that does not know the concrete window would; the
    // checks below then show that it reaches the very panel the window displays.
    for (krax::app::PreferencesWindowBase* preferences : CoreApplication::OpenPreferencesWindows())
        preferences->UpdateCheckPanel().ShowCheckStarted();
    EXPECT_EQ(window.ccSoftwareUpdate1()->lblLastThisCheck()->text(), "Checking...");
    EXPECT_FALSE(window.ccSoftwareUpdate1()->btnUpdateCheck()->isEnabled());
}

TEST_F(wndPreferencesTest, TheGeneralPaneShowsItsWholeLine)
{
    // With nothing stored the window opens on General, so this page is the current one when its
    // labels are measured.
    wndPreferences& window = open();
    krax::test::expectLabelsFit(*window.panMain()->widget(wndPreferences::PaneGeneral));
}
