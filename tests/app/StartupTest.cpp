#include "app/Startup.h"

#include "FileFixtures.h"
#include "QtPrinters.h"
#include "ScriptedModalSeam.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "app/BugReporterServices.h"
#include "app/SetupAssistantServices.h"
#include "app/StartupTesting.h"
#include "app/UpdateServices.h"
#include "app/ccMsgBox.h"
#include "app/wndMsgBox.h"
#include "app/wndSuggestUpgrade.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/util/GlobalMethodsTesting.h"
#include "platform/MenuItems.h"
#include "windows/ModalWindowHost.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace CorePreferences = krax::foundation::CorePreferences;
namespace Startup = krax::app::Startup;
using krax::app::StartupOptionsTVX;
using krax::platform::FolderItem;
using krax::test::ScriptedModalSeam;

namespace {

// Shared ending of both inventory failures: the inventory itself being unreadable, and an item it
// names being absent.
const QString kDamagedBody =
    "This copy of KRAX Daror Editor is likely damaged. Please download and install a fresh copy from the "
    "Tarvio Software web site.";

// Joins heading and body with a blank line, the same shape in which the fixture's dialog handler
// records a box, so the two can be compared whole. The name goes in unchanged, which lets a
// trailing blank show up in the comparison.
QString missingItemMessage(const QString& name)
{
    return "KRAX Daror Editor could not be launched as the internal resource \"" + name +
           "\" was missing or could not be read.\n\n" + kDamagedBody;
}

// The subsystems that start-up calls into, recording each call in one shared
// log so that tests can see the order across them.
class RecordingUpdates : public krax::app::UpdateServices
{
public:
    // Keeps a reference, not a copy, so the list has to outlive this object and is shared with the
    // other recorders.
    explicit RecordingUpdates(QStringList& calls)
        : m_calls(calls)
    {}
    void StandardInitialize_ConfigureSU() override { m_calls.append("updates.ConfigureSU"); }
    void ShowCheckForUpdates(bool manual) override
    {
        // The flag is formatted as a number: a call with false is logged as
        // "updates.ShowCheckForUpdates(0)", one with true ends in "(1)".
        m_calls.append(QString("updates.ShowCheckForUpdates(%1)").arg(manual));
    }
    // A query, deliberately left out of the log so that expected lists hold actions only.
    bool HasAppcastUpdater() const override { return hasAppcastUpdater; }
    void SetAppcastAutomaticChecks(bool enabled) override
    {
        m_calls.append(QString("updates.SetAppcastAutomaticChecks(%1)").arg(enabled));
    }
    void CreateWebNoticeChecker() override { m_calls.append("updates.CreateWebNoticeChecker"); }
    void CheckForWebNotices() override { m_calls.append("updates.CheckForWebNotices"); }

    // While this is false the expected lists contain no SetAppcastAutomaticChecks entry; the test
    // of the update preference turns it on.
    bool hasAppcastUpdater = false;

private:
    QStringList& m_calls;
};

class RecordingSetupAssistant : public krax::app::SetupAssistantServices
{
public:
    explicit RecordingSetupAssistant(QStringList& calls)
        : m_calls(calls)
    {}
    bool RunInitialSetupAssistant() override
    {
        // Logged before answering, so a refused run still leaves its entry. The completed setup is
        // not written to the preferences, hence a later StandardInitialize asks again.
        m_calls.append("setup.Run");
        return completesSetup;
    }

