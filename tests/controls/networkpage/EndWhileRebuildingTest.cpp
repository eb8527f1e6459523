#include "ChildTestRun.h"
#include "PumpUntil.h"
#include "controls/networkpage/RebuildingThread.h"
#include "controls/networkpage/RebuildingThreadTesting.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

using krax::controls::RebuildingThread;
using krax::controls::RebuildingThreadTesting;

namespace {

// Set in the child that ends while a page is rebuilt: "cancellable" for a
// rebuild that gives up once cancelled, "stuck" for one that never does.
constexpr char kEndWhileRebuildingChild[] = "KRAX_END_WHILE_REBUILDING_CHILD";

std::atomic<bool> g_underWay = false;
std::atomic<bool> g_givenUp = false;

// Run first as the process ends (registered last), before any static object
// made until then is destroyed.
void sayWhetherGivenUpAsTheProcessEnds()
{
    std::printf("rebuild given up as the process ended: %s\n", g_givenUp.load() ? "yes" : "no");
    std::fflush(stdout);
}

} // namespace

TEST(EndWhileRebuildingChild, ExitWhileAPageIsRebuilt)
{
    if (qEnvironmentVariableIsEmpty(kEndWhileRebuildingChild))
        GTEST_SKIP() << "only run as a child of EndWhileRebuildingTest";
    const bool stuck = qEnvironmentVariable(kEndWhileRebuildingChild) == QStringLiteral("stuck");
    // The application owns it; it deletes itself once done.
    RebuildingThread* const thread = new RebuildingThread([] { return QByteArrayLiteral("<p>Words.</p>"); });
    RebuildingThreadTesting::SetHook(*thread, [stuck](const std::atomic<bool>& cancelled) {
        g_underWay = true;
        while (stuck || !cancelled.load())
            QThread::msleep(10);
        g_givenUp = true;
    });
    thread->Begin();
    ASSERT_TRUE(krax::test::pumpUntil([] { return g_underWay.load(); }));
    std::atexit(sayWhetherGivenUpAsTheProcessEnds);
    std::exit(4);
}

// A page's rebuild reads what ending destroys (the fonts): ending, however
// it ends (here through exit(), as a library ends the program), cancels it
// and waits for its thread before anything is destroyed; one that does not
// stop is waited for no longer than the bound, and the process then ends at
// once, with the status asked for, destroying nothing.
TEST(EndWhileRebuildingTest, EndingCancelsTheRebuildAndWaitsForItWithinTheBound)
{
    const struct
    {
        const char* rebuild;
        const char* givenUp; // as the exit handlers ran; none where they did not
        bool endedAtTheBound;
    } rebuilds[] = {
        {"cancellable", "yes", false},
        {"stuck", "", true},
    };
    for (const auto& rebuild : rebuilds) {
        SCOPED_TRACE(rebuild.rebuild);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kEndWhileRebuildingChild),
                           QString::fromLatin1(rebuild.rebuild));
        const krax::test::ChildTestRun child = krax::test::runChildTests(
            QStringLiteral("EndWhileRebuildingChild.ExitWhileAPageIsRebuilt"), environment, 120000);
        const std::string said = child.output.toStdString() + child.errors.toStdString();
        ASSERT_TRUE(child.finished) << said;
        EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << said;
        EXPECT_EQ(child.exitCode, 4) << said;
        EXPECT_EQ(child.Value(QStringLiteral("rebuild given up as the process ended")),
                  QString::fromLatin1(rebuild.givenUp))
            << said;
        EXPECT_EQ(child.errors.contains(QStringLiteral("still run after")), rebuild.endedAtTheBound) << said;
    }
}
