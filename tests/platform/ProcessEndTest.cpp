#include "platform/ProcessEnd.h"

#include "ChildTestRun.h"
#include "platform/ProcessEndTesting.h"

#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <semaphore>
#include <thread>

namespace ProcessEnd = krax::platform::ProcessEnd;

namespace {

// Set in the children that end the process from two threads.
constexpr char kTwoEndingsChild[] = "KRAX_TWO_ENDINGS_CHILD";

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// After a way of ending that should not have returned.
[[noreturn]] void sayStillRunning()
{
    say("still running");
    std::_Exit(3);
}

bool isChild()
{
    return !qEnvironmentVariableIsEmpty(kTwoEndingsChild);
}

// The second thread's exit(), let go by the first caller's exit handler.
std::binary_semaphore g_secondMayEnd{0};
// Whether the exit handler registered first (so run last) has run, and on
// which thread.
std::atomic<bool> g_lastHandlerRan = false;
std::thread::id g_firstCaller;

void lastHandler()
{
    g_lastHandlerRan = true;
    std::printf("last handler ran on the first caller's thread: %s\n",
                std::this_thread::get_id() == g_firstCaller ? "yes" : "no");
    std::fflush(stdout);
}

// The first of the exit handlers to run, on the first caller's thread, as
// it destroys the static objects: lets the second thread call exit(), and
// returns once that caller is held, or has run the handler left (which
// only the C library's exit on its thread would run).
void firstHandler()
{
    g_secondMayEnd.release();
    while (ProcessEnd::CallersHeld() == 0 && !g_lastHandlerRan)
        std::this_thread::yield();
    std::printf("second caller held: %s\n", ProcessEnd::CallersHeld() == 1 ? "yes" : "no");
    std::fflush(stdout);
}

} // namespace

TEST(TwoEndingsChild, ASecondExitWhileTheFirstRunsTheExitHandlers)
{
    if (!isChild())
        GTEST_SKIP() << "only run as a child of ProcessEndTest";
    g_firstCaller = std::this_thread::get_id();
    std::atexit(lastHandler);
    std::atexit(firstHandler);
    std::thread([] {
        g_secondMayEnd.acquire();
        std::exit(5);
    }).detach();
    std::exit(0);
    sayStillRunning();
}

TEST(TwoEndingsChild, AThreadWaitedForCallsExitDuringTheWait)
{
    if (!isChild())
        GTEST_SKIP() << "only run as a child of ProcessEndTest";
    // Calls exit() once the ending has asked it to stop, while the first
    // caller waits for it to end.
    static std::binary_semaphore stopAsked{0};
    std::unique_ptr<QThread> thread(QThread::create([] {
        stopAsked.acquire();
        std::exit(7);
    }));
    thread->setObjectName(QStringLiteral("waited for"));
    // Far past the hang limit: only the thread's exit() ends the wait.
    ProcessEnd::Testing::SetWaitBound(std::chrono::minutes(10));
    thread->start();
    ProcessEnd::WaitAtEnd(*thread, [] { stopAsked.release(); });
    std::exit(0);
    sayStillRunning();
}

// The process ends once, with the status of the first exit() taken. A
// second caller on another thread while the first runs the exit handlers
// and destructors is held for good: they run once, all on the first
// caller's thread, and the process ends with the first status. A thread
// the first waits for that calls exit() during the wait would never be
// seen to end: the process ends at once, destroying nothing, with the first
// status, rather than at the bound of the wait. Each child has a wide hang
// limit only.
TEST(ProcessEndTest, TheProcessEndsOnceWithTheFirstStatus)
{
    const struct
    {
        const char* child;
        QStringList said;
        QString logged;
    } ways[] = {
        {"TwoEndingsChild.ASecondExitWhileTheFirstRunsTheExitHandlers",
         {QStringLiteral("second caller held: yes"),
          QStringLiteral("last handler ran on the first caller's thread: yes")},
         QString()},
        {"TwoEndingsChild.AThreadWaitedForCallsExitDuringTheWait",
         {},
         QStringLiteral(
             "Ending at once, destroying nothing, as a thread it waits for ends it too: waited for.")},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.child);
        const krax::test::ChildTestRun run =
            krax::test::runChildTestsAs(QString::fromLatin1(way.child), kTwoEndingsChild, 120000);
        const std::string said = run.output.toStdString() + run.errors.toStdString();
        ASSERT_TRUE(run.finished) << said;
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << said;
        EXPECT_EQ(run.exitCode, 0) << said;
        for (const QString& line : way.said)
            EXPECT_TRUE(run.output.contains(line)) << said;
        EXPECT_FALSE(run.output.contains(QStringLiteral("still running"))) << said;
        if (!way.logged.isEmpty()) {
            EXPECT_TRUE(run.errors.contains(way.logged)) << said;
        }
        // Never the wait's bound.
        EXPECT_FALSE(run.errors.contains(QStringLiteral("as threads still run after"))) << said;
    }
}
