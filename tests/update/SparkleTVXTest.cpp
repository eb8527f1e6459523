/*
 * Runs the update service against a fake appcast framework and checks which way a check goes:
 * through the framework's updater, or through the version feed when no updater could be had. The
 * fixture installs callbacks for finding, loading and making the updater; they read the fixture's
 * flags when they are called, so a test sets its flags first and then calls startUp(). The fake
 * updater logs calls into a list the fixture shares with it, and the fixture keeps pointers to the
 * updater and the event receiver for tests to steer.
 */
#include "update/SparkleTVX.h"

#include "UpdateTestSupport.h"
#include "preferences/ccSoftwareUpdate.h"
#include "update/MakerRequests.h"

#include <QTemporaryDir>

using krax::foundation::CorePreferences::GetPrefsNumberValue;
using krax::platform::AppcastFramework;
using krax::platform::NSExceptionMBS;
using krax::platform::SUAppcastItemMBS;
using krax::platform::SUAppcastMBS;
using krax::update::SparkleTVX;

namespace {

// Plays the appcast updater framework: records what the program asks of it,
// raises what a test wants raised.
class FakeUpdater : public krax::platform::SUUpdaterMBS
{
public:
    // Only a reference is kept, to the fixture's list, so a test can go on reading the calls
    // although the updater itself is handed over to the code under test.
    explicit FakeUpdater(QStringList& calls)
        : m_calls(calls)
    {}
    void setAutomaticallyChecksForUpdates(bool on) override { call("automaticallyChecksForUpdates", on); }
    void setUpdateCheckInterval(double seconds) override { call("updateCheckInterval", seconds); }
    void setFeedURL(const QString& address) override { call("feedURL", address); }
    bool updateInProgress() const override { return inProgress; }
    void checkForUpdates() override { call("checkForUpdates", {}); }
    void checkForUpdatesInBackground() override { call("checkForUpdatesInBackground", {}); }

    bool inProgress = false;
    QString raiseOn; // the call that raises

private:
    // Logs before it raises, so a call that throws still stands in the list. A call with a value
    // becomes name=value, as in updateCheckInterval=3600 for 3600.0, and an invalid QVariant,
    // which is what {} gives, leaves the bare name.
    void call(const QString& name, const QVariant& value)
    {
        m_calls.append(value.isValid() ? name + "=" + value.toString() : name);
        if (name == raiseOn)
            throw NSExceptionMBS("NSInternalInconsistencyException", "the reason", "the message",
                                 {"frame 1", "frame 2"});
    }
    QStringList& m_calls;
};

class SparkleTVXTest : public krax::test::UpdateTest
{
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        ASSERT_TRUE(bundles.isValid());
        AppcastFramework framework;
        // Gives a path inside the temporary folder whether or not something is there; the test
        // decides that by making the folder before startUp() or leaving it out.
        framework.find = [this](const QString& name) -> std::optional<krax::platform::FolderItem> {
            if (!frameworkPresent)
                return std::nullopt;
            return krax::platform::FolderItem(bundles.path() + "/" + name);
        };
        framework.load = [this](const krax::platform::FolderItem&) {
            if (raiseOnLoad)
                throw NSExceptionMBS("LoadError", "no reason", "could not load", {"a", "b"});
            return true;
        };
        // The throw comes before the pointers are stored, so after a failed making updater and
        // events are both still null.
        framework.makeUpdater = [this](krax::platform::SUUpdaterEvents& events) {
            if (raiseOnMake)
                throw NSExceptionMBS("MakeError", "no updater", "could not make the updater", {});
            this->events = &events;
            auto made = std::make_unique<FakeUpdater>(calls);
            updater = made.get();
            // The name is copied here, once. After startUp() a test has to set updater->raiseOn,
            // as a change to the fixture's own raiseOn no longer reaches this updater.
            updater->raiseOn = raiseOn;
            return made;
        };
        AppcastFramework::install(framework);
    }
    void TearDown() override
    {
        // The framework is installed for the whole program and its callbacks hold this fixture, so
        // it is taken out before the fixture goes; otherwise a later test could call into a
        // destroyed object.
        AppcastFramework::install(std::nullopt);
        UpdateTest::TearDown();
    }