    // The answer given to start-up: true lets StandardInitialize carry on, false makes it return
    // false at that point.
    bool completesSetup = true;

private:
    QStringList& m_calls;
};

class RecordingBugReporter : public krax::app::BugReporterServices
{
public:
    explicit RecordingBugReporter(QStringList& calls)
        : m_calls(calls)
    {}
    void Initialize() override { m_calls.append("bugs.Initialize"); }
    void CrashLogCheck() override { m_calls.append("bugs.CrashLogCheck"); }
    void HandleCrash(const QString&, std::exception_ptr, const std::optional<FolderItem>&,
                     const QString&) override
    {
        // No expected list contains this entry or the next method's, so an unexpected call breaks
        // the tests that compare the whole log.
        m_calls.append("bugs.HandleCrash");
    }
    void ShowInteractiveBugReporter(bool, qint32, const QString&) override
    {
        m_calls.append("bugs.ShowInteractiveBugReporter");
    }

private:
    QStringList& m_calls;
};

// Every test starts with a fresh home, unloaded preferences, no start-up state
// and a support folder of its own; message boxes are answered with "OK" and
// recorded as heading, blank line, body.
class StartupTest : public krax::test::TempHomeTest
{
protected:
    // Puts every replacement in place before the test body runs. The recorders must be installed
    // by then because LoadEssentials already calls the bug reporter.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(support.isValid());
        // The services are handed over as pointers to members of this fixture, so TearDown has to
        // withdraw them before the fixture is destroyed.
        krax::app::UpdateServices::Install(&updates);
        krax::app::SetupAssistantServices::Install(&setupAssistant);
        krax::app::BugReporterServices::Install(&bugReporter);
        CorePreferences::internal::resetForTesting();
        Startup::testing::reset();
        // Walks down from the temporary folder one name at a time: {"HTML", "a.png"} becomes
        // HTML/a.png inside it. An item is returned even when nothing exists at that path, so
        // judging existence is left to the code under test.
        Startup::testing::setSupportFileLookup([this](const QStringList& names) {
            FolderItem item(support.path());
            for (const QString& name : names)
                item = item.child(name);
            return std::optional<FolderItem>(item);
        });
        // Stands in for the user. A message box is recorded and dismissed; any other window is
        // only noted by class name, so that tests can assert that none, or exactly one, appeared.
        modal.dialogHandler = [this](QDialog& dialog) {
            auto* host = qobject_cast<krax::windows::ModalWindowHost*>(&dialog);
            // Windows are shown inside a host dialog, so the real window has to be fetched from
            // it. The result is null both for a bare dialog and for a host holding some other
            // window.
            auto* window = host ? qobject_cast<krax::app::wndMsgBox*>(host->HostedWindow()) : nullptr;
            if (!window) {
                // Any other window is named by its own class; the warning is continued from.
                QWidget* hosted = host ? static_cast<QWidget*>(host->HostedWindow()) : &dialog;
                otherDialogs.append(hosted->metaObject()->className());
                // Pressing this button with the check box as it opened also stores the preference
                // as off, which the unsupported-system test relies on when it expects no second
                // warning.
                if (auto* warning = qobject_cast<krax::app::wndSuggestUpgrade*>(hosted))
                    warning->btnSubmitReport()->click();
                return int(QDialog::Rejected);
            }
            const krax::app::ccMsgBox& panel = window->ctnMsgBox();
            // The texts are read before the click, while the box is still open.
            messages.append(panel.lblHeader()->text() + "\n\n" + panel.lblDescription()->text());
            panel.btnDismiss()->click();
            return dialog.result();
        };
    }
    // Runs even when a fatal assertion ended the test early, so the process-wide settings changed
    // here or in a test body do not reach the next test.
    void TearDown() override
    {
        krax::foundation::GlobalMethods::testing::useRealSystemVersion();
        Startup::testing::reset();
        // The registered actions are locals of the tests and are already destroyed by now, so
        // their names must not stay registered.
        krax::platform::MenuItems::Clear();
        CorePreferences::internal::resetForTesting();
        krax::app::UpdateServices::Install(nullptr);
        krax::app::SetupAssistantServices::Install(nullptr);
        krax::app::BugReporterServices::Install(nullptr);
    }

