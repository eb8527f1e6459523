#include "ChildTestRun.h"
#include "PumpUntil.h"
#include "ScopedVariable.h"
#include "app/wndSuggestUpgrade.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "fonts/InstalledFontsTesting.h"
#include "foundation/util/GlobalMethods.h"
#include "platform/DocumentChannel.h"
#include "platform/FatalSignalReport.h"
#include "platform/ProcessEnd.h"
#include "platform/ProcessEndTesting.h"
#include "platform/QuitSignalWatcher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

using krax::fonts::InstalledFonts;
using krax::platform::DocumentChannel;
namespace FontReads = krax::fonts::FontReads;

namespace {

// Set in the child that ends while the fonts are read.
constexpr char kEndWhileFontsReadChild[] = "KRAX_END_WHILE_FONTS_READ_CHILD";
// Set in the child that ends while the read of the fonts is held, to the
// folder the child's crash files go to.
constexpr char kEndWhileFontsHeldChild[] = "KRAX_END_WHILE_FONTS_HELD_CHILD";
// The runtime folder the child whose read is held listens in, which the
// parent's later launches look in: each test process has one of its own.
constexpr char kHeldChildRuntime[] = "KRAX_END_WHILE_FONTS_HELD_RUNTIME";
// Set in the child that the parent ends with SIGTERM during the wait: its
// wait outlasts the hang limit, so that only the signal ends it.
constexpr char kHeldChildSignalled[] = "KRAX_END_WHILE_FONTS_HELD_SIGNALLED";

// What the child logs as it ends: the threads it waits for, and that it
// gave up waiting for them at the bound.
const QString kWaiting = QStringLiteral("Waiting up to");
const QString kEndedAtTheBound = QStringLiteral("Ending at once, destroying nothing");

// Run first as the process ends (registered last), before any static object
// made until then is destroyed: whether the fonts' thread had finished its
// read by then.
void sayWhetherReadAsTheProcessEnds()
{
    std::printf("read as the process ended: %s\n", InstalledFonts::IsRead() ? "yes" : "no");
    std::fflush(stdout);
}

// Starts the read of the fonts as the program launches.
void startReading()
{
    ASSERT_FALSE(InstalledFonts::IsRead());
    ASSERT_TRUE(InstalledFonts::ReadAhead());
}

// Returns once the read is under way (its thread has begun to read the
// configuration's fonts), and says whether it is still.
void awaitTheReadUnderWay()
{
    ASSERT_TRUE(krax::test::pumpUntil([] { return FontReads::SoFar().fonts == 1; }));
    std::printf("under way as the process began to end: %s\n", InstalledFonts::IsRead() ? "no" : "yes");
    std::fflush(stdout);
}

// After a way of ending that should not have returned.
[[noreturn]] void sayStillRunning()
{
    std::printf("still running\n");
    std::fflush(stdout);
    std::_Exit(3);
}

// Once the read is under way (held until the process begins to end, where
// the ending children hold it), ends the process through `end`, which must
// not return.
void endWhileTheFontsAreRead(const std::function<void()>& end)
{
    ASSERT_NO_FATAL_FAILURE(awaitTheReadUnderWay());
    std::atexit(sayWhetherReadAsTheProcessEnds);
    end();
    sayStillRunning();
}

// Holds the read of the fonts, once begun, until the process begins to end,
// and lets it go on then: however busy the machine, the read is under way as
// the process begins to end, and the ending has it to wait for.
void holdTheReadUntilTheProcessEnds()
{
    struct Hold
    {
        std::mutex lock;
        std::condition_variable released;
        bool ending = false;
    };
    static Hold hold;
    krax::platform::ProcessEnd::StopAtEnd(&hold, [] {
        {
            const std::lock_guard held(hold.lock);
            hold.ending = true;
        }
        hold.released.notify_all();
    });
    krax::fonts::InstalledFontsTesting::SetReadHook([] {
        std::unique_lock held(hold.lock);
        hold.released.wait(held, [] { return hold.ending; });
    });
}

bool isEndingChild()
{
    return !qEnvironmentVariableIsEmpty(kEndWhileFontsReadChild);
}

// In the child whose read is held: its crash files go where the parent
// looks, it listens for later launches' documents as the program does, and
// the read of the fonts is under way as it returns, held far longer than
// the bound and the parent's hang limit, as a font file on a network file
// system that no longer answers holds it.
void startHeldRead(DocumentChannel& channel)
{
    ASSERT_TRUE(krax::platform::FatalSignalReport::Install(qEnvironmentVariable(kEndWhileFontsHeldChild),
                                                           QStringLiteral("krax-daror-editor"),
                                                           QStringLiteral("1.0"), QStringLiteral("1.0.0")));
    qputenv("XDG_RUNTIME_DIR", qgetenv(kHeldChildRuntime));
    ASSERT_TRUE(channel.Listen());
    krax::fonts::InstalledFontsTesting::SetReadHook(
        [] { std::this_thread::sleep_for(std::chrono::minutes(10)); });
    ASSERT_NO_FATAL_FAILURE(startReading());
    ASSERT_NO_FATAL_FAILURE(awaitTheReadUnderWay());
}

bool isHeldChild()
{
    return !qEnvironmentVariableIsEmpty(kEndWhileFontsHeldChild);
}

} // namespace