    QTemporaryDir bundles;
    bool frameworkPresent = true;
    bool raiseOnLoad = false;
    bool raiseOnMake = false;
    QString raiseOn;
    QStringList calls;
    FakeUpdater* updater = nullptr;
    krax::platform::SUUpdaterEvents* events = nullptr;
};

TEST_F(SparkleTVXTest, OnThisSystemTheFrameworkIsNeverFoundAndEveryCheckTakesTheVersionFeed)
{
    AppcastFramework::install(std::nullopt);
    startUp();
    EXPECT_FALSE(service.SparkleLoaded());
    EXPECT_FALSE(service.HasAppcastUpdater());
    ASSERT_NE(service.xUpdateChecker(), nullptr);
}

TEST_F(SparkleTVXTest, ALoadedFrameworkIsSetUpInOrderAndTakesEveryCheck)
{
    QDir(bundles.path()).mkdir("Sparkle.framework");
    startUp();
    ASSERT_TRUE(service.HasAppcastUpdater());
    // QStringList compares element by element, so this also fixes the order: automatic checks go
    // off before the interval and the feed address are set.
    EXPECT_EQ(calls, (QStringList{"automaticallyChecksForUpdates=false", "updateCheckInterval=3600",
                                  "feedURL=" + krax::update::MakerRequests::AppcastFeedAddress()}));
    EXPECT_TRUE(krax::update::MakerRequests::AppcastFeedAddress().contains("/versions-sparkle.php?appname="
                                                                           "dorirorovurerar&appversion="));
    EXPECT_TRUE(krax::update::MakerRequests::AppcastFeedAddress().endsWith("&rnam="));

    calls.clear();
    service.ShowCheckForUpdates(true);
    service.ShowCheckForUpdates(false);
    // From here on both checks stop before the updater: the automatic one silently, the user's
    // with the message. Of the four checks, two are therefore logged.
    updater->inProgress = true;
    service.ShowCheckForUpdates(false);
    service.ShowCheckForUpdates(true);
    EXPECT_EQ(calls, (QStringList{"checkForUpdates", "checkForUpdatesInBackground"}));
    EXPECT_EQ(messages, QStringList{"Cannot check for updates while an update is in progress.\n\n"
                                    "Please wait for the existing update check to complete and try again."});
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SparkleTVXTest, FrameworkExceptionsAreReportedAndStartUpGoesOn)
{
    QDir(bundles.path()).mkdir("Sparkle.framework");
    // Raises in the second of the three settings, after automaticallyChecksForUpdates has gone
    // through. The updater has been made by then, which is why it stays in use after the error.
    raiseOn = "updateCheckInterval";
    startUp();
    // What was stored before the exception stays; checks take the appcast path.
    EXPECT_TRUE(service.SparkleLoaded());
    EXPECT_TRUE(service.HasAppcastUpdater());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), "Failed to load Sparkle updater framework!\n\nError Name: \n"
                                "NSInternalInconsistencyException\n\nError Message: \nthe message\n\n"
                                "Error Reason: \nthe reason\n\nProgram Stack: \nframe 1\nframe 2");

    // An exception when a check starts becomes the last update message, without a box.
    messages.clear();
    updater->raiseOn = "checkForUpdates";
    service.ShowCheckForUpdates(true);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(stored("SoftwareUpdateLastMsg"), "the message");
}

