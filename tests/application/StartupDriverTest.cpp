#include "ApplicationTest.h"
#include "FileFixtures.h"
#include "PlistFixtures.h"
#include "QtPrinters.h"
#include "StandardErrorCapture.h"
#include "platform/AppIdentity.h"
#include "platform/MemoryHeadroom.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

using krax::app::DarorEditingServices;
using krax::platform::FolderItem;
using Outcome = krax::app::DarorEditingServices::LocateOutcome;

namespace {

const QString kNotFound = "The level editor cannot be launched as KRAX could not be found!\n\n"
                          "Please download KRAX from Quillon Software's web site and try again.";
const QString kImagesFailed =
    "Failed to load all required images from KRAX.app.\n\n"
    "Please try redownloading KRAX.app. If this fails to solve the problem, please contact Tarvio Software.";
const QString kSupportFailed = "The support folder could not be made.\n\nCheck your home folder.";

// The start-up checks pass: an empty resource inventory in a support folder
// of the test's own, plenty of free space, and a game bundle ready to be located.
class StartupDriverTest : public krax::test::ApplicationTest
{
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        ASSERT_TRUE(support.isValid());
        ASSERT_TRUE(games.isValid());
        krax::test::touch(support.filePath("ResourceInventory.txt"));
        ASSERT_TRUE(QDir().mkpath(resourcesPath()));
        services.locatedBundle = FolderItem(games.filePath("KRAX.app"));
        freshStartUp();
    }

    // The start-up state as at program start, with the checks passing.
    void freshStartUp()
    {
        namespace testing = krax::app::Startup::testing;
        testing::reset();
        testing::setSupportFileLookup([this](const QStringList& names) {
            FolderItem item(support.path());
            for (const QString& name : names)
                item = item.child(name);
            return std::optional<FolderItem>(item);
        });
        testing::setVolumeSpaceProbe([] { return testing::VolumeSpace{qint64(1) << 40, "Root"}; });
    }

    QString resourcesPath() const { return games.filePath("KRAX.app/Contents/Resources"); }
    QString levelsPath() const { return resourcesPath() + "/KRAX Levels.plist"; }

    QTemporaryDir support;
    QTemporaryDir games;
};

} // namespace