TEST(EndWhileFontsReadChild, QuitFromTheUnsupportedSystemWarning)
{
    if (!isEndingChild())
        GTEST_SKIP() << "only run as a child of EndWhileFontsReadTest";
    holdTheReadUntilTheProcessEnds();
    ASSERT_NO_FATAL_FAILURE(startReading());
    // Made at start-up, after the read has begun.
    krax::app::wndSuggestUpgrade warning;
    endWhileTheFontsAreRead([&warning] { warning.btnQuit()->click(); });
}

TEST(EndWhileFontsReadChild, ForceQuitBeforeTheEventLoopRuns)
{
    if (!isEndingChild())
        GTEST_SKIP() << "only run as a child of EndWhileFontsReadTest";
    holdTheReadUntilTheProcessEnds();
    ASSERT_NO_FATAL_FAILURE(startReading());
    endWhileTheFontsAreRead([] { krax::foundation::GlobalMethods::ForceQuit(1); });
}

// The ways the program ends at once, outside the event loop, while its
// fonts may still be read on their own thread: the start-up warning's Quit
// and ForceQuit before the loop runs. Ending destroys Qt's font database and
// the program's read of the fonts, which that thread uses: the process ends,
// with the status asked for, only once the read is over, or past the bound
// without destroying anything.
TEST(EndWhileFontsReadTest, EndingAtOnceWaitsForTheFontsToBeRead)
{
    const struct
    {
        const char* child;
        int status;
    } ways[] = {
        {"EndWhileFontsReadChild.QuitFromTheUnsupportedSystemWarning", 0},
        {"EndWhileFontsReadChild.ForceQuitBeforeTheEventLoopRuns", 1},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.child);
        const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
            QString::fromLatin1(way.child), kEndWhileFontsReadChild, 300000);
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        EXPECT_EQ(child.exitStatus, QProcess::NormalExit) << child.output.toStdString();
        EXPECT_EQ(child.exitCode, way.status) << child.output.toStdString();
        // The read had begun and was not over as the child ended it...
        EXPECT_EQ(child.Value(QStringLiteral("under way as the process began to end")), QStringLiteral("yes"))
            << child.output.toStdString();
        // ...and was over before anything was destroyed, or, on a machine
        // too busy to finish it within the bound, nothing was destroyed.
        if (child.errors.contains(kEndedAtTheBound))
            EXPECT_EQ(child.Value(QStringLiteral("read as the process ended")), QString())
                << child.output.toStdString();
        else
            EXPECT_EQ(child.Value(QStringLiteral("read as the process ended")), QStringLiteral("yes"))
                << child.output.toStdString() << child.errors.toStdString();
    }
}

// Quits as the program does: the event loop ends (here at once, as a quit
// request from a signal or the Quit command would end it), and what main
// does after the loop follows. A watcher turns the quit signals into
// requests meanwhile, as in the program.
TEST(EndWhileFontsHeldChild, QuitFromTheEventLoop)
{
    if (!isHeldChild())
        GTEST_SKIP() << "only run as a child of EndWhileFontsReadTest";
    const krax::platform::QuitSignalWatcher watcher;
    DocumentChannel channel;
    ASSERT_NO_FATAL_FAILURE(startHeldRead(channel));
    if (!qEnvironmentVariableIsEmpty(kHeldChildSignalled))
        krax::platform::ProcessEnd::Testing::SetWaitBound(std::chrono::minutes(10));
    QTimer::singleShot(0, [] { krax::foundation::GlobalMethods::ForceQuit(0); });
    const int status = QCoreApplication::exec();
    krax::platform::ProcessEnd::WaitForThreadsOrEnd(status);
    sayStillRunning();
}

