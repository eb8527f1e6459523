/*
 * Drives HandleCrash from an exception, or none, to the text that the crash window shows and the
 * lines that reach standard error. The fixture's crash() installs a handler that copies the open
 * window's state into `shown` and presses its left button, which lets the modal call and then
 * HandleCrash return. The tests then compare the copy and the captured log. A reporter reports one
 * crash in its life, so a test that needs a second report makes a second reporter.
 */
#include "ReportWindows.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "bugreport/BugReporter.h"
#include "controls/text/TextFieldUndo.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace krax::test {
namespace {

using bugreport::BugReporter;
using bugreport::ccBugReporter;
using bugreport::wndBugReporter;

// A copy of what the window showed, since the tests look at it after the window has been closed.
// crash() fills it by position, so the order of the fields must match the order of the values
// there.
struct CrashWindow
{
    QString title;
    QString crashLog;
    bool fromCrash = false;
    QString bigBoldInfo;
    QString leftButton;
    QRect leftButtonPlace;
    QString doneButton;
    bool saveShown = false;
    // Set when either the ID field or its label is visible, so false means that both are hidden.
    // It starts as true, the opposite of what is expected, so that a window that never opened
    // cannot pass.
    bool idShown = true;
    int summaryWidth = 0;
};

class CrashReportTest : public TempHomeTest
{
protected:
    // Runs HandleCrash with the crash window noted and quit through "Quit Now".
    QByteArray crash(BugReporter& reporter, const QString& kind, std::exception_ptr error,
                     const std::optional<platform::FolderItem>& file = std::nullopt,
                     const QString& extra = {})
    {
        // Without a window the handler does not run, and `shown` keeps the values of the crash
        // before.
        windows.onReportWindow = [this](wndBugReporter& window) {
            const ccBugReporter& form = window.myBugReporter();
            shown = CrashWindow{window.windowTitle(),
                                form.TheCrashLog(),
                                form.FromCrash(),
                                form.lblBigBoldInfo()->text(),
                                form.btnCloseQuitLeft()->text(),
                                form.btnCloseQuitLeft()->geometry(),
                                form.btnCloseDone()->text(),
                                !form.btnSaveReport()->isHidden(),
                                !form.txtFeatureID()->isHidden() || !form.lblID()->isHidden(),
                                form.txtNameOfFeature()->width()};
            form.btnCloseQuitLeft()->click();
            // Read before ReportWindows gets the chance to close a window that is still open, so
            // true means that the button did it.
            quitClosedWindow = window.ClosedForSureTVX();
        };
        return captureStandardError([&] { reporter.HandleCrash(kind, error, file, extra); });
    }

    ReportWindows windows;
    CrashWindow shown;
    bool quitClosedWindow = false;
};

TEST_F(CrashReportTest, AnExceptionBecomesTheCrashTextOfTheCrashWindow)
{
    BugReporter reporter;
    reporter.Initialize();
    // Makes the later check worth something: only a reserve that was held can be seen to be given
    // up by the crash.
    ASSERT_TRUE(reporter.HoldsReserve());
    const QByteArray log =
        crash(reporter, "RuntimeException", std::make_exception_ptr(std::runtime_error("disk on fire")));

    ASSERT_EQ(windows.reportWindows, 1);
    EXPECT_TRUE(quitClosedWindow);
    EXPECT_FALSE(reporter.HoldsReserve());
    EXPECT_TRUE(reporter.AppCrashed());
    EXPECT_EQ(shown.title, "KRAX Daror Editor has crashed!");
    EXPECT_TRUE(shown.fromCrash);
    EXPECT_EQ(shown.bigBoldInfo, "This program has become unstable and must be closed.");
    EXPECT_EQ(shown.leftButton, "Quit Now");
    EXPECT_EQ(shown.leftButtonPlace, QRect(96, 459, 95, 20));
    EXPECT_EQ(shown.doneButton, "Quit");
    EXPECT_TRUE(shown.saveShown);
    EXPECT_FALSE(shown.idShown);
    EXPECT_EQ(shown.summaryWidth, 407);

    const QStringList lines = shown.crashLog.split('\n');
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], "------> Exception Stack: Begin <------");
    // The kind passed in was "RuntimeException"; the exception's own class name takes its place.
    EXPECT_EQ(lines[1], "Exception Type: std::runtime_error");
    EXPECT_EQ(lines[2], "Message: disk on fire");
    EXPECT_EQ(lines[3], "Error Number: 0");
    // A standard exception brings no stack of its own, so the end line follows the blank line
    // directly.
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "------> Exception Stack: End <------");
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "------> Mac Stack: Begin <------");
    EXPECT_EQ(lines.back(), "------> Mac Stack: End <------");
    EXPECT_FALSE(shown.crashLog.startsWith('\n'));

    // The exception lines are logged; the stacks are not.
    EXPECT_TRUE(log.contains("Exception Type: std::runtime_error\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Message: disk on fire\n"));
    EXPECT_TRUE(log.contains("Error Number: 0\n"));
    EXPECT_FALSE(log.contains("Stack"));
}