TEST_F(StartupDriverTest, EachStepRunsOnlyWhenTheOneBeforeSucceeded)
{
    struct Case
    {
        const char* name;
        Outcome located;
        bool supportMade;
        bool imagesLoaded;
        QStringList calls;
        QStringList messages; // also the lines the system log must get
        bool quits;
    };
    const QStringList throughImages = {"LocateKRAX", "CreateKRAXSupport", "LoadKRAXImages"};
    const Case cases[] = {
        {"the user chose Quit", Outcome::AskedQuit, true, true, {"LocateKRAX"}, {}, true},
        {"the game was not located", Outcome::NotLocated, true, true, {"LocateKRAX"}, {kNotFound}, true},
        // The support step has told the user itself; nothing more is shown.
        {"no support folder",
         Outcome::Located,
         false,
         true,
         {"LocateKRAX", "CreateKRAXSupport"},
         {kSupportFailed},
         true},
        {"the images did not load", Outcome::Located, true, false, throughImages, {kImagesFailed}, true},
        {"everything in place",
         Outcome::Located,
         true,
         true,
         throughImages + QStringList{"NewMainWindow(none, false)", "ShowCheckForUpdates(false)"},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStartUp();
        services.calls.clear();
        messages.clear();
        services.locateOutcome = c.located;
        services.supportMade = c.supportMade;
        services.supportFailure = c.supportMade ? QString() : kSupportFailed;
        services.imagesLoaded = c.imagesLoaded;

        bool quit = false;
        const QString log = QString::fromUtf8(
            krax::test::captureStandardError([&] { quit = quitsWhile([] { application().Open(); }); }));

        EXPECT_EQ(services.calls, c.calls);
        EXPECT_EQ(messages, c.messages);
        for (const QString& message : c.messages)
            EXPECT_TRUE(log.contains(message)) << log.toStdString();
        if (c.messages.isEmpty()) {
            EXPECT_EQ(log, QString()) << "a silent quit writes nothing to the system log";
        }
        EXPECT_EQ(quit, c.quits);
        EXPECT_EQ(krax::app::Startup::ApplicationStartupHandled(), !c.quits);
    }
}

// A preferences file of any content never keeps the program from starting:
// one that blocks a reader, one that never ends, one nested deeper than any
// walk of it could go.
TEST_F(StartupDriverTest, TheProgramStartsWhateverThePreferencesFileIs)
{
    const QString preferences =
        krax::platform::XdgPaths::preferencesFile(krax::platform::AppIdentity::bundleIdentifier());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(preferences).path()));
    for (const char* kind : {"a FIFO", "a link to /dev/zero", "100,000 nested arrays"}) {
        SCOPED_TRACE(kind);
        const QString name(kind);
        std::optional<krax::test::FifoGuard> fifo;
        if (name == "a FIFO") {
            ASSERT_TRUE(fifo.emplace(preferences).made());
        } else if (name == "a link to /dev/zero") {
            ASSERT_TRUE(QFile::link("/dev/zero", preferences));
        } else {
            QFile file(preferences);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_GT(file.write(krax::test::nestedArraysBinary(100'000)), 0);
        }
        freshStartUp();
        krax::foundation::CorePreferences::internal::resetForTesting();
        services.calls.clear();

        bool quit = true;
        krax::test::captureStandardError([&] { quit = quitsWhile([] { application().Open(); }); });

        EXPECT_FALSE(quit);
        EXPECT_TRUE(krax::app::Startup::ApplicationStartupHandled());
        EXPECT_TRUE(services.calls.contains("NewMainWindow(none, false)"))
            << services.calls.join('\n').toStdString();
        if (fifo) {
            EXPECT_FALSE(fifo->readerWasStuck());
        }
        fifo.reset();
        QFile::remove(preferences);
    }
}

TEST_F(StartupDriverTest, TheFirstEditorWindowShowsTheGameLevelsWhenTheGameHasThem)
{
    krax::test::touch(levelsPath());

    EXPECT_FALSE(quitsWhile([] { application().Open(); }));

    EXPECT_TRUE(services.calls.contains("NewMainWindow(" + FolderItem(levelsPath()).path() + ", true)"))
        << services.calls.join('\n').toStdString();
    EXPECT_TRUE(krax::app::Startup::ApplicationStartupHandled());
}

// Start-up's windows are weighed as a further editor window is: before the
// locate dialog, whose open panel is the largest of them, and before the
// first editor window, whether it shows the game's levels or none. Where
// either finds too little memory, nothing after it runs: the user is told in
// a message box where one fits, and in the system log always, and the
// program ends with status 1.
TEST_F(StartupDriverTest, TooLittleMemoryForAStartUpWindowEndsTheProgramWithStatusOne)
{
    const QString noMemory = "KRAX Daror Editor cannot be launched as there is not enough memory.\n\n"
                             "Please free some memory and try again.";
    constexpr qint64 kPlenty = qint64(1) << 40;
    const qint64 forAMessage = krax::app::App::kMessageMemory;
    const QStringList throughImages = {"LocateKRAX", "CreateKRAXSupport", "LoadKRAXImages"};
    const QString gameLevels = "NewMainWindow(" + FolderItem(levelsPath()).path() + ", true)";
    struct Case
    {
        const char* name;
        bool gameHasLevels;
        qint64 before; // the address space left before the locate dialog
        qint64 after;  // and once the game has been located
        QStringList calls;
        bool boxShown;
        bool ends;
    };
    const Case cases[] = {
        {"no room for the locate dialog", true, forAMessage, kPlenty, {}, true, true},
        {"no room for the locate dialog nor a message", true, forAMessage - 1, kPlenty, {}, false, true},
        {"no room for the game's levels", true, kPlenty, forAMessage, throughImages, true, true},
        {"no room for an untitled first window", false, kPlenty, forAMessage, throughImages, true, true},
        {"no room for the first window nor a message", true, kPlenty, 0, throughImages, false, true},
        {"room throughout", true, kPlenty, kPlenty,
         throughImages + QStringList{gameLevels, "ShowCheckForUpdates(false)"}, false, false},
    };
    qint64 headroom = 0;
    krax::platform::MemoryHeadroom::install([&headroom] {
        return krax::platform::MemoryHeadroom::Headroom{headroom, std::nullopt};
    });
    const auto restore = qScopeGuard([] { krax::platform::MemoryHeadroom::install({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStartUp();
        services.calls.clear();
        messages.clear();
        if (c.gameHasLevels)
            krax::test::touch(levelsPath());
        else
            QFile::remove(levelsPath());
        headroom = c.before;
        // The open panel and the game's pictures took the rest.
        services.whileLocating = [&headroom, &c] { headroom = c.after; };

        std::optional<int> status;
        const QString log = QString::fromUtf8(krax::test::captureStandardError(
            [&] { status = exitStatusWhile([] { application().Open(); }); }));

        EXPECT_EQ(services.calls, c.calls);
        if (!c.ends) {
            EXPECT_EQ(status, std::nullopt);
            EXPECT_TRUE(messages.isEmpty());
            continue;
        }
        EXPECT_EQ(status, std::optional<int>(1));
        EXPECT_EQ(messages, c.boxShown ? QStringList{noMemory} : QStringList());
        EXPECT_TRUE(log.contains("krax-daror-editor: " + QString(noMemory).replace("\n\n", " ")))
            << log.toStdString();
        EXPECT_FALSE(krax::app::Startup::ApplicationStartupHandled());
    }
}

// Before the application object is made, the program ends where a bound of
// the headroom that is known is short of what making it takes, rather than
// abort or die of a fault inside Qt: the message goes to the system log and
// its mirror on standard error, no box is shown (there is no application
// object to show one), and the status is 1. Where the headroom holds it, or
// no bound is known, the program goes on.
TEST_F(StartupDriverTest, TooLittleMemoryToMakeTheApplicationObjectEndsTheProgramBeforeIt)
{
    using krax::app::App;
    using Headroom = krax::platform::MemoryHeadroom::Headroom;
    const std::string logged = "krax-daror-editor: KRAX Daror Editor cannot be launched as there is not "
                               "enough memory. Please free some memory and try again.";
    constexpr qint64 kMiB = qint64(1) << 20;
    const struct
    {
        const char* what;
        Headroom headroom;
        bool ends;
    } cases[] = {
        {"room in both bounds", {App::kStartMemory, App::kStartMemory}, false},
        {"no bound known", {std::nullopt, std::nullopt, false}, false},
        {"the address space short", {App::kStartMemory - 1, std::nullopt}, true},
        {"the memory short", {std::nullopt, App::kStartMemory - 1}, true},
        // Measured under Xvfb, the application object and the pool's first
        // thread took 29.8 MiB of address space.
        {"less than the application object was measured to take", {29 * kMiB, std::nullopt}, true},
        {"nothing left", {0, 0}, true},
    };
    const auto restore = qScopeGuard([] { krax::platform::MemoryHeadroom::install({}); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        krax::platform::MemoryHeadroom::install([&c] { return c.headroom; });
        if (!c.ends) {
            const QByteArray log =
                krax::test::captureStandardError([] { App::EndUnlessMemoryRemainsToStart(); });
            EXPECT_TRUE(log.isEmpty()) << log.constData();
            continue;
        }
        EXPECT_EXIT(
            {
                onMessage = [this] {
                    std::fprintf(stderr, "shown: %s\n", qPrintable(messages.last()));
                    std::fflush(stderr);
                };
                App::EndUnlessMemoryRemainsToStart();
                std::fprintf(stderr, "the program went on\n");
                std::exit(0);
            },
            ::testing::ExitedWithCode(1),
            ::testing::AllOf(::testing::HasSubstr(logged), ::testing::Not(::testing::HasSubstr("shown:"))));
    }
}

TEST_F(StartupDriverTest, DocumentsSentWhileTheGameIsLocatedOpenAfterTheFirstEditorWindow)
{
    const FolderItem first(games.filePath("first.plist"));
    const FolderItem second(games.filePath("second.plist"));
    // The desktop delivers them while the locate dialog is up.
    services.whileLocating = [&] {
        application().OpenDocument(first);
        application().NewDocument();
        application().OpenDocument(second);
    };

    EXPECT_FALSE(quitsWhile([] { application().Open(); }));

    const QStringList expected = {"LocateKRAX",
                                  "CreateKRAXSupport",
                                  "LoadKRAXImages",
                                  "NewMainWindow(none, false)",
                                  "ShowCheckForUpdates(false)",
                                  "NewMainWindow(" + first.path() + ", false)",
                                  "NewMainWindow(" + second.path() + ", false)"};
    EXPECT_EQ(services.calls, expected);
}

// The session ends (SIGTERM) while a start-up window is up: the quit ends
// that window's event loop, as it ends every loop. What the step then answers
// is no failure: start-up stops there, shows and logs nothing, and the
// program ends with status 0.
TEST_F(StartupDriverTest, AQuitWhileAStartUpWindowIsUpEndsTheProgramQuietly)
{
    // The dialog's own loop; the quit request arrives in it, as the signal
    // watcher delivers it.
    const auto quitWhileUp = [] {
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&dialog] {
            application().Quit();
            dialog.exit(0);
        });
        dialog.exec();
    };
    using Hook = std::function<void()> krax::test::RecordingServices::*;
    struct Case
    {
        const char* name;
        Hook windowUp;
        Outcome located; // how the locate dialog reports a close it did not choose
        QStringList calls;
    };
    const Case cases[] = {
        {"the locate dialog",
         &krax::test::RecordingServices::whileLocating,
         Outcome::NotLocated,
         {"LocateKRAX"}},
        // Even when the window's step reports success, nothing after it runs.
        {"the first-run assistant",
         &krax::test::RecordingServices::whileSettingUp,
         Outcome::Located,
         {"LocateKRAX", "CreateKRAXSupport", "LoadKRAXImages"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStartUp();
        services.calls.clear();
        messages.clear();
        services.locateOutcome = c.located;
        services.whileLocating = nullptr;
        services.whileSettingUp = nullptr;
        services.*c.windowUp = quitWhileUp;
        krax::test::DocumentWindow open("Open");
        open.show();
        // The window system's own remarks on a new window come before the part under test.
        QCoreApplication::processEvents();

        std::optional<int> status;
        const QByteArray log =
            krax::test::captureStandardError([&] { status = exitStatusWhile([] { application().Open(); }); });

        EXPECT_EQ(status, std::optional<int>(0));
        EXPECT_EQ(services.calls, c.calls) << "no editor window, no start-up checks";
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_TRUE(modal.plainMessages.isEmpty());
        EXPECT_EQ(log, QByteArray()) << log.toStdString();
        EXPECT_TRUE(open.ClosedForSureTVX()) << "the quit closed the program's windows";
        EXPECT_FALSE(krax::app::Startup::ApplicationStartupHandled());
        EXPECT_FALSE(application().QuitDuringStartup()) << "only while start-up runs";
    }
}

TEST_F(StartupDriverTest, AnEmptyStartUpFailureQuitsWithoutLogOrMessage)
{
    bool quit = false;
    const QByteArray log = krax::test::captureStandardError(
        [&] { quit = quitsWhile([] { application().AppInitFailed(QString()); }); });

    EXPECT_TRUE(quit);
    EXPECT_EQ(log, QByteArray());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(modal.plainMessages.isEmpty());
}

TEST_F(StartupDriverTest, AStartUpFailureIsLoggedBeforeItIsShownAndThenQuits)
{
    const QString failure = "Nothing works.\n\nIt's not your fault.";
    // What standard error (where the system log is mirrored) held while the box was up.
    QByteArray loggedBeforeTheBox;
    onMessage = [&loggedBeforeTheBox] {
        std::fflush(stderr);
        QFile current("/proc/self/fd/2");
        if (current.open(QIODevice::ReadOnly))
            loggedBeforeTheBox = current.readAll();
    };

    bool quit = false;
    krax::test::captureStandardError(
        [&] { quit = quitsWhile([&] { application().AppInitFailed(failure); }); });

    EXPECT_TRUE(quit);
    EXPECT_EQ(messages, QStringList{failure}) << "shown once, the apostrophe kept";
    EXPECT_TRUE(QString::fromUtf8(loggedBeforeTheBox).contains(failure)) << loggedBeforeTheBox.toStdString();
}
