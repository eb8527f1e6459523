#include "ChildTestRun.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

namespace krax::test {
namespace {

// Set in the child that the hold is loaded into.
constexpr char kHoldChild[] = "KRAX_HOLD_ENDING_CHILD";

// A wait on the child or on its hold, which only keeps a broken helper from
// hanging the suite.
constexpr int kHoldLimitMs = 60000;

} // namespace

// Begins to end as the program does: the quit signal put back to its
// default, on the main thread, where the hold takes it.
TEST(HoldEndingStartChild, PutsTheQuitSignalBack)
{
    if (qEnvironmentVariableIsEmpty(kHoldChild))
        GTEST_SKIP() << "only run as the child of HoldEndingStartTest";
    std::printf("holding: 1\n");
    std::fflush(stdout);
    struct sigaction quit = {};
    quit.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &quit, nullptr);
    std::printf("released: 1\n");
    std::fflush(stdout);
}

// The hold (krax-hold-ending-start) keeps the program it is loaded into at
// the start of its ending until its scenario releases it, and no longer than
// the scenario: once a process it runs in is gone, the held program ends
// there with a failure of its own, rather than staying held for good.
TEST(HoldEndingStartTest, TheHeldProgramGoesOnOnceReleasedAndEndsWithItsScenario)
{
#ifndef KRAX_HOLD_ENDING_START
    GTEST_SKIP() << "the hold is loaded ahead of every library, where a sanitizer's runtime must come first";
#else
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "scenario gone");
        const QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString note = folder.filePath(QStringLiteral("held"));
        const QString release = folder.filePath(QStringLiteral("release"));
        // The scenario's shell, stood in for by a process that does nothing.
        QProcess scenario;
        scenario.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(scenario.waitForStarted());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kHoldChild), QStringLiteral("1"));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KRAX_HOLD_ENDING_START));
        environment.insert(QStringLiteral("KRAX_HOLD_ENDING_NOTE"), note);
        environment.insert(QStringLiteral("KRAX_HOLD_ENDING_RELEASE"), release);
        environment.insert(QStringLiteral("KRAX_HOLD_ENDING_WHILE"), QString::number(scenario.processId()));
        QProcess child;
        startChildTests(child, QStringLiteral("HoldEndingStartChild.*"), environment);
        const QDeadlineTimer limit(kHoldLimitMs);
        while (!QFile::exists(note) && !limit.hasExpired() && child.state() != QProcess::NotRunning)
            QThread::msleep(10);
        EXPECT_TRUE(QFile::exists(note)) << "the child was never held";
        if (released) {
            QFile file(release);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            scenario.kill();
            scenario.waitForFinished();
        }
        const ChildTestRun run = finishChildTests(child, limit);
        scenario.kill();
        scenario.waitForFinished();
        ASSERT_TRUE(run.finished) << "still held";
        EXPECT_EQ(run.Value(QStringLiteral("holding")), QStringLiteral("1")) << run.output.toStdString();
        if (released) {
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
            EXPECT_EQ(run.Value(QStringLiteral("released")), QStringLiteral("1")) << run.output.toStdString();
        } else {
            EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
            EXPECT_EQ(run.exitCode, 70) << run.output.toStdString() << run.errors.toStdString();
            EXPECT_EQ(run.Value(QStringLiteral("released")), QString()) << run.output.toStdString();
            EXPECT_TRUE(run.errors.contains(QLatin1String("the scenario ended without releasing the hold")))
                << run.errors.toStdString();
        }
    }
#endif
}

} // namespace krax::test
