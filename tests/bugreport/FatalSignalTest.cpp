#include "TempHomeTest.h"
#include "app/App.h"
#include "bugreport/BugReporter.h"
#include "platform/FatalSignalReport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <stdexcept>
#include <thread>

namespace krax::test {
namespace {

const char* const kChildFolder = "KRAX_TEST_CRASH_FOLDER";

// The children that the tests below start, each of which sets up the crash
// file and dies; run on their own they do nothing.
class FatalSignalChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = qEnvironmentVariable(kChildFolder);
        if (folder.isEmpty())
            GTEST_SKIP() << "only run as the crashing child";
        ASSERT_TRUE(platform::FatalSignalReport::Install(folder, "KRAX Daror Editor", "1.2", "1.2.3"));
    }
};

// A write to memory that is mapped but may not be touched: a bad memory
// access the compiler cannot see coming.
void accessBadMemory()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    *static_cast<volatile int*>(page) = 1;
}

volatile bool g_deeper = true;

// Recursion with no end, one kilobyte of stack a call.
int descend(int depth)
{
    volatile char frame[1024] = {};
    frame[depth % 1024] = 1;
    return g_deeper ? descend(depth + 1) + frame[0] : frame[0];
}

TEST_F(FatalSignalChild, DiesOfABadMemoryAccess)
{
    std::raise(SIGSEGV);
}

// The loader's lock is held by another thread (a library's constructor that
// never ends) while a worker crashes: the handler must not wait for it.
TEST_F(FatalSignalChild, DiesOfABadMemoryAccessOnAWorkerWhileTheLoaderIsBusy)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    qputenv("KRAX_TEST_LOADER_READY_FD", QByteArray::number(ready[1]));
    std::thread([] { ::dlopen(KRAX_TEST_HOLD_THE_LOADER, RTLD_NOW); }).detach();
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::thread(accessBadMemory).join();
}

TEST_F(FatalSignalChild, OverflowsTheStackOfAQtThread)
{
    const std::unique_ptr<QThread> thread(QThread::create([] { descend(0); }));
    thread->start();
    thread->wait();
}

TEST_F(FatalSignalChild, LetsAnExceptionEscapeAWorker)
{
    app::App::InstallTerminateHandler();
    std::thread([] { throw std::runtime_error("the worker failed"); }).join();
}

class FatalSignalTest : public TempHomeTest
{
protected:
    // Runs the child test `name` with the crash folder; false when it did not end.
    bool runChild(QProcess& child, const QString& name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildFolder, folder);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FatalSignalChild." + name});
        // A child that does not end is the fault under test: it waits for a
        // lock that is never given up.
        if (child.waitForFinished(30000))
            return true;
        child.kill();
        child.waitForFinished();
        return false;
    }

    std::optional<QString> take(const QString& version = "1.2")
    {
        return bugreport::BugReporter::TakeCrashLogToOffer(folder, "KRAX Daror Editor", version,
                                                           QDateTime::currentDateTimeUtc());
    }

    const QString folder = homePath() + "/DiagnosticReports";
};

TEST_F(FatalSignalTest, AProcessKilledByABadMemoryAccessLeavesACrashFileThatTheNextStartOffers)
{
    QProcess child;
    ASSERT_TRUE(runChild(child, "DiesOfABadMemoryAccess"));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(child.exitCode(), SIGSEGV);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("KRAX Daror Editor_")) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(".crash"));

    const std::optional<QString> offered = take();
    ASSERT_TRUE(offered.has_value());
    EXPECT_TRUE(offered->contains("\nVersion: 1.2 (1.2.3)\nSignal: 11 (SIGSEGV)\n"))
        << offered->toStdString();
    EXPECT_TRUE(offered->contains("Backtrace:\n"));
    EXPECT_TRUE(QDir(folder).isEmpty());

    // Of another version it is cleared and not offered.
    ASSERT_TRUE(runChild(child, "DiesOfABadMemoryAccess"));
    EXPECT_FALSE(take("2.0").has_value());
    EXPECT_TRUE(QDir(folder).isEmpty());
}

// Whatever thread dies, and however: each crash leaves a file that the next
// start offers, with the crashed code first in its backtrace.
TEST_F(FatalSignalTest, ACrashOnAnyThreadLeavesACrashFileThatTheNextStartOffers)
{
    struct Case
    {
        const char* child;
        bool signalled;
        int exitCode;
        const char* cause;
    };
    const Case cases[] = {
        {"DiesOfABadMemoryAccessOnAWorkerWhileTheLoaderIsBusy", true, SIGSEGV, "\nSignal: 11 (SIGSEGV)\n"},
        {"OverflowsTheStackOfAQtThread", true, SIGSEGV, "\nSignal: 11 (SIGSEGV)\n"},
        {"LetsAnExceptionEscapeAWorker", false, 1,
         "\nUnhandled error (RuntimeException): the worker failed\n"},
    };
    for (const Case& c : cases) {
        QProcess child;
        if (!runChild(child, c.child)) {
            ADD_FAILURE() << c.child << " did not end";
            take();
            continue;
        }
        EXPECT_EQ(child.exitStatus(), c.signalled ? QProcess::CrashExit : QProcess::NormalExit) << c.child;
        EXPECT_EQ(child.exitCode(), c.exitCode) << c.child;

        const std::optional<QString> offered = take();
        if (!offered) {
            ADD_FAILURE() << c.child << " left no crash file to offer";
            continue;
        }
        EXPECT_TRUE(offered->startsWith("Process: KRAX Daror Editor [")) << offered->toStdString();
        EXPECT_TRUE(offered->contains("\nVersion: 1.2 (1.2.3)" + QString(c.cause))) << offered->toStdString();
        const QString backtrace = offered->section("\n\nBacktrace:\n", 1);
        // The crashed code, in this program, with its offset for a lookup.
        EXPECT_TRUE(backtrace.startsWith(QCoreApplication::applicationFilePath() + "(+0x"))
            << offered->toStdString();
        EXPECT_TRUE(QDir(folder).isEmpty()) << c.child;
    }
}

} // namespace
} // namespace krax::test
