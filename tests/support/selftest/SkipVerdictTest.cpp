#include "ChildTestRun.h"
#include "TestRunStatus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace krax::test {
namespace {

// Set in the runs of SkipVerdictChild that SkipVerdictTest asks ctest for;
// without it those tests skip, as in the suite's own run.
constexpr char kSkipVerdictChild[] = "KRAX_SKIP_VERDICT_CHILD";

// A wait on a child run or on ctest, which only keeps a broken build from
// hanging.
constexpr int kSkipVerdictLimitMs = 600000;

// The output of a child run of this program whose one test skipped: Google
// Test's "[  SKIPPED ]" lines stand in it, as in the output a test quotes
// from a child run of its own.
QString skippedChildOutput()
{
    const ChildTestRun child = runChildTests(QStringLiteral("SkipVerdictChild.Skips"),
                                             QProcessEnvironment::systemEnvironment(), kSkipVerdictLimitMs);
    EXPECT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, kSkippedRunStatus) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QLatin1String("[  SKIPPED ]"))) << child.output.toStdString();
    return child.output;
}

bool runBySkipVerdictTest()
{
    return qEnvironmentVariableIsSet(kSkipVerdictChild);
}

TEST(SkipVerdictChild, Skips)
{
    GTEST_SKIP() << "skipped, as asked";
}

TEST(SkipVerdictChild, FailsQuotingAChildThatSkipped)
{
    if (!runBySkipVerdictTest())
        GTEST_SKIP() << "only run by SkipVerdictTest";
    ADD_FAILURE() << "a failure, with a child run's output:\n" << skippedChildOutput().toStdString();
}

TEST(SkipVerdictChild, PassesPrintingAChildThatSkipped)
{
    if (!runBySkipVerdictTest())
        GTEST_SKIP() << "only run by SkipVerdictTest";
    const QString output = skippedChildOutput();
    std::printf("a child run's output:\n%s", qPrintable(output));
    std::fflush(stdout);
}

// CTest's verdict on a test is that of the test's own run: a failing test
// whose message quotes a child run in which a test skipped fails, one that
// passes printing such output passes, and a test that skips is skipped. Run
// by ctest itself, from the tests this program's build gives it, in a
// folder of its own (so that its log is not the suite's).
TEST(SkipVerdictTest, CTestTakesEachVerdictFromTheTestsOwnRun)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile tests(folder.filePath(QStringLiteral("CTestTestfile.cmake")));
    ASSERT_TRUE(tests.open(QIODevice::WriteOnly));
    tests.write("include(\"" KRAX_SELFTEST_CTEST_FILE "\")\n");
    tests.close();

    QProcess ctest;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSkipVerdictChild), QStringLiteral("1"));
    ctest.setProcessEnvironment(environment);
    ctest.start(QStringLiteral(KRAX_CTEST_COMMAND),
                {QStringLiteral("--test-dir"), folder.path(), QStringLiteral("--tests-regex"),
                 QStringLiteral("^SkipVerdictChild\\.")});
    const ChildTestRun run = finishChildTests(ctest, QDeadlineTimer(kSkipVerdictLimitMs));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    // "3/3 Test #7: SkipVerdictChild.Skips ....***Skipped   0.02 sec"
    static const QRegularExpression verdictLine(QStringLiteral(R"(Test +#\d+: (\S+) \.*[ *]*(\w+))"));
    std::map<std::string, std::string> verdicts;
    for (auto match = verdictLine.globalMatch(run.output); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        verdicts[line.captured(1).toStdString()] = line.captured(2).toStdString();
    }
    const std::map<std::string, std::string> expected = {
        {"SkipVerdictChild.Skips", "Skipped"},
        {"SkipVerdictChild.FailsQuotingAChildThatSkipped", "Failed"},
        {"SkipVerdictChild.PassesPrintingAChildThatSkipped", "Passed"},
    };
    EXPECT_EQ(verdicts, expected) << run.output.toStdString();
}

} // namespace
} // namespace krax::test
