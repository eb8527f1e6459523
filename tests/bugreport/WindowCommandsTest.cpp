/*
 * Checks which window commands the two kinds of bug report window allow and how each can be
 * closed. The interactive windows are opened through the installed reporter service and stay open
 * side by side, so the tests find them among the application's top-level widgets. The crash window
 * exists only during HandleCrash(), so its state is read in a callback and compared afterwards.
 */
#include "ReportWindows.h"
#include "StandardMenuItems.h"
#include "TempHomeTest.h"
#include "bugreport/BugReporter.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "controls/text/TextFieldUndo.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace krax::test {
namespace {

using bugreport::BugReporter;
using bugreport::wndBugReporter;
using bugreport::wndBugReporterInteractive;

// Which of the standard window commands a window's enabling pass enables.
std::map<std::string, bool> enabledFor(StandardMenuItems& items, windows::WindowTVX& window)
{
    // The items keep the state of the last pass, so the pass for this window has to run before
    // they are read.
    items.runPass(window);
    std::map<std::string, bool> enabled;
    for (const char* name : StandardMenuItems::kNames)
        enabled[name] = items.item(name)->isEnabled();
    return enabled;
}

// Both maps list every expected command, also the disabled ones, so a command that is added or
// dropped fails the comparison too.
const std::map<std::string, bool> kOnlyClose = {{"WindowMinimize", false},
                                                {"WindowZoom", false},
                                                {"FileClose", true},
                                                {"ViewHideShowToolbar", false},
                                                {"ViewCustomizeToolbar", false}};
const std::map<std::string, bool> kNone = {{"WindowMinimize", false},
                                           {"WindowZoom", false},
                                           {"FileClose", false},
                                           {"ViewHideShowToolbar", false},
                                           {"ViewCustomizeToolbar", false}};

QList<wndBugReporterInteractive*> openReportWindows()
{
    QList<wndBugReporterInteractive*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A closed window may stay among the widgets until its deletion is carried out, so being
        // in the list is not enough to count as open.
        if (auto* window = qobject_cast<wndBugReporterInteractive*>(widget);
            window && window->isVisible() && !window->ClosedForSureTVX())
            windows.append(window);
    }
    return windows;
}

class ReportWindowCommandsTest : public TempHomeTest
{
protected:
    void TearDown() override
    {
        // The reporter is a local variable of the test and is already gone when this runs, so the
        // service must not keep pointing to it.
        app::BugReporterServices::Install(nullptr);
        for (wndBugReporterInteractive* window : openReportWindows())
            window->close();
    }

    StandardMenuItems items;
};

TEST_F(ReportWindowCommandsTest, TwoReportABugCommandsOpenTwoWindowsInWhichOnlyCloseIsEnabled)
{
    // What Help > Report a Bug asks of the installed reporter, twice.
    BugReporter reporter;
    app::BugReporterServices::Install(&reporter);
    app::BugReporterServices::Get().ShowInteractiveBugReporter(true, 0, QString());
    app::BugReporterServices::Get().ShowInteractiveBugReporter(true, 0, QString());

    const QList<wndBugReporterInteractive*> windows = openReportWindows();
    ASSERT_EQ(windows.size(), 2);
    // Two windows sharing one form would pass the count above, so the forms are compared by
    // address as well.
    ASSERT_NE(&windows[0]->myBugReporter(), &windows[1]->myBugReporter());
    windows[0]->myBugReporter().txtNameOfFeature()->setText(QStringLiteral("first"));
    EXPECT_EQ(windows[1]->myBugReporter().txtNameOfFeature()->text(), QString()) << "each has its own form";

    for (wndBugReporterInteractive* window : windows)
        EXPECT_EQ(enabledFor(items, *window), kOnlyClose);

    // File > Close closes the one window it is chosen for.
    QPointer<wndBugReporterInteractive> first = windows[0];
    EXPECT_TRUE(first->HandleMenuAction(QStringLiteral("FileClose")));
    // Carries out deletions that are waiting for the event loop. Both a deleted window and one
    // that is merely marked closed are accepted below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() || first->ClosedForSureTVX());
    const QList<wndBugReporterInteractive*> left = openReportWindows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0], windows[1]);
}

TEST_F(ReportWindowCommandsTest, TheCrashWindowEnablesNoWindowCommandAndOnlyItsButtonsCloseIt)
{
    ReportWindows answers;
    std::map<std::string, bool> enabled;
    // Starts with the value that fails, as openAfterKeys does, so a callback that never ran cannot
    // pass for a good result.
    bool hasCloseBox = true;
    QSize minimum, maximum;
    bool openAfterKeys = false;
    // Called while HandleCrash() has the window open. The values are copied out because the window
    // cannot be asked once the call has returned.
    answers.onReportWindow = [&](wndBugReporter& window) {
        enabled = enabledFor(items, window);
        hasCloseBox = window.HasCloseBoxTVX();
        minimum = window.minimumSize();
        maximum = window.maximumSize();
        // Neither Return nor Escape presses a button or closes the window.
        const bugreport::ccBugReporter& form = window.myBugReporter();
        // Tries a text field and three buttons, since a focused button is where Return would most
        // likely count as a press.
        for (QWidget* focus : std::initializer_list<QWidget*>{
                 form.txtName(), form.btnSubmitReport(), form.btnCloseQuitLeft(), form.btnSaveReport()}) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(focus, key);
        }
        // Looks at the page as well, because a key that pressed Submit Report could leave the
        // window open but move the form off its first page.
        openAfterKeys = !window.ClosedForSureTVX() &&
                        form.panMain()->currentIndex() == bugreport::ccBugReporter::FormPage;
        // Ends the window by one of its own buttons, after the key presses have been judged.
        form.btnCloseQuitLeft()->click();
    };
    BugReporter reporter;
    reporter.HandleCrash(QStringLiteral("RuntimeException"), nullptr, std::nullopt, QString());

    // Exactly one window must have appeared; otherwise the values compared below were not filled
    // in by the callback or come from more than one.
    ASSERT_EQ(answers.reportWindows, 1);
    EXPECT_EQ(enabled, kNone);
    EXPECT_FALSE(hasCloseBox);
    EXPECT_EQ(minimum, maximum) << "not resizable";
    EXPECT_TRUE(openAfterKeys);
    EXPECT_TRUE(answers.messages.isEmpty());
}

} // namespace
} // namespace krax::test
