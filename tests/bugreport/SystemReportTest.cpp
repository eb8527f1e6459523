/*
 * Checks the plain-text system report that goes with a bug report, and the small functions and the
 * worker thread around it. Most of its content depends on the machine, so the tests look at
 * headings, labels and line positions and compare full values only where they supply the input
 * themselves. The basic report is a prefix to which the detailed one adds its section. The list of
 * machine ID files is shared state, which the test that changes it has to clear again.
 */
#include "bugreport/SystemReport.h"

#include "PumpUntil.h"
#include "bugreport/ThreadSystemReport.h"
#include "platform/SystemInformation.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

namespace SystemReport = bugreport::SystemReport;

// Splits the report into lines and works with their positions, since the headings must come in a
// fixed order, each after an empty line.
TEST(SystemReportTest, TheBasicReportHasItsSectionsInOrderAndNoDetails)
{
    const QString report = SystemReport::GetSystemProfile(false);
    EXPECT_FALSE(report.endsWith('\n'));
    EXPECT_FALSE(report.contains("==> Detailed Information <=="));
    const QStringList lines = report.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "==> Basic Information <==");
    EXPECT_TRUE(QRegularExpression("^Version: \\d+\\.\\d+\\.\\d+\\.0$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Retail Build: Yes");
    EXPECT_TRUE(lines.contains("Cocoa Build: Yes"));

    // Starting at -1 also catches a missing heading: indexOf() then gives -1, which is not greater
    // than any earlier position.
    qsizetype previous = -1;
    for (const char* heading :
         {"==> Version Information <==", "==> Host Information <==", "==> Executable Information <==",
          "==> Hardware Information <==", "==> Memory Information <==", "==> Network Information <=="}) {
        const qsizetype at = lines.indexOf(heading);
        ASSERT_GT(at, previous) << heading;
        EXPECT_EQ(lines[at - 1], "") << heading;
        previous = at;
    }
    for (const char* label : {"Executable Size: ", "Physical RAM: ", "Computer Total Used Memory: ",
                              "Application Page Ins: ", "OS Name: ", "Mac UUID: ", "Processor Count: "}) {
        // The label is escaped and tied to the start of the line, so only lines that begin with it
        // count, and there must be exactly one.
        EXPECT_EQ(lines.filter(QRegularExpression("^" + QRegularExpression::escape(label))).size(), 1)
            << label;
    }
    // Three lines per interface, numbered from 0, ending the report.
    const qsizetype count = lines.indexOf(QRegularExpression("^Network Interface count: \\d+$"));
    ASSERT_GT(count, 0);
    const int interfaces = lines[count].section(' ', -1).toInt();
    // With the count line at index 40 and two interfaces, the report has 40 + 1 + 6 = 47 lines,
    // and the last begins with "1> SubnetMask: ".
    EXPECT_EQ(lines.size(), count + 1 + 3 * interfaces);
    if (interfaces > 0) {
        EXPECT_TRUE(lines[count + 1].startsWith("0> IPAddress: "));
        EXPECT_TRUE(lines[count + 2].startsWith("0> MACAddress: "));
        EXPECT_TRUE(lines.back().startsWith(QString::number(interfaces - 1) + "> SubnetMask: "));
    }
}

TEST(SystemReportTest, TheDetailedReportAddsItsSectionAfterTheBasicOne)
{
    const QString report = SystemReport::GetSystemProfile(true);
    const qsizetype detailed = report.indexOf("\n\n==> Detailed Information <==");
    // A missing section gives -1 and stops the test here, before the position is used to cut the
    // report.
    ASSERT_GT(detailed, 0);
    EXPECT_TRUE(report.left(detailed).contains("==> Network Information <=="));
    // This machine's own report: the kernel's name is always there.
    EXPECT_TRUE(report.contains("\n===> Apple System Profiler <===\nuname -a:\n")) << report.toStdString();
}

