/*
 * Takes update checks through to their end against an HTTP server on this machine and looks at the
 * places where an outcome shows: the stored preferences, the open preferences panel, the message
 * boxes and the update windows. A test usually sets the server's answer, calls startUp() and runs
 * a check that pumps the event loop until the checker has disconnected. A check is either the
 * user's (true) or automatic (false), and much of what is expected turns on that: the user is told
 * of an outcome that opens no window, while an automatic check that fails on the network stays
 * silent.
 */
#include "update/TarvioUpdates.h"

#include "CompressedAnswers.h"
#include "OversizedAnswers.h"
#include "ShownPage.h"
#include "UpdateTestSupport.h"
#include "app/MenuMainItems.h"
#include "app/menuMain.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/InstalledFonts.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/HTTPSocketTVX.h"
#include "platform/AppIdentity.h"
#include "platform/MenuItems.h"
#include "platform/SystemInformation.h"
#include "preferences/ccSoftwareUpdate.h"
#include "update/MakerRequests.h"
#include "update/wndUpdateAvailable.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextDocument>

#include <limits>

using krax::foundation::CorePreferences::GetPrefsNumberValue;
using krax::foundation::CorePreferences::SetPrefsValue;
using krax::preferences::ccSoftwareUpdate;
using krax::test::LoopbackHttpServer;
using krax::update::wndUpdateAvailable;

namespace {

// The first product in the feed is another one at version 99.0.0, so a reader that took the first
// version it met would offer an update where none is due. The notes sit in CDATA, so their tags
// pass through the XML as plain text; they must not contain the CDATA end mark. The three
// arguments go into one arg() call, which fills all places at once and leaves a percent sign with
// a digit inside an argument as it is.
QByteArray feed(const QString& version, const QString& downloadURL = "https://www.tarvio.example/dl",
                const QString& notes = "<p>Faster drawing.</p>")
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><versions><other><version>99.0.0</version>"
               "</other><dorirorovurerar><version>%1</version><macpath>%2</macpath>"
               "<releasenotes><![CDATA[%3]]></releasenotes></dorirorovurerar></versions>")
        .arg(version, downloadURL, notes)
        .toUtf8();
}

// The running version's numbers.
QList<int> running()
{
    QList<int> numbers;
    for (const QString& part : krax::platform::AppIdentity::version().split(u'.'))
        numbers.append(part.toInt());
    return numbers;
}

QString newerVersion()
{
    // Raising the first number is enough to be newer whatever the others are: a running 3.4.5
    // gives 4.0.0.
    return QString::number(running().at(0) + 1) + QStringLiteral(".0.0");
}

class TarvioUpdatesTest : public krax::test::UpdateTest
{
protected:
    void answerWith(LoopbackHttpServer::Response response)
    {
        // The lambda holds a copy, so the answer stays valid after the caller's variable is gone
        // and is given to each request until another is set.
        server.setResponder([response](const LoopbackHttpServer::Request&) { return response; });
    }
    void answerWith(const QByteArray& body, int status = 200)
    {
        LoopbackHttpServer::Response response;
        response.status = status;
        response.body = body;
        answerWith(response);
    }

    // One check to its end.
    void check(bool manual)
    {
        service.ShowCheckForUpdates(manual);
        // A failed assertion leaves this helper only, not the test that called it: after a
        // time-out the test runs on with the failure noted. The events handled afterwards let work
        // still queued at the end of the transfer run before the caller looks at labels and
        // windows.
        ASSERT_TRUE(krax::test::pumpUntil([this] { return !service.xUpdateChecker()->IsConnected(); }));
        QCoreApplication::processEvents();
    }

    static ccSoftwareUpdate& panel(krax::preferences::wndPreferences& window)
    {
        return static_cast<ccSoftwareUpdate&>(window.UpdateCheckPanel());
    }