TEST_F(SparkleTVXTest, AnUpdaterThatCouldNotBeMadeLeavesEveryCheckToTheVersionFeed)
{
    QDir(bundles.path()).mkdir("Sparkle.framework");
    // Loading succeeds and only the making fails, so the two answers differ: the framework counts
    // as loaded, yet there is no updater to take a check.
    raiseOnMake = true;
    server.setResponder([](const krax::test::LoopbackHttpServer::Request&) {
        krax::test::LoopbackHttpServer::Response response;
        response.body = "<versions/>";
        return response;
    });
    startUp();
    EXPECT_TRUE(service.SparkleLoaded());
    EXPECT_FALSE(service.HasAppcastUpdater());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Failed to load Sparkle updater framework!\n\nError Name: \n"
                                            "MakeError\n\n"));

    service.ShowCheckForUpdates(false);
    ASSERT_TRUE(krax::test::pumpUntil([this] { return server.requests().size() == 1; }));
    EXPECT_TRUE(QString::fromLatin1(server.requests().first().target).startsWith("/versions.php?"));
}

TEST_F(SparkleTVXTest, AMissingFrameworkBundleMeansTheVersionFeed)
{
    startUp(); // the bundle folder does not exist
    EXPECT_FALSE(service.SparkleLoaded());
    EXPECT_FALSE(service.HasAppcastUpdater());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SparkleTVXTest, TheFourEventsRecordTheOutcomeAndShowItInAnOpenPreferencesWindow)
{
    QDir(bundles.path()).mkdir("Sparkle.framework");
    startUp();
    ASSERT_NE(events, nullptr);
    auto& panel = static_cast<krax::preferences::ccSoftwareUpdate&>(openPreferences().UpdateCheckPanel());

    struct Row
    {
        const char* what;
        std::function<void()> raise;
        QString message; // empty: nothing is recorded
    };
    // The last two rows differ in one point: a list that is absent means the information was not
    // found, while a list that is present but empty is no failure and leaves the stored message
    // and time alone.
    const Row rows[] = {
        {"a valid update", [this] { events->didFindValidUpdate(SUAppcastItemMBS{"2.1"}); },
         "Update to version 2.1 available!"},
        {"no update", [this] { events->updaterDidNotFindUpdate(); }, "No updates are available."},
        {"an appcast without an item list", [this] { events->didFinishLoadingAppcast(SUAppcastMBS{}); },
         "Software update information not found!"},
        {"an appcast with an empty item list",
         [this] { events->didFinishLoadingAppcast(SUAppcastMBS{QList<SUAppcastItemMBS>{}}); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Known values go in before each event, so a row that must record nothing can show that
        // they are untouched, and the others that the time has moved past 5.0.
        krax::foundation::CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastMsg"),
                                                         QStringLiteral("before"));
        krax::foundation::CorePreferences::SetPrefsValue(QStringLiteral("SoftwareUpdateLastCheck"), 5.0,
                                                         false);
        panel.lblLastChecked()->setText("Last Checked: Never");
        row.raise();
        if (row.message.isEmpty()) {
            EXPECT_EQ(stored("SoftwareUpdateLastMsg"), "before");
            EXPECT_EQ(GetPrefsNumberValue("SoftwareUpdateLastCheck"), 5.0);
            continue;
        }
        EXPECT_EQ(stored("SoftwareUpdateLastMsg"), row.message);
        EXPECT_GT(GetPrefsNumberValue("SoftwareUpdateLastCheck"), 5.0);
        EXPECT_EQ(panel.lblLastThisCheck()->text(), row.message);
        EXPECT_FALSE(panel.lblLastChecked()->text().contains("Last Checked"));
    }

    // An empty message removes the key, so its default shows.
    service.xSparkleChecker()->UpdateGUI(QString());
    EXPECT_EQ(panel.lblLastThisCheck()->text(), "Not checked.");
}

TEST_F(SparkleTVXTest, ARelaunchAsksTheWindowsToCloseAndNothingMore)
{
    int asked = 0;
    // A refusal must have no further effect here: the callback is asked once and not again.
    SparkleTVX sparkle(AppcastFramework::current(), [&asked] {
        ++asked;
        return false; // a window refused
    });
    sparkle.updaterWillRelaunchApplication();
    EXPECT_EQ(asked, 1);
}

} // namespace
