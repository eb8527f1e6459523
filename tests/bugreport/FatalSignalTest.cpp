#include "TempHomeTest.h"
#include "bugreport/BugReporter.h"
#include "platform/FatalSignalReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace krax::test {
namespace {

const char* const kChildFolder = "KRAX_TEST_CRASH_FOLDER";

// Runs only as the child that the test below starts: it sets up the crash
// file and is killed by SIGSEGV, as after a bad memory access.
TEST(FatalSignalChild, DiesOfABadMemoryAccess)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run as the crashing child";
    ASSERT_TRUE(platform::FatalSignalReport::Install(folder, "KRAX Daror Editor", "1.2", "1.2.3"));
    std::raise(SIGSEGV);
}

class FatalSignalTest : public TempHomeTest
{};

TEST_F(FatalSignalTest, AProcessKilledByABadMemoryAccessLeavesACrashFileThatTheNextStartOffers)
{
    const QString folder = homePath() + "/DiagnosticReports";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildFolder, folder);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FatalSignalChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(child.exitCode(), SIGSEGV);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("KRAX Daror Editor_")) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(".crash"));

    const std::optional<QString> offered = bugreport::BugReporter::TakeCrashLogToOffer(
        folder, "KRAX Daror Editor", "1.2", QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(offered.has_value());
    EXPECT_TRUE(offered->contains("\nVersion: 1.2 (1.2.3)\nSignal: 11 (SIGSEGV)\n"))
        << offered->toStdString();
    EXPECT_TRUE(offered->contains("Backtrace:\n"));
    EXPECT_TRUE(QDir(folder).isEmpty());

    // Of another version it is cleared and not offered.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FatalSignalChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_FALSE(bugreport::BugReporter::TakeCrashLogToOffer(folder, "KRAX Daror Editor", "2.0",
                                                             QDateTime::currentDateTimeUtc())
                     .has_value());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

} // namespace
} // namespace krax::test
