/*
 * Checks which crash file is picked up to be offered to the user and what becomes of the files
 * around it. The fixture places files of chosen ages in the diagnostic reports folder, and three
 * of the four tests pass kNow to TakeCrashLogToOffer as a fixed clock, so that ages are exact to
 * the second. The last test goes through CrashLogCheck instead, which goes by the current time and
 * opens a modal window that ReportWindows answers.
 */
#include "ReportWindows.h"
#include "TempHomeTest.h"
#include "bugreport/BugReporter.h"
#include "controls/text/TextFieldUndo.h"
#include "platform/AppIdentity.h"
#include "platform/XdgPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using bugreport::BugReporter;

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC);
constexpr qint64 kDay = 86400;

class CrashLogCheckTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        folder = platform::XdgPaths::diagnosticReportsFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // A crash file made `age` seconds before kNow.
    QString place(const QString& name, const QByteArray& content, qint64 age)
    {
        const QString path = folder + '/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // The bytes must reach the file before its time is set: a buffered write on closing would
        // move the modification time to the present.
        file.flush();
        EXPECT_TRUE(file.setFileTime(kNow.addSecs(-age), QFileDevice::FileModificationTime));
        return path;
    }

    std::optional<QString> take(const QString& name = "KRAX Daror Editor", const QString& version = "1.2")
    {
        return BugReporter::TakeCrashLogToOffer(folder, name, version, kNow);
    }

    QString folder;
};

TEST_F(CrashLogCheckTest, OnlyTheNewestIsReadAndEveryCandidateIsDeleted)
{
    const QString oldest = place("KRAX Daror Editor_a.crash", "Version: 0.9\n", 3 * kDay);
    // The name is in lower case and the file must still go, so names are matched without regard to
    // case.
    const QString older = place("krax daror editor_b.crash", "Version: 0.9\n", 2 * kDay);
    const QString newest =
        place("KRAX Daror Editor_c.crash", "Process: x\nVersion: 1.2 (1.2.0)\nSignal: 11\n", kDay);
    const QString other = place("Other Program_d.crash", "Version: 1.2\n", kDay);
    // A folder whose name starts like a crash file is no candidate and must survive the clean-up.
    QDir().mkpath(folder + "/KRAX Daror Editor folder");

    EXPECT_EQ(take(), std::optional<QString>("Process: x\nVersion: 1.2 (1.2.0)\nSignal: 11\n"));
    for (const QString& path : {oldest, older, newest})
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QDir(folder + "/KRAX Daror Editor folder").exists());
}

TEST_F(CrashLogCheckTest, TheNewestIsOfferedByAgeAndVersion)
{
    struct Case
    {
        const char* what;
        QByteArray content;
        qint64 age;
        bool offered;
    };
    // The version has to end where the program's does: "1.2" accepts "1.2" before a line end or a
    // blank, but not "1.2.1", although that starts with the same characters. The age limit itself
    // still counts as young enough; one second more does not.
    const QList<Case> cases{
        {"exactly at the age limit", "Version: 1.2\n", BugReporter::kCrashLogAgeLimit, true},
        {"a second beyond the age limit", "Version: 1.2\n", BugReporter::kCrashLogAgeLimit + 1, false},
        {"another version", "Version: 1.3 (1.3.0)\n", kDay, false},
        {"a longer version", "Version: 1.2.1\n", kDay, false},
        {"the version and a line end straight after it", "Version: 1.2\nSignal: 6", kDay, true},
        {"the version, a blank and the build", "Version: 1.2 (1.2.7)\n", kDay, true},
        {"the first of two versions counts", "Version: 1.2\nParent Version: 9.9\n", kDay, true},
        {"no version at all", "Signal: 11\n", kDay, true},
        {"an empty file", "", kDay, false},
    };
    for (const Case& c : cases) {
        // The same name serves each case, since the file is deleted whether it is offered or
        // refused.
        const QString path = place("KRAX Daror Editor.crash", c.content, c.age);
        EXPECT_EQ(take().has_value(), c.offered) << c.what;
        EXPECT_FALSE(QFile::exists(path)) << c.what;
    }
}

TEST_F(CrashLogCheckTest, AnEmptyProgramNameLeavesTheFolderAlone)
{
    const QString a = place("a.crash", "Version: 1.2\n", kDay);
    const QString b = place("b.crash", "Version: 1.2\n", 2 * kDay);
    // Any file name starts with an empty string, so a bare prefix match would take and delete both
    // files.
    EXPECT_FALSE(take("").has_value());
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
}

TEST_F(CrashLogCheckTest, TheOfferShowsTheLogInTheModalWindowWithIgnore)
{
    // The version is the running program's own, because CrashLogCheck takes no version to compare
    // with and a different one would not be offered.
    const QByteArray log = "Version: " + platform::AppIdentity::shortVersion().toUtf8() + " (x)\nSignal: 11";
    place("KRAX Daror Editor_1.crash", log, 60);
    // Of the window's own time, not kNow: a file made a minute ago.
    QFile(folder + "/KRAX Daror Editor_1.crash")
        .setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime);

    ReportWindows windows;
    bool fileGoneWhenShown = false;
    // Runs inside CrashLogCheck while the modal window is open, so the form is read before it is
    // closed.
    windows.onReportWindow = [&](bugreport::wndBugReporter& window) {
        const bugreport::ccBugReporter& form = window.myBugReporter();
        // Noted here and not after the call, to show that the file is deleted before the user
        // answers. If no window opened, the flag would stay false and the test would fail.
        fileGoneWhenShown = !QFile::exists(folder + "/KRAX Daror Editor_1.crash");
        EXPECT_EQ(window.windowTitle(), "Report a Bug");
        EXPECT_EQ(form.TheCrashLog(), QString::fromUtf8(log));
        EXPECT_FALSE(form.FromCrash());
        EXPECT_EQ(form.lblBigBoldInfo()->text(), "KRAX Daror Editor crashed last time it was used!");
        EXPECT_EQ(form.lblShortHelp()->text(),
                  "Please report this error so we can fix it in the future. Fill out "
                  "the form below as completely as possible.");
        EXPECT_EQ(form.btnCloseQuitLeft()->text(), "Ignore");
        EXPECT_EQ(form.btnCloseQuitLeft()->width(), 80);
        EXPECT_EQ(form.btnCloseDone()->text(), "Done");
        EXPECT_TRUE(form.btnSaveReport()->isHidden());
        EXPECT_TRUE(form.txtFeatureID()->isHidden());
        EXPECT_TRUE(form.lblID()->isHidden());
        EXPECT_EQ(form.txtNameOfFeature()->width(), 407);
        form.btnCloseQuitLeft()->click();
    };
    BugReporter reporter;
    reporter.CrashLogCheck();
    EXPECT_EQ(windows.reportWindows, 1);
    EXPECT_TRUE(fileGoneWhenShown);

    // Offered once: the next start finds nothing.
    reporter.CrashLogCheck();
    EXPECT_EQ(windows.reportWindows, 1);
}

} // namespace
} // namespace krax::test
