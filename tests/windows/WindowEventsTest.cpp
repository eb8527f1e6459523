/*
 * Tests the life of a window from opening to closing, alone, in a modal dialog and as a sheet.
 * RecordingWindow notes its events as text, and take returns and empties that list, so each step
 * is compared with its own events. A window opens once, on being shown or at the next pass of the
 * event loop. Closing first asks CancelClose; after an accepted close the window leaves the
 * registry and cannot be shown again. For modal windows a ScriptedModalSeam handler plays the user
 * while the dialog is up, and has to close the window itself.
 */
#include "ScriptedModalSeam.h"
#include "WindowTestSupport.h"
#include "platform/WindowRegistry.h"
#include "windows/ModalWindowHost.h"
#include "windows/TimerWindowResizeRefresh.h"
#include "windows/TimerWindowResizeWait.h"

#include <QDialog>
#include <QResizeEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using krax::test::pumpUntil;
using krax::test::RecordingWindow;
using krax::test::ScriptedModalSeam;
using krax::test::settle;
using krax::test::showActive;
using krax::windows::ModalWindowHost;

// Follows one window through opening, a resize, a change of activation and closing. Between the
// steps take empties the list, so an event arriving late or twice shows up in the next comparison.
TEST(WindowEventsTest, OpenActivateResizeAndCloseArriveInOrderWithTheBaseClassWorkDoneFirst)
{
    RecordingWindow window;
    window.resize(300, 200);
    ASSERT_TRUE(showActive(window));
    settle();
    const QStringList opening = window.take();
    // Has to stop the test here, since first and last may not be called on an empty list.
    ASSERT_FALSE(opening.isEmpty());
    EXPECT_EQ(opening.first(), "Open") << "a window opens before it is first shown";
    EXPECT_EQ(opening.count("Open"), 1);
    EXPECT_EQ(opening.last(), "Activate(active=1)") << opening.join(", ").toStdString();

    // The window hears of the resize first; the refresh timer is restarted
    // after it, for one shot.
    auto* refresh = window.ResizeRefreshTimer();
    // Opening may have left the timer running and a record behind. Both are cleared so that what
    // follows comes from the resize below.
    refresh->stop();
    window.refreshRunningAtResized.clear();
    int shots = 0;
    QObject::connect(refresh, &QTimer::timeout, refresh, [&shots] { ++shots; });
    window.resize(320, 220);
    // Waits for the first shot; settle then gives a wrongly repeated one the time to be counted
    // before shots is compared with 1.
    ASSERT_TRUE(pumpUntil([&shots] { return shots > 0; }));
    settle();
    EXPECT_EQ(window.take(), QStringList{"Resized"});
    // The window noted in its Resized event whether the timer was running. False shows that the
    // restart comes after the event.
    EXPECT_EQ(window.refreshRunningAtResized, QList<bool>{false});
    EXPECT_TRUE(refresh->isSingleShot());
    EXPECT_EQ(refresh->interval(), 1);
    EXPECT_EQ(shots, 1);

    // Another window takes the activation away.
    RecordingWindow other;
    ASSERT_TRUE(showActive(other));
    EXPECT_EQ(window.take(), QStringList{"Deactivate(active=0)"});
    ASSERT_TRUE(showActive(window));
    EXPECT_EQ(window.take(), QStringList{"Activate(active=1)"});

    window.close();
    settle();
    EXPECT_EQ(window.take(), (QStringList{"CancelClose", "Close(closed=1)"}))
        << "nothing of the closed window's deactivation reaches its subclass";
    EXPECT_TRUE(window.ClosedForSureTVX());
}

// A new window has no events yet, which leaves time to add controls before it opens. Showing it
// after it has opened must not open it a second time.
TEST(WindowEventsTest, AWindowThatIsNotShownOpensAtTheNextPassOfTheEventLoop)
{
    RecordingWindow window;
    EXPECT_TRUE(window.events.isEmpty()) << "the maker places its controls first";
    settle();
    EXPECT_EQ(window.take(), QStringList{"Open"});
    window.show();
    settle();
    EXPECT_FALSE(window.events.contains("Open")) << "a window opens once";
}