// The machine's ID is confidential: the report carries a hash of it that is
// this program's own, the same on every run.
TEST(SystemReportTest, TheMachineIDIsAProgramSpecificHashOfTheMachinesID)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray id = "5f2c8e0a91b34d7e8c61a0f4b27d93e1";
    // HMAC-SHA256 keyed with the ID's 16 bytes over "com.tarvio.KRAXDarorEditor",
    // its first 16 bytes marked as a version 4 UUID.
    const QString expected = "02fdb16b7ac444e3b32e45aa6061af1a";
    // Returns the path of the file it wrote, so that a case can list its files in the order in
    // which they are to be tried.
    const auto write = [&folder](const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    const auto machineIDLine = [] {
        const QStringList lines =
            SystemReport::GetSystemProfile(false).split('\n').filter(QRegularExpression("^Machine ID: "));
        EXPECT_EQ(lines.size(), 1);
        // value(0) gives an empty string if the line is missing, so the helper reports the failure
        // above and does not read past the end.
        return lines.value(0).mid(QStringLiteral("Machine ID: ").size());
    };
    struct Case
    {
        const char* what;
        QStringList files;
        QString expected;
    };
    // The first file that can be read wins; "ffff" in the second would give another hash if it
    // were used. A line end after the ID and capital letters make no difference to the result, and
    // without a readable file the line stays but its value is empty.
    const QList<Case> cases{
        {"the first file", {write("machine-id", id + "\n"), write("other", "ffff")}, expected},
        {"the second file when the first is missing",
         {folder.filePath("missing"), write("dbus", id)},
         expected},
        {"in capitals", {write("capitals", id.toUpper())}, expected},
        {"no file", {folder.filePath("missing")}, ""},
    };
    for (const Case& c : cases) {
        platform::SystemInformation::installMachineIDFiles(c.files);
        const QString first = machineIDLine();
        EXPECT_EQ(first, c.expected) << c.what;
        // Compared without regard to case, so the raw ID cannot slip through in capitals.
        EXPECT_FALSE(first.contains(QString::fromLatin1(id), Qt::CaseInsensitive)) << c.what;
        EXPECT_EQ(machineIDLine(), first) << c.what;
    }
    // The list outlives this test, while the folder is deleted at its end; later tests must not be
    // pointed at files in it.
    platform::SystemInformation::installMachineIDFiles({});
}

// The long text has 10001 characters, so exactly its first, the "A", is dropped. The three dots
// come in front in every case, even when nothing was cut or the log is empty.
TEST(SystemReportTest, TheLogTailKeepsTheLastTenThousandCharacters)
{
    EXPECT_EQ(SystemReport::LogTail(QString(42, 'x')), "..." + QString(42, 'x'));
    const QString long_ = "A" + QString(10000, 'b');
    EXPECT_EQ(SystemReport::LogTail(long_), "..." + QString(10000, 'b'));
    EXPECT_EQ(SystemReport::LogTail(""), "...");
}

TEST(SystemReportTest, DateStringOfNoDateIsNotAvailable)
{
    EXPECT_EQ(SystemReport::DateString(std::nullopt), "n/a");
    EXPECT_FALSE(SystemReport::DateString(foundation::Date()).isEmpty());
}

// Walks through the handshake with the worker: it suspends itself with a reason, the GUI thread
// does its part and resumes it, and only then does it run to its end. The profile was not asked
// for, so the result is empty.
TEST(SystemReportTest, TheWorkerSuspendsOnceForTheDisplayThenEndsEmptyWithoutTheProfile)
{
    bugreport::ThreadSystemReport worker;
    worker.start();
    ASSERT_TRUE(pumpUntil([&] { return worker.state() == foundation::ThreadTVX::State::Suspended; }));
    EXPECT_EQ(worker.suspendReason(), foundation::ThreadTVX::kDisplayUpdateReason);
    // The reason stays unfinished until ResumeAfterHandling() is called, which tells a handled
    // stop from an open one.
    EXPECT_FALSE(worker.suspendReasonFinished());
    EXPECT_TRUE(worker.ResumeAfterHandling());
    ASSERT_TRUE(worker.wait(30000));
    EXPECT_TRUE(worker.workFinished());
    EXPECT_EQ(worker.SystemProfileResult(), "");
}

} // namespace
} // namespace krax::test
