#include "ApplicationTest.h"
#include "FileFixtures.h"
#include "PlistFixtures.h"
#include "PumpUntil.h"
#include "QtPrinters.h"
#include "ScopedVariable.h"
#include "app/MenuRouter.h"
#include "app/menuMain.h"
#include "app/windowArray.h"
#include "foundation/net/MakerServer.h"
#include "platform/PlistValue.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using krax::platform::FolderItem;
using krax::platform::PlistValue;

namespace {

// Heading, blank line and body, the form in which the fixture notes a message box, so it can be
// compared whole with an entry of `messages`.
const QString kNoLevels =
    "No levels found in this file!\n\nThis file may not be in a KRAX compatible format.";
// Expected when the bytes give no usable property list with a dictionary at the root; kNoLevels is
// for a dictionary that lacks a proper level list, and for a file that cannot be read.
const QString kNotAPlist = "Failed to parse .plist as binary.\n\nThe KRAX Levels file may be corrupt.";

class CommandsTest : public krax::test::ApplicationTest
{
protected:
    // Chooses the item of that name as the user would; answers whether some
    // handler took the command.
    static bool choose(const QString& name, qint32 index = -1)
    {
        // A negative index means the item is looked up by name alone. An index of 0 or more picks
        // one among items that share a name, as the windowArray items do.
        const krax::app::menuMain& bar = application().MenuBar();
        QAction* item = index < 0 ? bar.FindItem(name) : bar.FindItem(name, index);
        EXPECT_NE(item, nullptr) << name.toStdString();
        // EXPECT_NE records a failure but lets the function go on, so a missing item has to be
        // caught again here before it is dereferenced.
        return item && application().Router().Route(*item);
    }