    // Writes the bytes exactly as given: without text mode no line end is converted. Each call
    // replaces the earlier inventory. A failed assertion here leaves only this helper, not the
    // calling test.
    void writeInventory(const QByteArray& contents)
    {
        QFile file(support.filePath("ResourceInventory.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void addItem(const QString& name) { krax::test::touch(support.filePath(name)); }

    // Turns on the inventory check alone and leaves the other options at their defaults, so a
    // failure can be traced to the inventory.
    static StartupOptionsTVX checkingOptions()
    {
        StartupOptionsTVX options;
        options.CheckInventory = true;
        return options;
    }
    // The options that this program's application object sets.
    static StartupOptionsTVX programOptions()
    {
        StartupOptionsTVX options;
        options.CheckInventory = true;
        options.FirstTimeSetupAllowed = true;
        options.HasOnlineHelp = true;
        options.UpdateCheckingAllowed = true;
        options.WebNoticeCheckingAllowed = true;
        return options;
    }
    // Replaces the measurement of the real disk. The number is captured by value because the probe
    // is called after this function has returned; "Root" is the volume name quoted in the
    // low-space message.
    static void setFreeSpace(qint64 bytes)
    {
        Startup::testing::setVolumeSpaceProbe([bytes] {
            return Startup::testing::VolumeSpace{bytes, "Root"};
        });
    }

    QTemporaryDir support;
    ScriptedModalSeam modal;
    // Must stay above the three recorders: members are constructed in declaration order, and each
    // recorder binds a reference to this list.
    QStringList calls;
    RecordingUpdates updates{calls};
    RecordingSetupAssistant setupAssistant{calls};
    RecordingBugReporter bugReporter{calls};
    // One entry for each message box, in the order shown; tests that provoke several in turn
    // either clear it or expect them all.
    QStringList messages;
    QStringList otherDialogs;
};

} // namespace

// No inventory is written, so the temporary folder is empty and the check fails on the file
// itself. The wording differs from that for a missing item.
TEST_F(StartupTest, AMissingInventoryStopsStartUpWithTheDamagedCopyMessage)
{
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages,
              QStringList{"KRAX Daror Editor could not be launched as the internal resource inventory "
                          "file could not be found or read.\n\n" +
                          kDamagedBody});
}

// The same empty folder is accepted once CheckInventory stays off. The remaining checks pin down
// what LoadEssentials must leave behind: the stored options, a random generator and two usable
// highlight colours.
TEST_F(StartupTest, WithoutTheInventoryCheckAMissingInventoryDoesNotMatter)
{
    StartupOptionsTVX options;
    options.HasOnlineHelp = true;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(Startup::xStartupOptions().has_value()) << "the record is stored as the first act";
    EXPECT_TRUE(Startup::xStartupOptions()->HasOnlineHelp);
    EXPECT_NE(krax::foundation::GlobalMethods::MasterRandom(), nullptr);
    EXPECT_TRUE(Startup::InactiveHighlightColor().isValid());
    EXPECT_TRUE(Startup::DarkHighlightColor().isValid());
}

TEST_F(StartupTest, BlankLinesAndEitherLineEndPassWhenEveryItemIsPresent)
{
    addItem("one.png");
    addItem("two.png");
    ASSERT_TRUE(QDir(support.path()).mkdir("HTML"));
    // Three layouts of the same names: CRLF with a blank line between, LF with leading and doubled
    // blank lines, and mixed ends with no final line end. HTML is a folder, which shows that an
    // inventory entry need not be a file.
    for (const QByteArray& contents :
         {QByteArray("one.png\r\n\r\ntwo.png\r\nHTML\r\n"), QByteArray("\none.png\n\n\ntwo.png\nHTML\n"),
          QByteArray("one.png\ntwo.png\r\nHTML")}) {
        writeInventory(contents);
        EXPECT_TRUE(Startup::LoadEssentials(checkingOptions())) << contents.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(StartupTest, AnInventoryInUtf16IsReadByItsMark)
{
    addItem("one.png");
    const QString text = "one.png\r\nsecond.png\r\n";
    // The length is passed explicitly to take just the two bytes of the little-endian byte order
    // mark.
    QByteArray utf16("\xFF\xFE", 2);
    // Appends the raw code units, two bytes each: the 21 units of the text give 42 bytes, 44 with
    // the mark. They come in the machine's own byte order, which matches the mark on a
    // little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeInventory(utf16);
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    // That one.png passes and only second.png is named proves both the decoding and the removal of
    // the line ends.
    EXPECT_EQ(messages, QStringList{missingItemMessage("second.png")});
}

TEST_F(StartupTest, ANameWithATrailingBlankIsADifferentName)
{
    addItem("one.png");
    // The file without the blank exists, so trimming the name would wrongly make this pass.
    writeInventory("one.png \n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages, QStringList{missingItemMessage("one.png ")});

    messages.clear();
    // Now both spellings exist and the unchanged inventory is accepted, so the blank was the sole
    // reason for the refusal.
    addItem("one.png ");
    EXPECT_TRUE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, OnlyTheFirstOfTwoMissingItemsIsReported)
{
    addItem("present.png");
    // A present item comes first, so the check has to get past a success before it stops at the
    // first failure.
    writeInventory("present.png\nfirst missing.png\nsecond missing.png\n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    EXPECT_EQ(messages, QStringList{missingItemMessage("first missing.png")});
}

TEST_F(StartupTest, ANameThatReachesOutsideTheSupportFolderIsMissing)
{
    // Both names exist as paths, but neither is an item directly inside the folder.
    ASSERT_TRUE(QDir(support.path()).mkpath("HTML/inner"));
    writeInventory("HTML/inner\n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    writeInventory("..\n");
    EXPECT_FALSE(Startup::LoadEssentials(checkingOptions()));
    // The messages were not cleared in between, so the list holds one from each call.
    EXPECT_EQ(messages, (QStringList{missingItemMessage("HTML/inner"), missingItemMessage("..")}));
}

// The lower edge of the accepted range: 100,000,000 bytes is enough, and the next test shows that
// 99,999,999 is not.
TEST_F(StartupTest, FreeSpaceOfExactlyOneHundredMillionBytesPasses)
{
    StartupOptionsTVX options = programOptions();
    // No inventory is written here, so the check is switched off; otherwise LoadEssentials would
    // fail before the disk space matters.
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    setFreeSpace(100'000'000);
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(otherDialogs.isEmpty()) << otherDialogs.join(", ").toStdString();
    EXPECT_TRUE(CorePreferences::HasInitialized());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_F(StartupTest, FreeSpaceOneByteShortStopsStartUpWithALogLineAndTheMessage)
{
    setFreeSpace(99'999'999);
    // Starts as true so that the expectation below holds only if the call inside the capture
    // really returned false.
    bool answer = true;
    const QByteArray log = krax::test::captureStandardError([&] { answer = Startup::StandardInitialize(); });
    EXPECT_FALSE(answer);
    EXPECT_TRUE(log.contains("Failed to launch: Insufficient boot volume free disk space!"))
        << log.toStdString();
    EXPECT_EQ(messages,
              QStringList{"A minium of 100 MB of free hard drive space is required on the startup disk "
                          "\"Root\" to use KRAX Daror Editor.\n\nPlease free up disk space and try again."});
}

TEST_F(StartupTest, WithoutOnlineHelpBothHelpItemsAreHiddenAndOneMissingIsPassedOver)
{
    // The test keeps ownership and registers plain pointers, so it can still look at an action
    // after its name has been taken out of the register.
    auto help = std::make_unique<QAction>();
    auto divider = std::make_unique<QAction>();
    krax::platform::MenuItems::Register("HelpHelp", help.get());
    krax::platform::MenuItems::Register("OfficialHelpDivider", divider.get());
    setFreeSpace(200'000'000);
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    options.HasOnlineHelp = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_FALSE(help->isVisible());
    EXPECT_FALSE(divider->isVisible());

    // A menu bar without the help item still loses the divider, and start-up goes on.
    krax::platform::MenuItems::Register("HelpHelp", nullptr);
    // Both are shown again because the first run hid them; only then does the second run's effect
    // become visible.
    divider->setVisible(true);
    help->setVisible(true);
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_FALSE(divider->isVisible());
    EXPECT_TRUE(help->isVisible()) << "an item the menu bar no longer holds is left alone";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(StartupTest, WithOnlineHelpTheHelpItemsStayVisible)
{
    auto help = std::make_unique<QAction>();
    krax::platform::MenuItems::Register("HelpHelp", help.get());
    setFreeSpace(200'000'000);
    StartupOptionsTVX options = programOptions();
    // Only the inventory check is changed, so HasOnlineHelp stays on as programOptions sets it.
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(help->isVisible());
}

TEST_F(StartupTest, FinalizeEndsStartUpOnce)
{
    EXPECT_FALSE(Startup::ApplicationStartupHandled());
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    // Finalize is called directly after LoadEssentials; the handled flag does not depend on
    // StandardInitialize having run.
    Startup::Finalize();
    EXPECT_TRUE(Startup::ApplicationStartupHandled());
}

TEST_F(StartupTest, StartUpCallsTheSubsystemsInItsOrder)
{
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    // The first phase touches just the bug reporter, before any update or setup work.
    EXPECT_EQ(calls, QStringList{"bugs.Initialize"});

    calls.clear();
    setFreeSpace(200'000'000);
    ASSERT_TRUE(Startup::StandardInitialize());
    EXPECT_EQ(calls, (QStringList{"updates.CreateWebNoticeChecker", "setup.Run", "updates.ConfigureSU",
                                  "bugs.CrashLogCheck"}));

    calls.clear();
    Startup::Finalize();
    // The 0 marks the check as not manual. With no appcast updater present, nothing is logged
    // about its automatic checks.
    EXPECT_EQ(calls, (QStringList{"updates.ShowCheckForUpdates(0)", "updates.CheckForWebNotices"}));
}

TEST_F(StartupTest, WithoutWebNoticesNoCheckerIsMadeAndNoNoticeIsAskedFor)
{
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    options.WebNoticeCheckingAllowed = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    setFreeSpace(200'000'000);
    ASSERT_TRUE(Startup::StandardInitialize());
    Startup::Finalize();
    // Looks for the two notice calls alone, one belonging to StandardInitialize and the other to
    // Finalize, so changes elsewhere in the order do not break this test.
    EXPECT_FALSE(calls.contains("updates.CreateWebNoticeChecker")) << calls.join(", ").toStdString();
    EXPECT_FALSE(calls.contains("updates.CheckForWebNotices")) << calls.join(", ").toStdString();
}

TEST_F(StartupTest, TheAssistantRunsOnlyWhileSetupIsIncompleteAndItsRefusalStopsStartUpSilently)
{
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    setFreeSpace(200'000'000);

    calls.clear();
    // The refusal comes before ConfigureSU and CrashLogCheck in the usual order, so both must be
    // absent from the log.
    setupAssistant.completesSetup = false;
    EXPECT_FALSE(Startup::StandardInitialize());
    EXPECT_EQ(calls, (QStringList{"updates.CreateWebNoticeChecker", "setup.Run"}))
        << "nothing after the assistant runs";
    EXPECT_TRUE(messages.isEmpty());

    calls.clear();
    // The assistant would still refuse, so the success that follows can only mean it was not
    // asked.
    CorePreferences::SetPrefsValue("CompletedInitialSetup", true, false);
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_FALSE(calls.contains("setup.Run"));
}

TEST_F(StartupTest, TheUnsupportedSystemWarningComesOnlyOnAnOlderSystemWhileThePreferenceAsksForIt)
{
    namespace SystemVersion = krax::foundation::GlobalMethods::testing;
    StartupOptionsTVX options = programOptions();
    options.CheckInventory = false;
    ASSERT_TRUE(Startup::LoadEssentials(options));
    setFreeSpace(200'000'000);

    // No warning at 0x1060 but one at 0x1058, so the limit lies above 0x1058 and no higher than
    // 0x1060.
    SystemVersion::setSystemVersion(0x1060);
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(otherDialogs.isEmpty()) << otherDialogs.join(", ").toStdString();

    SystemVersion::setSystemVersion(0x1058);
    calls.clear();
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_EQ(otherDialogs, QStringList{"krax::app::wndSuggestUpgrade"});
    // The full usual sequence appears, showing that the handler's Rejected result for the warning
    // does not stop start-up.
    EXPECT_EQ(calls, (QStringList{"updates.CreateWebNoticeChecker", "setup.Run", "updates.ConfigureSU",
                                  "bugs.CrashLogCheck"}))
        << "start-up goes on once the warning has closed";
    EXPECT_TRUE(messages.isEmpty());

    // Continued with the box left unticked: the warning is off from now on.
    otherDialogs.clear();
    EXPECT_TRUE(Startup::StandardInitialize());
    EXPECT_TRUE(otherDialogs.isEmpty()) << otherDialogs.join(", ").toStdString();
}

// The start-up check follows "CheckUpdatesAtStartup" and then the options;
// the appcast updater's own checks are switched the same way, when it exists.
TEST_F(StartupTest, TheStartUpUpdateCheckFollowsThePreferenceAndTheOptions)
{
    struct Case
    {
        bool checkAtStartup;
        bool allowed;
        QStringList expected;
    };
    // With the preference on and checking allowed, the check runs first and the updater's own
    // checks are then switched on. If either is off, no check runs, yet the updater is still told
    // 0, so an earlier setting cannot linger.
    const QList<Case> cases{
        {true, true, {"updates.ShowCheckForUpdates(0)", "updates.SetAppcastAutomaticChecks(1)"}},
        {false, true, {"updates.SetAppcastAutomaticChecks(0)"}},
        {true, false, {"updates.SetAppcastAutomaticChecks(0)"}},
    };
    updates.hasAppcastUpdater = true;
    for (const Case& c : cases) {
        // Preferences and start-up state survive from one case to the next unless reset, and the
        // options are stored anew by LoadEssentials.
        CorePreferences::internal::resetForTesting();
        Startup::testing::reset();
        StartupOptionsTVX options;
        options.UpdateCheckingAllowed = c.allowed;
        ASSERT_TRUE(Startup::LoadEssentials(options));
        // Loaded by hand because this test skips StandardInitialize and needs the preference set
        // before Finalize reads it.
        CorePreferences::Load();
        CorePreferences::SetPrefsValue("CheckUpdatesAtStartup", c.checkAtStartup, false);
        // Drops the bug reporter entry left by LoadEssentials.
        calls.clear();
        Startup::Finalize();
        EXPECT_EQ(calls, c.expected) << "at start-up " << c.checkAtStartup << ", allowed " << c.allowed;
    }
}