    // The state in which the panel accepts another check: button on, progress bar hidden, time of
    // the last check visible. isHidden() asks for the widget's own flag, so the result does not
    // depend on whether its parents are on screen.
    static void expectAtRest(ccSoftwareUpdate& panel, const QString& message)
    {
        EXPECT_TRUE(panel.progUpdates()->isHidden());
        EXPECT_TRUE(panel.btnUpdateCheck()->isEnabled());
        EXPECT_FALSE(panel.lblLastChecked()->isHidden());
        EXPECT_EQ(panel.lblLastThisCheck()->text(), message);
    }
};

TEST_F(TarvioUpdatesTest, EachAnswerOfTheServerGivesItsOutcomeMessageBoxAndWindow)
{
    struct Row
    {
        const char* what;
        int status;
        QByteArray body;
        QString message;
        bool messageBox;
        bool window;
        // The check at launch rather than the user's, and the version the user skipped.
        bool automatic = false;
        QString skipped = {};
    };
    const QString newer = newerVersion();
    const QString same = QStringLiteral("%1.%2").arg(running().at(0)).arg(running().at(1));
    const Row rows[] = {
        {"newer version", 200, feed(newer),
         QStringLiteral("An update to version %1 is available.").arg(newer), false, true},
        {"newer version at launch", 200, feed(newer),
         QStringLiteral("An update to version %1 is available.").arg(newer), false, true, true},
        {"skipped newer version at launch", 200, feed(newer),
         QStringLiteral("An update to version %1 is available.").arg(newer), false, false, true, newer},
        {"skipped newer version, the user's check", 200, feed(newer),
         QStringLiteral("An update to version %1 is available.").arg(newer), false, true, false, newer},
        {"same version at launch", 200, feed(same), "No new software updates were available.", false, false,
         true},
        {"same version, two numbers", 200, feed(same), "No new software updates were available.", true,
         false},
        {"a fourth number never counts", 200, feed(krax::platform::AppIdentity::version() + ".7"),
         "No new software updates were available.", true, false},
        {"older version", 200, feed("0.0.0"), "This copy is newer than posted on our site!", true, false},
        {"no version at all", 200, feed(""), "This copy is newer than posted on our site!", true, false},
        {"a comment before the root is passed over", 200,
         feed("0.0.0").replace("<versions>", "<!-- feed --><versions>"),
         "This copy is newer than posted on our site!", true, false},
        {"malformed XML", 200, "<versions><dorirorovurerar><version>",
         "Software Update XML could not be parsed.", true, false},
        {"empty body", 200, "", "Software Update XML could not be parsed.", true, false},
        {"HTTP 500 with an HTML body", 500, "<html><body><h1>Internal error<br></h1></body>",
         "Software Update XML could not be parsed.", true, false},
        {"HTTP 404 with XML of another product", 404, "<versions><other/></versions>",
         "Software not found in Software Update XML feed.", true, false},
        {"a body near the size bound that is no XML", 200, QByteArray(1000 * 1000, 'x'),
         "Software Update XML could not be parsed.", true, false},
    };
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        messages.clear();
        // Each row starts from a zero time and its own skipped version, since stored preferences
        // live on from one row to the next. With the time back at 0.0, a value above it can come
        // only from this row's check.
        SetPrefsValue("SoftwareUpdateLastCheck", 0.0, true);
        SetPrefsValue("SoftwareUpdateIgnoreVersion", row.skipped);
        answerWith(row.body, row.status);
        check(!row.automatic);

        EXPECT_EQ(stored("SoftwareUpdateLastMsg"), row.message);
        EXPECT_GT(GetPrefsNumberValue("SoftwareUpdateLastCheck"), 0.0);
        EXPECT_EQ(messages, row.messageBox
                                ? QStringList{"Software Update check has been run.\n\n" + row.message}
                                : QStringList{});
        const QList<wndUpdateAvailable*> windows = openWindows<wndUpdateAvailable>();
        EXPECT_EQ(windows.size(), row.window ? 1 : 0);
        for (const wndUpdateAvailable* window : windows)
            EXPECT_EQ(window->chkDoNotRemind()->isChecked(), !row.skipped.isEmpty());
        // Filling the window stores nothing.
        EXPECT_EQ(stored("SoftwareUpdateIgnoreVersion"), row.skipped);
        expectAtRest(panel(preferences), row.message);
        // The bare date and time, without the caption the panel's own loading writes.
        EXPECT_FALSE(panel(preferences).lblLastChecked()->text().isEmpty());
        EXPECT_FALSE(panel(preferences).lblLastChecked()->text().contains("Last Checked"));
        closeAll({windows.begin(), windows.end()});
    }
}