TEST_F(CrashReportTest, OnlyTheFirstCrashOfARunIsReported)
{
    BugReporter reporter;
    crash(reporter, "RuntimeException", std::make_exception_ptr(std::logic_error("first")));
    const QByteArray second =
        crash(reporter, "RuntimeException", std::make_exception_ptr(std::logic_error("second")));
    // The windows are counted because `shown` would still hold the first crash and look right.
    EXPECT_EQ(windows.reportWindows, 1);
    EXPECT_TRUE(second.isEmpty()) << second.toStdString();
}

TEST_F(CrashReportTest, WithoutAnExceptionTheKindStandsAloneAndTheStackLeadsToTheReporter)
{
    BugReporter reporter;
    crash(reporter, "RuntimeException", nullptr);
    const QStringList lines = shown.crashLog.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], "Exception Type: RuntimeException");
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(shown.crashLog.contains("Message: "));
    EXPECT_FALSE(shown.crashLog.contains("Error Number: "));
    const qsizetype end = lines.indexOf("------> Exception Stack: End <------");
    EXPECT_GT(end, 3) << "the reporter's own stack is recorded";
}

TEST_F(CrashReportTest, ACrashFileIsAddedAndDeletedAndExtraDetailsAreLoggedAsOneMessage)
{
    const QString path = homePath() + "/KRAX Daror Editor_1.crash";
    {
        // The block closes the file, so its content is written out before the reporter reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Carriage returns go in, yet the crash text is expected with bare line feeds.
        file.write("Version: 1.0\r\nSignal: 11\r\n");
    }
    BugReporter reporter;
    const QByteArray log =
        crash(reporter, "RuntimeException", std::make_exception_ptr(std::runtime_error("x")),
              platform::FolderItem(path), "one\ntwo\nthree");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(shown.crashLog.contains("------> Mac Stack: End <------\nCrash Peport: KRAX Daror "
                                        "Editor_1.crash\nVersion: 1.0\nSignal: 11\n"));
    EXPECT_TRUE(shown.crashLog.endsWith("\n\n------> Extra Details <------\none\ntwo\nthree"));
    // One message: the lines after the first carry no prefix of their own.
    EXPECT_TRUE(log.contains("------> Extra Details <------\n")) << log.toStdString();
    EXPECT_TRUE(log.contains(": one\ntwo\nthree\n")) << log.toStdString();

    // A crash file that cannot be read leaves its name line alone.
    BugReporter again;
    // The first reporter has had its crash and would open no window, leaving the old text in
    // `shown`.
    crash(again, "RuntimeException", nullptr, platform::FolderItem(homePath() + "/gone.crash"));
    EXPECT_TRUE(shown.crashLog.endsWith("------> Mac Stack: End <------\nCrash Peport: gone.crash"));
}

TEST_F(CrashReportTest, InitializeKeepsTheFirstReserve)
{
    BugReporter reporter;
    EXPECT_FALSE(reporter.HoldsReserve());
    reporter.Initialize();
    // The second call must not leave the reporter without its reserve.
    reporter.Initialize();
    EXPECT_TRUE(reporter.HoldsReserve());
}

TEST(ClassNameTest, ExceptionsAndObjectsAreNamedByTheirFullClass)
{
    // The class the exception was made with is named, not its base std::logic_error, and a value
    // that is no class, such as 42, has a name too.
    EXPECT_EQ(BugReporter::GetExceptionName(std::make_exception_ptr(std::out_of_range("x"))),
              "std::out_of_range");
    EXPECT_EQ(BugReporter::GetExceptionName(std::make_exception_ptr(42)), "int");
    EXPECT_EQ(BugReporter::GetObjectClassName(BugReporter()), "krax::bugreport::BugReporter");
}

} // namespace
} // namespace krax::test