    // Writes into the test's temporary home and answers the full path. Opening for writing only
    // truncates, so one name can serve case after case, and the file is closed on return, before a
    // command reads it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = homePath() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// Takes a value of whatever type, so that the tests can also build a root whose level list is
// wrongly a dictionary or a text.
PlistValue levelSet(PlistValue levels)
{
    PlistValue root = PlistValue::dictionary();
    root.setEntry("DarorDescription", std::move(levels));
    return root;
}

// A list holding one level: a grid text of 195 zeros and a time of 120. It is the list itself,
// ready to be put under a key by levelSet.
PlistValue oneLevel()
{
    PlistValue level = PlistValue::dictionary();
    level.setEntry("GridDescString", PlistValue::string(QString(195, '0')));
    level.setEntry("Time", PlistValue::integer(120));
    PlistValue levels = PlistValue::array();
    levels.append(std::move(level));
    return levels;
}

} // namespace

TEST_F(CommandsTest, TheApplicationCommandsReachTheirServices)
{
    // Documents are held while start-up runs and replayed when it ends, so start-up is ended
    // before the editor window commands are checked.
    endStartUp();
    struct Case
    {
        const char* item;
        QString call;
    };
    const Case cases[] = {
        {"FileDarorEditor", "NewMainWindow(none, false)"},
        {"FileRestoreOriginalLevels", "RestoreKRAXLevels(none)"},
        {"HelpReportaBug", "ShowInteractiveBugReporter(true, 0, \"\")"},
        {"HelpCheckForUpdates", "ShowCheckForUpdates(true)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        services.calls.clear();
        EXPECT_TRUE(choose(c.item));
        // Comparing the whole list also proves that the command made no second call.
        EXPECT_EQ(services.calls, QStringList{c.call});
    }

    // A new level set every time, also when an untitled editor window is open.
    services.calls.clear();
    choose("FileDarorEditor");
    choose("FileDarorEditor");
    EXPECT_EQ(services.calls.size(), 2);

    EXPECT_TRUE(choose("HelpHelp"));
    ASSERT_EQ(openedUrls.size(), 1);
    // Built from the current base address, so the check holds whatever server the environment
    // names.
    EXPECT_EQ(openedUrls.first(),
              QUrl(krax::foundation::MakerServer::baseAddress() + "/index.php/KRAX_Daror_Editor"));

    // Asks the application's handler directly, without the router, so that no window can answer
    // for it.
    EXPECT_FALSE(application().MenuHandler("FileSave")) << "a window's command is not the application's";
}

TEST_F(CommandsTest, HelpOpensTheHelpPageOnTheMakersServer)
{
    struct Case
    {
        std::optional<QByteArray> server;
        const char* page;
    };
    const Case cases[] = {
        {std::nullopt, "https://www.tarvio.example/index.php/KRAX_Daror_Editor"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/index.php/KRAX_Daror_Editor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Set before the command is chosen. Both cases run in one process, so they pass only if
        // the address is worked out anew for each command and not kept from the first.
        const krax::test::ScopedVariable server("KRAX_EDITOR_SERVER_URL", c.server);
        openedUrls.clear();

        EXPECT_TRUE(choose("HelpHelp"));

        EXPECT_EQ(openedUrls, QList<QUrl>{QUrl(c.page)});
    }
}

TEST_F(CommandsTest, AHelpPageThatNoBrowserOpensIsReported)
{
    // Replaces the fixture's opener, which answers true. TearDown removes whichever opener is
    // installed, so nothing is put back here.
    krax::platform::UrlOpener::install([this](const QUrl& url) {
        openedUrls.append(url);
        return false;
    });

    EXPECT_TRUE(choose("HelpHelp"));

    ASSERT_EQ(openedUrls.size(), 1);
    // The desktop's answer comes from the event loop.
    EXPECT_TRUE(krax::test::pumpUntil([this] { return !messages.isEmpty(); }));
    // One more round of events gives a second report the chance to appear, which the count below
    // would then catch.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Failed to open the address in a web browser.\n\n"));
    EXPECT_TRUE(messages.first().endsWith(openedUrls.first().toString())) << messages.first().toStdString();
}

TEST_F(CommandsTest, OpenDarorSetStartsInsideTheGameAndOpensTheChosenFile)
{
    QTemporaryDir games;
    const QString bundle = games.filePath("KRAX.app");
    const QString resources = bundle + "/Contents/Resources";
    struct Case
    {
        const char* name;
        std::optional<QString> game;
        const char* makeFolder;
        // Empty when the panel is left to choose its own folder.
        QString startFolder;
    };
    const Case cases[] = {
        {"inside the game's resources", bundle, "KRAX.app/Contents/Resources", resources},
        {"a game without resources: the panel's own choice", bundle, "KRAX.app", ""},
        {"a game that has gone: where it was", games.filePath("Gone.app"), nullptr,
         games.filePath("Gone.app")},
        {"no game: the panel's own choice", std::nullopt, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one bundle path, so what an earlier case made is removed and only makeFolder
        // decides what exists. Without this, the second case would still find the Resources folder
        // of the first.
        QDir(bundle).removeRecursively();
        if (c.makeFolder) {
            ASSERT_TRUE(QDir(games.path()).mkpath(c.makeFolder));
        }
        application().SetKRAXApp(c.game ? std::optional<FolderItem>(FolderItem(*c.game)) : std::nullopt);
        // No answer is queued in this loop, so each panel is cancelled and leaves just its request
        // behind.
        modal.openRequests.clear();

        EXPECT_TRUE(choose("FileOpenDarorSet"));

        ASSERT_EQ(modal.openRequests.size(), 1);
        const krax::platform::OpenPanelRequest& request = modal.openRequests.first();
        EXPECT_EQ(request.startFolder, c.startFolder);
        EXPECT_EQ(request.title, "Load Levels");
        EXPECT_EQ(request.message, "Choose a KRAX Levels File");
        EXPECT_TRUE(request.chooseFiles);
        EXPECT_FALSE(request.chooseFolders);
        EXPECT_FALSE(request.allowMultiple);
        EXPECT_TRUE(request.browsePackages) << "the panel starts inside a bundle";
        EXPECT_FALSE(request.showHidden);
        EXPECT_EQ(request.extensions, QStringList{"plist"});
    }
    EXPECT_TRUE(services.calls.isEmpty()) << "a cancelled panel opens nothing";

    endStartUp();
    const QString chosen = games.filePath("mine.plist");
    // The answer names two files, but the call expected below carries only the first.
    modal.openPanelAnswers.append({chosen, games.filePath("other.plist")});
    choose("FileOpenDarorSet");
    EXPECT_EQ(services.calls, QStringList{"NewMainWindow(" + chosen + ", false)"});
}

TEST_F(CommandsTest, InstallReplacementLevelsInstallsOnlyAPropertyListDictionaryWithALevelList)
{
    // Three near misses: a dictionary where the level list should be, a valid list inside a root
    // array, and a valid list under another key.
    PlistValue levelsAsDictionary = PlistValue::dictionary();
    levelsAsDictionary.setEntry("Level", PlistValue::integer(1));
    PlistValue rootArray = PlistValue::array();
    rootArray.append(oneLevel());
    PlistValue otherKey = PlistValue::dictionary();
    otherKey.setEntry("Levels", oneLevel());

    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString message; // empty: installed
    };
    const Case cases[] = {
        {"XML with levels", levelSet(oneLevel()).toXml(), {}},
        {"XML with an empty level list", levelSet(PlistValue::array()).toXml(), {}},
        {"binary with levels", krax::test::binaryPlist(levelSet(oneLevel())), {}},
        {"an array at the root", rootArray.toXml(), kNotAPlist},
        {"the level list is a dictionary", levelSet(levelsAsDictionary).toXml(), kNoLevels},
        {"the level list is a text", levelSet(PlistValue::string("levels")).toXml(), kNoLevels},
        {"no level list", otherKey.toXml(), kNoLevels},
        {"not a property list", "These are not the levels you are looking for.\n", kNotAPlist},
        {"an empty file", {}, kNotAPlist},
        // Checked as the bytes are on disk, as they will be read once
        // installed: the text reader would have dropped the mark.
        {"XML after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + levelSet(oneLevel()).toXml(), kNotAPlist},
        // Nesting this deep would overflow the stack of whatever walks it.
        {"a level list nested 100,000 deep",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>DarorDescription</key>" +
             QByteArray("<array>").repeated(100'000) + QByteArray("</array>").repeated(100'000) +
             "</dict></plist>",
         kNotAPlist},
        {"100,000 nested arrays, binary", krax::test::nestedArraysBinary(100'000), kNotAPlist},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.calls.clear();
        messages.clear();
        const QString path = write("levels.plist", c.bytes);
        modal.openPanelAnswers.append({path});

        EXPECT_TRUE(choose("FileInstallReplacementLevels"));

        if (c.message.isEmpty()) {
            EXPECT_EQ(services.calls, QStringList{"RestoreKRAXLevels(" + path + ")"});
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_TRUE(services.calls.isEmpty());
            // Exactly one message is expected, so a refused file must not be reported twice.
            EXPECT_EQ(messages, QStringList{c.message});
        }
    }
    // Files that can be read but hold the wrong content are reported through the application's own
    // message box alone, over all the cases above.
    EXPECT_TRUE(modal.plainMessages.isEmpty());

    const krax::platform::OpenPanelRequest& request = modal.openRequests.first();
    EXPECT_EQ(request.title, "Choose a Daror Set to Install");
    EXPECT_EQ(request.message, "");
    EXPECT_EQ(request.startFolder, "");
    EXPECT_EQ(request.extensions, QStringList{"plist"});
    EXPECT_FALSE(request.chooseFolders);
}

TEST_F(CommandsTest, InstallReplacementLevelsStopsWhenCancelledOrTheFileCannotBeRead)
{
    // The command counts as handled even when the user cancels the panel.
    EXPECT_TRUE(choose("FileInstallReplacementLevels"));
    EXPECT_TRUE(messages.isEmpty()) << "cancelled";
    EXPECT_TRUE(modal.plainMessages.isEmpty());

    modal.openPanelAnswers.append({homePath() + "/gone.plist"});
    EXPECT_TRUE(choose("FileInstallReplacementLevels"));

    EXPECT_EQ(modal.plainMessages.size(), 1) << "the reader's own message first";
    EXPECT_EQ(messages, QStringList{kNoLevels});
    EXPECT_TRUE(services.calls.isEmpty());

    // A FIFO is refused at once instead of waiting for a writer.
    const krax::test::FifoGuard fifo(homePath() + "/fifo.plist");
    ASSERT_TRUE(fifo.made());
    modal.openPanelAnswers.append({homePath() + "/fifo.plist"});
    messages.clear();
    EXPECT_TRUE(choose("FileInstallReplacementLevels"));
    // Two, because plainMessages still holds the one from the missing file, whereas `messages` was
    // cleared just before.
    EXPECT_EQ(modal.plainMessages.size(), 2);
    EXPECT_EQ(messages, QStringList{kNoLevels});
    EXPECT_TRUE(services.calls.isEmpty());
    EXPECT_FALSE(fifo.readerWasStuck());
}

TEST_F(CommandsTest, AWindowMenuItemBringsItsWindowForwardWhileTheWindowIsOpen)
{
    // Held by pointer so that the test can destroy this window midway while its menu item lives
    // on.
    auto listed = std::make_unique<krax::test::DocumentWindow>("Listed");
    krax::test::DocumentWindow front("Front");
    listed->show();
    front.show();
    // Hidden first, so that being visible after the command can only be the command's doing.
    listed->hide();
    krax::app::windowArray* item = krax::app::windowArray::Install();
    ASSERT_NE(item, nullptr);
    // The item carries a registry handle and not the window's address, so it can still be chosen
    // once the window is destroyed.
    item->setData(krax::platform::WindowRegistry::instance().Handle(*listed));
    const qint32 index = item->property("menuIndex").toInt();

    EXPECT_TRUE(choose("windowArray", index));
    EXPECT_TRUE(listed->isVisible());

    listed.reset();
    EXPECT_TRUE(choose("windowArray", index)) << "its window has gone: nothing happens";
    EXPECT_TRUE(front.isVisible());

    // The menu bar belongs to the application and outlasts this test, so the added item is taken
    // out again.
    application().MenuBar().RemoveItem(*item);
}

TEST_F(CommandsTest, TheApplicationEnablesItsItemsAlsoWithNoWindowOpen)
{
    // With a window in front, the enabled items could be that window's doing, so the test first
    // makes sure there is none.
    ASSERT_EQ(krax::platform::WindowRegistry::instance().frontmost(), nullptr);

    application().Router().UpdateMenus();

    const krax::app::menuMain& bar = application().MenuBar();
    for (const char* name : {"FileDarorEditor", "FileOpenDarorSet", "FileRestoreOriginalLevels",
                             "FileInstallReplacementLevels", "EditPreferences", "HelpAbout", "HelpHelp",
                             "HelpReleaseNotes", "HelpReportaBug", "HelpCheckForUpdates"}) {
        EXPECT_TRUE(bar.FindItem(name)->isEnabled()) << name;
    }
    // These commands need a window to act on, so the same update must leave them disabled.
    for (const char* name : {"FileSave", "FileClose", "WindowBringAlltoFront"})
        EXPECT_FALSE(bar.FindItem(name)->isEnabled()) << name;
}