TEST_F(TarvioUpdatesTest, TheOfferedVersionFillsTheWindowWithItsReleaseNotesAndDownloadAddress)
{
    const QString newer = newerVersion();
    answerWith(feed(newer, "https://downloads.test/editor.tar.gz", "<p>Faster <b>drawing</b>.</p>"));
    startUp();
    check(false);

    const QList<wndUpdateAvailable*> windows = openWindows<wndUpdateAvailable>();
    ASSERT_EQ(windows.size(), 1);
    wndUpdateAvailable& window = *windows.first();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(window.lblCurrentVersion()->text(), "What's new in version " + newer + ":");
    EXPECT_EQ(window.foundVersion, newer);
    EXPECT_EQ(window.downloadURL, "https://downloads.test/editor.tar.gz");
    EXPECT_FALSE(window.chkDoNotRemind()->isChecked());
    ASSERT_TRUE(krax::test::waitForPage(*window.htmlReleaseNotes()));
    EXPECT_EQ(window.htmlReleaseNotes()->toPlainText().trimmed(), "Faster drawing.");
    // In the network view's family, the default one of no language, whose
    // fonts the page's text is drawn and counted by.
    const QTextCharFormat shown =
        window.htmlReleaseNotes()->document()->begin().begin().fragment().charFormat();
    // The page's own style names Verdana; the family expected here is the default of the installed
    // fonts all the same, while the size of 11 pixels comes from that style.
    EXPECT_EQ(shown.font().family(), krax::fonts::InstalledFonts::DefaultFamily());
    EXPECT_EQ(shown.font().pixelSize(), 11);
    EXPECT_EQ(window.lblThixVersionName()->text(),
              "This Version: " + krax::platform::AppIdentity::shortVersion());
    EXPECT_EQ(window.lblMessage()->text(),
              "There is an update for KRAX Daror Editor available and ready for download!");
}

TEST_F(TarvioUpdatesTest, ASkippedVersionIsOfferedOnlyWhenTheUserAsksWithItsBoxTickedAndNothingStored)
{
    // Versions compare by their numbers, skipped versions by their text in any letter case.
    const QString newer = newerVersion() + "b";
    answerWith(feed(newer));
    // For a newer version of 4.0.0b the stored text is 4.0.0B. The match has to ignore case, and
    // it must still leave the stored spelling as it is, which the test checks after the window has
    // opened.
    SetPrefsValue("SoftwareUpdateIgnoreVersion", newer.toUpper());
    startUp();

    check(false);
    EXPECT_TRUE(openWindows<wndUpdateAvailable>().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(stored("SoftwareUpdateLastMsg"),
              QStringLiteral("An update to version %1 is available.").arg(newer));

    check(true);
    const QList<wndUpdateAvailable*> windows = openWindows<wndUpdateAvailable>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first()->chkDoNotRemind()->isChecked());
    EXPECT_EQ(stored("SoftwareUpdateIgnoreVersion"), newer.toUpper());
    EXPECT_FALSE(isStored("CheckUpdatesAtStartup"));
    EXPECT_TRUE(messages.isEmpty());

    // Every offer has a window of its own.
    check(true);
    EXPECT_EQ(openWindows<wndUpdateAvailable>().size(), 2);
}