TEST(WindowEventsTest, ClosingStopsAndDetachesBothTimersAndAResizeAfterwardsStillFindsThem)
{
    RecordingWindow window;
    window.show();
    // Starts the wait timer, so that there is a running timer for the close to stop.
    window.PositionWindowStrTVX("", "", "", "");
    ASSERT_TRUE(window.ResizeWaitTimer()->isActive());

    window.close();
    EXPECT_FALSE(window.ResizeWaitTimer()->isActive());
    EXPECT_FALSE(window.ResizeRefreshTimer()->isActive());
    // The timers outlive the close but no longer point to the window, so a later shot cannot reach
    // it through them.
    EXPECT_EQ(window.ResizeWaitTimer()->wParent, nullptr);
    EXPECT_EQ(window.ResizeRefreshTimer()->wParent, nullptr);

    // The event is sent by hand because the window is no longer shown. sendEvent delivers it
    // before returning, so the timer can be checked at once.
    QResizeEvent resize(QSize(250, 150), window.size());
    QCoreApplication::sendEvent(&window, &resize);
    EXPECT_TRUE(window.ResizeRefreshTimer()->isActive()) << "the existing timer is restarted";
}

// A refused close must change nothing: the window stays visible and registered and its timer runs
// on. A later close that is not refused must still succeed.
TEST(WindowEventsTest, ACancelledCloseLeavesEverythingAsItWas)
{
    RecordingWindow window;
    window.cancelClose = true;
    window.show();
    settle();
    window.take();
    window.PositionWindowStrTVX("", "", "", "");

    window.close();
    EXPECT_EQ(window.take(), QStringList{"CancelClose"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.ClosedForSureTVX());
    EXPECT_TRUE(window.ResizeWaitTimer()->isActive()) << "the timers keep running";
    EXPECT_TRUE(krax::platform::WindowRegistry::instance().contains(&window));

    window.cancelClose = false;
    window.close();
    EXPECT_TRUE(window.ClosedForSureTVX());
}

// RequestClose hands its argument to CancelClose and returns whether the window could close. The
// three attempts record true, false, false: the quitting flag of the refused first attempt must
// not stick to the user's own close that follows.
TEST(WindowEventsTest, TheQuitSequenceTellsCancelCloseThatTheProgramIsQuitting)
{
    RecordingWindow window;
    window.show();
    window.cancelClose = true;
    EXPECT_FALSE(window.RequestClose(true));
    window.close(); // the user's own close afterwards
    window.cancelClose = false;
    EXPECT_TRUE(window.RequestClose(false));
    EXPECT_EQ(window.quittingFlags, (QList<bool>{true, false, false}));
}

TEST(WindowEventsTest, AClosedWindowIsNotAskedOrClosedAgain)
{
    RecordingWindow window;
    window.show();
    settle();
    window.close();
    window.take();

    // A closed window does not stand in the way of quitting, so the answer is true, and it is
    // given without asking CancelClose again.
    EXPECT_TRUE(window.RequestClose(true));
    EXPECT_TRUE(window.events.isEmpty()) << window.events.join(", ").toStdString();

    // Nor shown again, alone, modally or as a sheet.
    krax::test::ScriptedModalSeam modal;
    RecordingWindow parent;
    parent.show();
    // A visible floating window reveals whether a sheet hides floaters before finding that its
    // window is already closed; in that case no sheet would be left to show them again.
    RecordingWindow palette(nullptr, Qt::Tool);
    palette.show();
    window.show();
    window.Show(true);
    window.ShowModal();
    window.ShowModalWithin(parent);
    window.ShowWithin(parent);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(palette.isVisible()) << "a floating window was hidden for a sheet that never came";
    EXPECT_FALSE(window.HasHiddenFloaters());
    EXPECT_FALSE(krax::platform::WindowRegistry::instance().contains(&window));
    EXPECT_TRUE(modal.dialogClasses.isEmpty());
}

// Zoom works as a switch: it restores a maximized window and maximizes one that is not.
TEST(WindowEventsTest, MaximizeAndRestoreKeepTheMaximizedFlag)
{
    RecordingWindow window;
    window.show();
    settle();
    window.take();

    window.MaximizeTVX();
    EXPECT_TRUE(window.IsMaximizedTVX());
    window.WindowZoomAction();
    EXPECT_FALSE(window.IsMaximizedTVX());
    EXPECT_EQ(window.take(), (QStringList{"Maximize(maximized=1)", "Restore(maximized=0)"}));

    window.WindowZoomAction();
    EXPECT_TRUE(window.IsMaximizedTVX()) << "Zoom on a window that is not maximized maximizes it";

    // Back from the dock into the maximized state: the window is still maximized.
    window.take();
    window.MinimizeTVX();
    EXPECT_TRUE(window.IsMinimizedTVX());
    // Goes from minimized straight to maximized. Leaving the minimized state must not be taken for
    // a restore, which would clear the maximized flag.
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(window.IsMaximizedTVX());
    EXPECT_FALSE(window.events.contains("Restore(maximized=0)"));
}

// --- Modal presentation ---

TEST(WindowEventsTest, AModalWindowRunsInADialogThroughTheSeamAndComesBackClosed)
{
    ScriptedModalSeam modal;
    RecordingWindow window;
    window.setWindowTitle("Setup");
    window.resize(360, 240);
    bool hostedWhileRunning = false;
    modal.dialogHandler = [&](QDialog& dialog) {
        auto* host = qobject_cast<ModalWindowHost*>(&dialog);
        // Has to be evaluated while the dialog is up, since ShowModal takes the window out of its
        // host before returning. A dialog of another class makes host null, and the comparison
        // then stops at false.
        hostedWhileRunning = host && host->HostedWindow() == &window && window.parentWidget() == &dialog &&
                             dialog.windowTitle() == "Setup" &&
                             dialog.windowModality() == Qt::ApplicationModal;
        window.close();
        return int(QDialog::Accepted);
    };

    window.ShowModal();

    EXPECT_TRUE(hostedWhileRunning);
    EXPECT_EQ(modal.dialogClasses, QStringList{"krax::windows::ModalWindowHost"});
    EXPECT_TRUE(window.ClosedForSureTVX());
    // The window was a child of the dialog while it ran. Afterwards it must have no parent, or it
    // would be destroyed together with the dialog.
    EXPECT_TRUE(window.isWindow()) << "the window is given back as a window of its own";
    EXPECT_EQ(window.parentWidget(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(360, 240));
}

// Escape and the close box both lead to the window's CancelClose, hence a count of two: the first
// is refused and the dialog stays, the second is accepted and the window closes.
TEST(WindowEventsTest, ClosingTheModalDialogAsksTheWindowWhichMayRefuse)
{
    ScriptedModalSeam modal;
    RecordingWindow window;
    window.cancelClose = true;
    bool stillRunningAfterRefusal = false;
    modal.dialogHandler = [&](QDialog& dialog) {
        // The handler shows the dialog itself, so that its visibility after the refused reject
        // tells whether it is still running.
        dialog.show();
        dialog.reject(); // Escape
        stillRunningAfterRefusal = dialog.isVisible();
        window.cancelClose = false;
        dialog.close(); // the close box
        return dialog.result();
    };

    window.ShowModal();

    EXPECT_TRUE(stillRunningAfterRefusal);
    EXPECT_EQ(window.events.count("CancelClose"), 2);
    EXPECT_TRUE(window.ClosedForSureTVX());
}

// Five floating windows take different paths while the sheet is up. The sheet may show again just
// those it hid itself that still exist and have not been closed.
TEST(WindowEventsTest, ASheetHidesTheShownFloatingWindowsAndItsCloseShowsAgainThoseStillOpen)
{
    ScriptedModalSeam modal;
    RecordingWindow parent;
    parent.show();
    // These two are held by pointer; the second can thus be destroyed while the sheet still
    // remembers having hidden it, and the sheet's close must not touch it.
    auto closedMeanwhile = std::make_unique<RecordingWindow>(nullptr, Qt::Tool);
    auto destroyedMeanwhile = std::make_unique<RecordingWindow>(nullptr, Qt::Tool);
    RecordingWindow palette(nullptr, Qt::Tool);
    RecordingWindow hiddenPalette(nullptr, Qt::Tool);
    RecordingWindow shownAgainMeanwhile(nullptr, Qt::Tool);
    for (QWidget* floater : std::initializer_list<QWidget*>{closedMeanwhile.get(), destroyedMeanwhile.get(),
                                                            &palette, &hiddenPalette, &shownAgainMeanwhile})
        floater->show();
    hiddenPalette.hide();
    settle();

    RecordingWindow sheet;
    bool floatersHiddenWhileUp = false;
    modal.dialogHandler = [&](QDialog& dialog) {
        floatersHiddenWhileUp = !palette.isVisible() && !closedMeanwhile->isVisible() &&
                                !destroyedMeanwhile->isVisible() && parent.isVisible() &&
                                dialog.windowModality() == Qt::WindowModal &&
                                dialog.parentWidget() == &parent;
        // One floater is closed, one destroyed and one shown again before the sheet closes, so its
        // list of hidden windows no longer matches their state.
        closedMeanwhile->close();
        destroyedMeanwhile.reset();
        shownAgainMeanwhile.show();
        sheet.close();
        return int(QDialog::Accepted);
    };

    sheet.ShowModalWithin(parent);

    EXPECT_TRUE(floatersHiddenWhileUp);
    // Still true after the close: it tells that the sheet did hide floaters, not that they are
    // hidden now.
    EXPECT_TRUE(sheet.HasHiddenFloaters());
    EXPECT_TRUE(palette.isVisible()) << "hidden by the sheet, shown again at its close";
    EXPECT_TRUE(shownAgainMeanwhile.isVisible());
    EXPECT_FALSE(closedMeanwhile->isVisible()) << "a floating window closed meanwhile stays closed";
    EXPECT_FALSE(hiddenPalette.isVisible()) << "one that was hidden before was not the sheet's to hide";
}

// Hiding the floaters is the default: the second sheet sets nothing and hides the palette, while
// the first has to switch it off. Closing the second shows the palette again.
TEST(WindowEventsTest, ShowWithinHidesFloatersOnlyWhenAskedAndMakesTheWindowModalToItsParent)
{
    RecordingWindow parent;
    parent.show();
    RecordingWindow palette(nullptr, Qt::Tool);
    palette.show();
    settle();

    RecordingWindow keepsFloaters;
    keepsFloaters.SetHideFloatersWhenShowWithin(false);
    keepsFloaters.ShowWithin(parent);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_FALSE(keepsFloaters.HasHiddenFloaters());
    EXPECT_TRUE(keepsFloaters.isVisible());
    EXPECT_EQ(keepsFloaters.windowModality(), Qt::WindowModal);
    // A widget has a window handle once its native window exists. The test stops here if there is
    // none, because the next line uses it.
    ASSERT_NE(keepsFloaters.windowHandle(), nullptr);
    // The tie to the parent is made between the native windows. The widget itself keeps no parent,
    // so the parent window does not own or destroy the sheet.
    EXPECT_EQ(keepsFloaters.windowHandle()->transientParent(), parent.windowHandle());
    EXPECT_EQ(keepsFloaters.parentWidget(), nullptr) << "the sheet stays its maker's";

    RecordingWindow hidesFloaters;
    hidesFloaters.ShowWithin(parent);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_TRUE(hidesFloaters.HasHiddenFloaters());
    hidesFloaters.close();
    EXPECT_TRUE(palette.isVisible());
}