// Ends as the program does when a library gives up on it: Qt's X11 plugin,
// loaded at run time, calls exit(1) when the display's connection breaks.
// The library here is loaded the same way and calls exit() the same way.
TEST(EndWhileFontsHeldChild, ExitFromALibrary)
{
    if (!isHeldChild())
        GTEST_SKIP() << "only run as a child of EndWhileFontsReadTest";
    void* const library = ::dlopen(KRAX_EXIT_FROM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto exitFromLibrary = reinterpret_cast<void (*)(int)>(::dlsym(library, "krax_exit_from_library"));
    ASSERT_NE(exitFromLibrary, nullptr) << ::dlerror();
    DocumentChannel channel;
    ASSERT_NO_FATAL_FAILURE(startHeldRead(channel));
    exitFromLibrary(1);
    sayStillRunning();
}

// A read of the fonts that never ends (a font file on a network file system
// that no longer answers) keeps no way of ending from ending: the process
// waits for it within the bound, then ends at once without destroying what
// the read uses, with the status asked for; SIGTERM during that wait ends it
// at once. None leaves a crash file. The read is held far longer than the
// bound and the hang limit: only the bound ends the process, or, where the
// child is sent SIGTERM, the signal (its wait then outlasts the hang limit,
// so that the signal lands in it however loaded the machine).
//
// Before that wait the program stops listening for later launches: a launch
// during the wait is not answered for documents that nothing would open,
// finds the socket gone, and runs on its own, listening in its place.
TEST(EndWhileFontsReadTest, EveryWayOfEndingEndsWithinTheBoundWhileTheReadIsHeld)
{
    const struct
    {
        const char* way;
        const char* child;
        bool terminatedInTheWait;
        QProcess::ExitStatus exitStatus;
        int exitCode;
    } ways[] = {
        {"quit", "EndWhileFontsHeldChild.QuitFromTheEventLoop", false, QProcess::NormalExit, 0},
        {"SIGTERM while it waits", "EndWhileFontsHeldChild.QuitFromTheEventLoop", true, QProcess::CrashExit,
         SIGTERM},
        {"exit(1) from a library", "EndWhileFontsHeldChild.ExitFromALibrary", false, QProcess::NormalExit, 1},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        QTemporaryDir crashes;
        QTemporaryDir runtime;
        ASSERT_TRUE(crashes.isValid() && runtime.isValid());
        // The later launch's here.
        const krax::test::ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kEndWhileFontsHeldChild), crashes.path());
        environment.insert(QString::fromLatin1(kHeldChildRuntime), runtime.path());
        if (way.terminatedInTheWait)
            environment.insert(QString::fromLatin1(kHeldChildSignalled), QStringLiteral("1"));
        const QDeadlineTimer hangLimit(std::chrono::seconds(120));
        QProcess child;
        krax::test::startChildTests(child, QString::fromLatin1(way.child), environment);
        QByteArray errors;
        child.setReadChannel(QProcess::StandardError);
        while (!QString::fromUtf8(errors).contains(kWaiting) && child.state() != QProcess::NotRunning &&
               child.waitForReadyRead(int(qMax<qint64>(0, hangLimit.remainingTime()))))
            errors += child.readAllStandardError();
        ASSERT_TRUE(QString::fromUtf8(errors).contains(kWaiting)) << errors.toStdString();
        if (way.terminatedInTheWait)
            ::kill(pid_t(child.processId()), SIGTERM);
        const bool answered = DocumentChannel::Forward({QStringLiteral("/levels/Daror 2.plist")});
        const bool socketLeft = QFile::exists(DocumentChannel::ServerName());
        DocumentChannel later;
        const bool laterListens = later.Listen();
        later.Close();
        const krax::test::ChildTestRun run = krax::test::finishChildTests(child, hangLimit, errors);
        const std::string said = run.output.toStdString() + run.errors.toStdString();
        ASSERT_TRUE(run.finished) << said;
        EXPECT_FALSE(answered) << "a launch during the wait was answered for documents nothing opens\n"
                               << said;
        EXPECT_FALSE(socketLeft) << said;
        EXPECT_TRUE(laterListens) << said;
        EXPECT_EQ(run.exitStatus, way.exitStatus) << said;
        EXPECT_EQ(run.exitCode, way.exitCode) << said;
        EXPECT_EQ(run.Value(QStringLiteral("under way as the process began to end")), QStringLiteral("yes"))
            << said;
        EXPECT_FALSE(run.output.contains(QStringLiteral("still running"))) << said;
        // It waited for the read, and ended at the bound unless terminated
        // before.
        EXPECT_TRUE(run.errors.contains(kWaiting)) << said;
        EXPECT_EQ(run.errors.contains(kEndedAtTheBound), !way.terminatedInTheWait) << said;
        EXPECT_TRUE(QDir(crashes.path()).isEmpty()) << said;
    }
}