TEST_F(TarvioUpdatesTest, AFailedCheckIsStoredAndShownAndTheUserWhoAskedIsToldSo)
{
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();

    // Nobody listens on a port that was just let go.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port has to be read while the server still listens, because serverPort() is 0 once it is
    // closed.
    const QString refusing = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    LoopbackHttpServer::Response silent;
    silent.held = true;
    // The connection closes before the whole page came.
    LoopbackHttpServer::Response cut;
    // The header promises 5000 bytes and 10 follow before the connection closes, so the checker
    // can tell from the length that the answer is not whole.
    cut.raw = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<versions>";
    cut.ending = LoopbackHttpServer::Ending::Close;
    // The same, compressed and with no length stated: only the compressed
    // stream tells that it did not end.
    const LoopbackHttpServer::Response compressedCut =
        krax::test::cutCompressedAnswer(200, krax::test::CompressedBody::Coding::Gzip,
                                        feed(newerVersion(), "https://www.tarvio.example/dl",
                                             QString("<p>Faster drawing.</p>").repeated(2000)),
                                        false);

    // The code is what LastErrorCode() gives; the message is the text stored and shown. Codes 1001
    // and 1004 share one text, so only the code tells a refusal from a time-out. The launch rows
    // repeat a cut answer with an automatic check: the same is stored, but no box appears.
    const struct
    {
        const char* what;
        QString base;
        LoopbackHttpServer::Response response;
        qint32 code;
        // A lost connection has no text of its own.
        QString message;
        bool manual;
    } rows[] = {
        {"refused", refusing, {}, 1001, "Error: Unknown Socket Error", true},
        {"no answer until the transfer time-out", server.url(QString()), silent, 1004,
         "Error: Unknown Socket Error", true},
        {"an answer cut short", server.url(QString()), cut, 102,
         "Error: The connection closed before the whole answer arrived (Code 102)", true},
        {"an answer cut short, at launch", server.url(QString()), cut, 102,
         "Error: The connection closed before the whole answer arrived (Code 102)", false},
        {"a compressed answer cut short", server.url(QString()), compressedCut, 102,
         "Error: The connection closed before the whole answer arrived (Code 102)", true},
        {"a compressed answer cut short, at launch", server.url(QString()), compressedCut, 102,
         "Error: The connection closed before the whole answer arrived (Code 102)", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Short only where the server stays silent: on a loaded machine the
        // other answers may take longer than that to come.
        service.xUpdateChecker()->SetTransferTimeout(
            row.response.held ? 200 : krax::foundation::HTTPSocketTVX::kDefaultTransferTimeoutMilliseconds);
        messages.clear();
        // The row begins as if an earlier check had succeeded. The message must be replaced by the
        // error, while the time 1000.0 and the label must outlive it; a failure that also moved
        // the time would show here.
        SetPrefsValue("SoftwareUpdateLastMsg", QStringLiteral("No new software updates were available."));
        SetPrefsValue("SoftwareUpdateLastCheck", 1000.0, false);
        panel(preferences).lblLastChecked()->setText("before");
        pointServerAt(row.base);
        answerWith(row.response);
        check(row.manual);

        EXPECT_EQ(service.xUpdateChecker()->LastErrorCode(), row.code);
        EXPECT_EQ(stored("SoftwareUpdateLastMsg"), row.message);
        expectAtRest(panel(preferences), row.message);
        // The time of the last check that got an answer stays.
        EXPECT_EQ(panel(preferences).lblLastChecked()->text(), "before");
        EXPECT_EQ(GetPrefsNumberValue("SoftwareUpdateLastCheck"), 1000.0);
        EXPECT_EQ(messages, row.manual ? QStringList{"Software Update check has been run.\n\n" + row.message}
                                       : QStringList{});
        EXPECT_TRUE(openWindows<wndUpdateAvailable>().isEmpty());
    }
}

TEST_F(TarvioUpdatesTest, AnOversizedAnswerEndsTheCheckAtTheBoundAsAnError)
{
    // 1 MiB, 1,048,576 bytes, held here as the test's own figure rather than taken from the
    // checker.
    constexpr qint64 kBound = 1024 * 1024;
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    krax::update::TarvioUpdates& checker = *service.xUpdateChecker();
    qint64 received = 0;
    QObject::connect(&checker, &krax::foundation::HTTPSocketTVX::ReceiveProgress, &checker,
                     [&received](qint32 bytes, qint32, const krax::foundation::Text&) { received += bytes; });
    const QString message = "Error: AnswerTooLargeError (Code 998)";
    for (const krax::test::OversizedAnswer& answer : krax::test::oversizedAnswers()) {
        SCOPED_TRACE(answer.what);
        // The count goes back to zero with each answer, so one answer's bytes cannot use up the
        // bound of the next. An answer that states its length must be turned away with no byte
        // counted; the others may take in up to the bound.
        received = 0;
        answerWith(answer.response);
        check(false);

        EXPECT_EQ(checker.LastErrorCode(), krax::foundation::ErrorCodeHandler::AnswerTooLargeError);
        EXPECT_EQ(stored("SoftwareUpdateLastMsg"), message);
        expectAtRest(panel(preferences), message);
        EXPECT_TRUE(messages.isEmpty());
        // No more than the bound was taken in, and the transfer stopped there.
        EXPECT_LE(received, answer.statedLength ? 0 : kBound);
        ASSERT_TRUE(krax::test::pumpUntil([this] { return !server.streaming(); }));
        // The server would stop by itself at giveUpAfter. A smaller count shows that the checker
        // broke off the transfer, and that the server did not just run out.
        EXPECT_LT(server.streamedBytes(), answer.response.stream->giveUpAfter);
    }
}

TEST_F(TarvioUpdatesTest, ACompressedAnswerThatWouldInflateToAGibibyteIsStoredAsAnError)
{
    using krax::foundation::ErrorCodeHandler::AnswerTooLargeError;
    using krax::foundation::ErrorCodeHandler::UnknownContentError;
    using Coding = krax::test::CompressedBody::Coding;
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    krax::update::TarvioUpdates& checker = *service.xUpdateChecker();
    answerWith(krax::test::compressedAnswer(
        200, Coding::Gzip, krax::test::CompressedBody::ofZeros(Coding::Gzip, qint64(1) << 30)));
    check(false);

    // Refused as an archive bomb, or past the bound first: either way an error, as any other.
    const qint32 code = checker.LastErrorCode();
    EXPECT_TRUE(code == UnknownContentError || code == AnswerTooLargeError) << code;
    const QString message = code == UnknownContentError ? "Error: UnknownContentError (Code 1299)"
                                                        : "Error: AnswerTooLargeError (Code 998)";
    EXPECT_EQ(stored("SoftwareUpdateLastMsg"), message);
    expectAtRest(panel(preferences), message);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(openWindows<wndUpdateAvailable>().isEmpty());
}

TEST_F(TarvioUpdatesTest, ACheckThatOutlastsItsDeadlineEndsAsTimedOutAndCheckNowWorksAgain)
{
    answerWith(krax::test::drippingAnswer(std::chrono::milliseconds(400)));
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    krax::update::TarvioUpdates& checker = *service.xUpdateChecker();
    // The deadline counts for the request as a whole, so bytes that keep trickling in do not push
    // it back. It is lifted again below, since the second check would otherwise run under the same
    // 1500 milliseconds.
    checker.SetRequestDeadline(1500);
    service.ShowCheckForUpdates(false);
    EXPECT_FALSE(panel(preferences).btnUpdateCheck()->isEnabled());
    ASSERT_TRUE(krax::test::pumpUntil([&checker] { return !checker.IsConnected(); }));
    EXPECT_EQ(checker.LastErrorCode(), krax::foundation::ErrorCodeHandler::TimedOut);
    EXPECT_EQ(stored("SoftwareUpdateLastMsg"), "Error: Unknown Socket Error");
    expectAtRest(panel(preferences), "Error: Unknown Socket Error");

    // The user's next check goes out and gets its answer.
    krax::test::restoreRequestLimits(checker);
    answerWith(feed("0.0.0"));
    panel(preferences).btnUpdateCheck()->click();
    ASSERT_TRUE(krax::test::pumpUntil([&checker] { return !checker.IsConnected(); }));
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(messages, QStringList{"Software Update check has been run.\n\n"
                                    "This copy is newer than posted on our site!"});
    expectAtRest(panel(preferences), "This copy is newer than posted on our site!");
}

TEST_F(TarvioUpdatesTest, TheRequestCarriesThePathAndQueryKeysInOrderUrlEncoded)
{
    answerWith(feed("0.0.0"));
    startUp();
    check(false);
    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request& request = server.requests().first();
    using krax::update::MakerRequests::EncodingToURL;
    using namespace krax::platform;
    EXPECT_EQ(request.method, "GET");
    // The values are built here with the program's own functions, so this comparison fixes the
    // names and the order of the keys, and the last expectation of the test fixes the encoding
    // itself.
    EXPECT_EQ(QString::fromLatin1(request.target),
              "/versions.php?fullappname=KRAX%20Daror%20Editor&appversion=" +
                  EncodingToURL(AppIdentity::shortVersion()) +
                  "&sysplatform=" + EncodingToURL(SystemInformation::OSName()) +
                  "&sysversion=" + EncodingToURL(SystemInformation::OSVersionString()) + "&rnam=");
    EXPECT_TRUE(request.body.isEmpty());
    // A space becomes %20 rather than a plus sign, the separators & and = cannot end a value
    // early, and é takes two escapes, as it is the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(EncodingToURL("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

TEST_F(TarvioUpdatesTest, WhileARequestRunsAManualCheckIsRefusedAndAnAutomaticOneDropped)
{
    LoopbackHttpServer::Response held;
    held.held = true;
    held.body = feed("0.0.0");
    answerWith(held);
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    service.ShowCheckForUpdates(false);
    // The second and third check must meet a request that is already out, so the test waits for
    // the first to reach the server, which then holds it.
    ASSERT_TRUE(krax::test::pumpUntil([this] { return server.requests().size() == 1; }));
    EXPECT_EQ(panel(preferences).lblLastThisCheck()->text(), "Checking...");
    EXPECT_FALSE(panel(preferences).btnUpdateCheck()->isEnabled());

    service.ShowCheckForUpdates(true);
    service.ShowCheckForUpdates(false);
    EXPECT_EQ(
        messages,
        QStringList{"Cannot check for updates while another update checking process is still active.\n\n"});
    // The running check stays automatic. Had the refused manual one set this flag, the outcome of
    // the first would come up in a box after all.
    EXPECT_FALSE(service.xUpdateChecker()->showAllNotices);
    EXPECT_EQ(panel(preferences).lblLastThisCheck()->text(), "Checking...");

    server.releaseHeld();
    ASSERT_TRUE(krax::test::pumpUntil([this] { return !service.xUpdateChecker()->IsConnected(); }));
    EXPECT_EQ(server.requests().size(), 1);
    // The automatic check that ran shows no box for its outcome.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(TarvioUpdatesTest, WithoutANetworkAManualCheckOnlySaysSoAndAnAutomaticOneIsTried)
{
    networkConnected = false;
    answerWith(feed("0.0.0"));
    startUp();
    // The maker's own server: the manual check stops before any request.
    qunsetenv("KRAX_EDITOR_SERVER_URL");
    // The message alone tells of this attempt: nothing is connected and no outcome is stored, so
    // the stored message is still its default.
    service.ShowCheckForUpdates(true);
    EXPECT_EQ(messages, QStringList{"Cannot check for updates without an internet connection.\n\n"
                                    "Please connect to the internet and try again."});
    EXPECT_FALSE(service.xUpdateChecker()->IsConnected());
    EXPECT_EQ(stored("SoftwareUpdateLastMsg"), "Not checked.");

    pointServerAt(server.url(QString()));
    check(false);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(TarvioUpdatesTest, AServerOnThisMachineNeedsNoNetworkForAManualCheck)
{
    // The network is reported as absent, as in the test before, but the server address is still
    // the one on this machine, which lifts the condition for the user's check.
    networkConnected = false;
    answerWith(feed("0.0.0"));
    startUp();
    check(true);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(messages, QStringList{"Software Update check has been run.\n\n"
                                    "This copy is newer than posted on our site!"});
}

TEST_F(TarvioUpdatesTest, WithoutCheckingAllowedThereIsNoCheckerAndEveryCheckSaysTheCopyIsDamaged)
{
    // The menu has to exist before startUp(false), for that call takes the item out of it.
    auto menus = std::make_unique<krax::app::menuMain>();
    ASSERT_NE(krax::app::HelpCheckForUpdates(), nullptr);
    startUp(false);
    EXPECT_EQ(krax::app::HelpCheckForUpdates(), nullptr);
    EXPECT_EQ(menus->FindItem("HelpCheckForUpdates"), nullptr);
    EXPECT_EQ(service.xUpdateChecker(), nullptr);
    EXPECT_FALSE(service.HasAppcastUpdater());
    // Even an automatic check brings this message, unlike the checks that fail on the network,
    // which stay silent when automatic.
    service.ShowCheckForUpdates(false);
    EXPECT_EQ(messages,
              QStringList{"Cannot check for updates as this copy of KRAX Daror Editor is damaged.\n\n"
                          "Please redownload this product from our web site."});
    EXPECT_TRUE(server.requests().isEmpty());
    menus.reset();
    krax::platform::MenuItems::Clear();
}

TEST_F(TarvioUpdatesTest, AMessageBoxKeepsThePanelCheckingUntilItIsDismissed)
{
    answerWith(feed("0.0.0"));
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    QString shownMeanwhile;
    // Runs while the box is up, so it catches the panel at a moment the test cannot reach from
    // outside: check() returns only after the box has gone.
    whileMessageShows = [&] { shownMeanwhile = panel(preferences).lblLastThisCheck()->text(); };
    check(true);
    EXPECT_EQ(shownMeanwhile, "Checking...");
    expectAtRest(panel(preferences), "This copy is newer than posted on our site!");
}

TEST_F(TarvioUpdatesTest, TheProgressBarFollowsTheBytesReceivedOrTurnsBusyWithoutAStatedSize)
{
    startUp();
    krax::preferences::wndPreferences& preferences = openPreferences();
    krax::update::TarvioUpdates& checker = *service.xUpdateChecker();
    QProgressBar& bar = *panel(preferences).progUpdates();
    // The signals are sent by hand, with no request behind them, so the panel has to be put into
    // its checking state first.
    panel(preferences).ShowCheckStarted();
    emit checker.Connected();
    QList<int> values;
    for (int notification = 0; notification < 4; ++notification) {
        // Each signal adds 500 to a count that is set against the 2000 stated: 500 / 2000 is 25
        // percent, then 50, 75 and 100. Connected starts the count anew, hence it comes first in
        // each part.
        emit checker.ReceiveProgress(500, 2000, {});
        values.append(bar.value());
    }
    EXPECT_EQ(values, (QList<int>{25, 50, 75, 100}));

    emit checker.Connected();
    // A stated size of 0 means it is unknown. With a minimum of 0 as well, the maximum of 0 makes
    // QProgressBar show a busy bar.
    emit checker.ReceiveProgress(500, 0, {});
    EXPECT_EQ(bar.maximum(), 0);

    // Past 2 GiB the count goes on rather than wrapping round.
    emit checker.Connected();
    // The stated size is 2,147,483,647. Two steps of 1,073,741,824 make 2,147,483,648, one more
    // than a qint32 can hold, so a 32-bit count would turn negative; the bar must stand at 100.
    const qint32 stated = std::numeric_limits<qint32>::max();
    emit checker.ReceiveProgress(1 << 30, stated, {});
    emit checker.ReceiveProgress(1 << 30, stated, {});
    EXPECT_EQ(bar.value(), 100);
}

// Needs no fixture, as the page is built by a static function from the notes alone. The notes go
// in without escaping, so their markup takes effect in the window.
TEST(ReleaseNotesPage, WrapsTheNotesUnchangedInTheFixedPage)
{
    EXPECT_EQ(krax::update::TarvioUpdates::ReleaseNotesPage("<p>x</p>"),
              "<html><head><title>Update Available</title><style type='text/css'>body {font-family:Verdana;"
              "font-size:11px;padding:0px;margin:10px;}</style></head><body bgcolor='#FFFFFF'><p>x</p>"
              "</body></html>");
}

} // namespace
