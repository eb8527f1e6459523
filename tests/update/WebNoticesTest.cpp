/*
 * Drives the web-notice check from request to window against a local server that plays the
 * maker's. The fixture answers with whatever status and body a test has set, checkNow runs one
 * check to its end, and notices lists the windows that came of it. What the user does in such a
 * window is then read back from the preferences, and a further check shows whether the notice
 * returns. Other tests cover requests that fail, the timer that starts checks, links and layout.
 * Tests that run several rounds dismiss their windows between them, as an open notice would change
 * the next count.
 */
#include "CompressedAnswers.h"
#include "LabelFitExpectations.h"
#include "OversizedAnswers.h"
#include "ScopedApplicationFont.h"
#include "ShownPage.h"
#include "UpdateTestSupport.h"
#include "app/App.h"
#include "controls/networkpage/LineCharacters.h"
#include "controls/text/HTMLViewerTVX.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "platform/AppIdentity.h"
#include "platform/SystemInformation.h"
#include "update/MakerRequests.h"
#include "update/TarvioWebNotices.h"
#include "update/TimerWebNoticeCheck.h"
#include "update/wndWebNotice.h"
#include "windows/WindowTVX.h"

#include <QCheckBox>
#include <QPointer>

using krax::foundation::CorePreferences::SetPrefsValue;
using krax::test::LoopbackHttpServer;
using krax::update::TimerWebNoticeCheck;
using krax::update::wndWebNotice;

namespace {

// The CDATA section lets the message carry HTML without escaping; a message holding "]]>" would
// end it early. Both values go in through one arg call, so a percent sign followed by a digit in
// the first is not taken for a place to fill.
QByteArray notice(const QString& uuid, const QString& message = "<p>Our new game is out.</p>")
{
    return QStringLiteral("<?xml version=\"1.0\"?><notices><latestnotice><UUID>%1</UUID>"
                          "<message><![CDATA[%2]]></message></latestnotice></notices>")
        .arg(uuid, message)
        .toUtf8();
}

class WebNoticesTest : public krax::test::UpdateTest
{
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        // The fields are read when a request arrives, not when the responder is set, so a test can
        // change the answer between two checks.
        server.setResponder([this](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Response response;
            response.status = status;
            response.body = answer;
            return response;
        });
        startUp();
        service.CreateWebNoticeChecker();
    }

    // One web-notice check to its end; false when no request went out.
    bool checkNow()
    {
        // Counted from here because a test may run several checks against the same server.
        const qsizetype before = server.requests().size();
        service.CheckForWebNotices();
        // Looked at before the event loop runs again: a request that was sent is still open at
        // this point, so not being connected means that none was started.
        if (!service.xWebNoticeChecker()->IsConnected())
            return false;
        EXPECT_TRUE(krax::test::pumpUntil([this] { return !service.xWebNoticeChecker()->IsConnected(); }));
        QCoreApplication::processEvents();
        // Also false when more than one request reached the server, so a check that asks twice
        // fails its test.
        return server.requests().size() == before + 1;
    }

    // Lists visible windows only, so a notice that is closed but not yet deleted no longer counts.
    static QList<wndWebNotice*> notices() { return openWindows<wndWebNotice>(); }

    QByteArray answer;
    int status = 200;
};

TEST_F(WebNoticesTest, ANewNoticeOpensItsWindowFilledWithoutStoringAnything)
{
    answer = notice("7");
    ASSERT_TRUE(checkNow());
    const QList<wndWebNotice*> windows = notices();
    ASSERT_EQ(windows.size(), 1);
    wndWebNotice& window = *windows.first();
    EXPECT_EQ(window.ThisUUID, 7);
    EXPECT_FALSE(window.assigning_values);
    // The box is ticked although nothing is stored, so the tick comes from the preference's
    // default.
    EXPECT_TRUE(window.chkShowAnnouncements()->isChecked());
    ASSERT_TRUE(krax::test::waitForPage(*window.htmlMessage()));
    EXPECT_EQ(window.htmlMessage()->toPlainText().trimmed(), "Our new game is out.");
    // isStored looks past the registered default. A value here would mean that filling the box had
    // been taken for a click by the user.
    EXPECT_FALSE(isStored("WebNoticesCheckEnabled"));
    EXPECT_FALSE(isStored("WebNoticesAcknowledged"));
}

// A notice whose page is still on its way (rebuilt, its fonts loaded) has
// shown the user nothing: it keeps the program running no more than no
// notice would, and the last editor window closed ends the program. Once
// its page is shown, the notice is the user's to dismiss.
TEST_F(WebNoticesTest, ANoticeKeepsTheProgramRunningOnlyOnceItsPageIsShown)
{
    using krax::app::App;
    krax::windows::WindowTVX editor;
    editor.show();
    const QPointer<wndWebNotice> window = new wndWebNotice();
    window->htmlMessage()->LoadTemporaryPageTVX(QStringLiteral("<p>Forty new levels.</p>"));
    window->Show(true);
    // The page is rebuilt on a thread of its own and handed over from the
    // event loop, which has not run since.
    ASSERT_TRUE(window->htmlMessage()->PagePending());
    // The one window counted is the editor; the notice is shown but its page is still pending.
    EXPECT_EQ(App::WindowsKeepingItRunning(), 1);
    editor.close();
    EXPECT_EQ(App::WindowsKeepingItRunning(), 0);

    ASSERT_TRUE(krax::test::waitForPage(*window->htmlMessage()));
    EXPECT_EQ(App::WindowsKeepingItRunning(), 1);
    window->close();
    EXPECT_EQ(App::WindowsKeepingItRunning(), 0);
}

TEST_F(WebNoticesTest, DoneAndIgnoreRecordTheNoticeForGoodWhileRemindMeLaterLetsItReturn)
{
    struct Row
    {
        const char* button;
        const char* key; // none: nothing is recorded
    };
    const Row rows[] = {{"btnRemindMeLater", nullptr},
                        {"btnDone", "WebNoticesAcknowledged"},
                        {"btnIgnore", "WebNoticesIgnored"}};
    // Raised before each use, so the rows send 41, 42 and 43. That is why 42 ends up acknowledged
    // and 43 ignored, while 41 is in neither list.
    qint32 identifier = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        answer = notice(QString::number(++identifier));
        ASSERT_TRUE(checkNow());
        ASSERT_EQ(notices().size(), 1);
        QPointer<wndWebNotice> window = notices().first();
        window->findChild<QPushButton*>(row.button)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());

        // The server still gives the same number, so whether a window opens now depends only on
        // what the button recorded.
        ASSERT_TRUE(checkNow());
        EXPECT_EQ(notices().size(), row.key ? 0 : 1);
        // This button records nothing, so clearing up leaves the lists as the row made them.
        for (wndWebNotice* open : notices())
            open->btnRemindMeLater()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(stored("WebNoticesAcknowledged"), "42");
    EXPECT_EQ(stored("WebNoticesIgnored"), "43");
}

TEST_F(WebNoticesTest, TheListsOnlyGrowAndKeepWhatOtherWindowsAdded)
{
    SetPrefsValue("WebNoticesAcknowledged", QStringLiteral("7,x"));
    answer = notice("9");
    ASSERT_TRUE(checkNow());
    answer = notice("11");
    ASSERT_TRUE(checkNow());
    ASSERT_EQ(notices().size(), 2);
    // The order in which Qt lists top-level windows is not fixed, so the two are told apart by
    // their numbers.
    wndWebNotice* nine = notices().first()->ThisUUID == 9 ? notices().first() : notices().last();
    wndWebNotice* eleven = nine == notices().first() ? notices().last() : notices().first();
    // Both windows were open before either was dismissed. The second must therefore add to the
    // list as it is stored now: a copy taken when it opened would lose the 9.
    nine->btnDone()->click();
    eleven->btnDone()->click();
    // A part that is no number reads as 0 and is written back so.
    EXPECT_EQ(stored("WebNoticesAcknowledged"), "7,0,9,11");

    // Done with a number already listed leaves the text as it was.
    SetPrefsValue("WebNoticesAcknowledged", QStringLiteral("5,6"));
    // Made by hand because a check would open no window for a number already listed.
    auto* again = new wndWebNotice();
    again->ThisUUID = 6;
    again->btnDone()->click();
    EXPECT_EQ(stored("WebNoticesAcknowledged"), "5,6");
    EXPECT_EQ(stored("WebNoticesIgnored"), "");
}

TEST_F(WebNoticesTest, AnOpenNoticeIsNotOpenedTwiceButAnotherNumberOpensBeside)
{
    answer = notice("3");
    ASSERT_TRUE(checkNow());
    // Nothing has been recorded for 3 yet, so it is the open window alone that keeps a second one
    // from opening.
    ASSERT_TRUE(checkNow());
    EXPECT_EQ(notices().size(), 1);
    answer = notice("4");
    ASSERT_TRUE(checkNow());
    EXPECT_EQ(notices().size(), 2);
}

TEST_F(WebNoticesTest, AnswersWithoutANoticeOpenNothing)
{
    struct Row
    {
        const char* what;
        int status;
        QByteArray body;
        bool window;
    };
    // The body decides, not the status: the 404 with a notice in it opens a window, and the 200
    // without one does not. A notice that lacks its UUID counts as number 0.
    const Row rows[] = {
        {"empty page", 200, "", false},
        {"HTML error page", 500, "<html><body>Error<br></body></html>", false},
        {"no latest notice", 200, "<notices><other/></notices>", false},
        {"no UUID opens notice 0", 200,
         "<notices><latestnotice><message>hello</message></latestnotice></notices>", true},
        {"a 404 whose body is a notice", 404, notice("12"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        status = row.status;
        answer = row.body;
        ASSERT_TRUE(checkNow());
        EXPECT_EQ(notices().size(), row.window ? 1 : 0);
        for (wndWebNotice* open : notices())
            open->btnRemindMeLater()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Number 0 can be ignored like another one: the answer that opened a window above opens none
    // once 0 is in the list.
    SetPrefsValue("WebNoticesIgnored", QStringLiteral("0"));
    status = 200;
    answer = "<notices><latestnotice><message>hello</message></latestnotice></notices>";
    ASSERT_TRUE(checkNow());
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(WebNoticesTest, AnAnswerThatNeverComesDripsBreaksOffOrIsTooLargeIsGivenUpSoTheNextCheckAsksAgain)
{
    using krax::foundation::ErrorCodeHandler::AnswerTooLargeError;
    using krax::foundation::ErrorCodeHandler::LostConnection;
    using krax::foundation::ErrorCodeHandler::TimedOut;
    using krax::foundation::ErrorCodeHandler::UnknownContentError;
    using Coding = krax::test::CompressedBody::Coding;
    // A held answer is kept back by the server, so the client's own time limits must end the
    // request.
    LoopbackHttpServer::Response silent;
    silent.held = true;
    LoopbackHttpServer::Response padded;
    // Two mebibytes of text in an otherwise valid notice: had it been read to its end, a window
    // would have opened.
    padded.body = notice("9", QString(2 * 1024 * 1024, u'x'));
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
        int transferTimeout;
        // The error codes accepted for the row; more than one where either of two limits may be
        // met first.
        QList<qint32> codes;
    } rows[] = {
        {"no answer at all", silent, 200, {TimedOut}},
        {"a list that drips", krax::test::drippingAnswer(std::chrono::milliseconds(400)), 60000, {TimedOut}},
        {"a notice past the size bound", padded, 60000, {AnswerTooLargeError}},
        {"a length of 10^15 stated",
         krax::test::oversizedAnswers().last().response,
         60000,
         {AnswerTooLargeError}},
        // Refused as an archive bomb, or past the bound first.
        {"a list that would inflate to a gibibyte",
         krax::test::compressedAnswer(200, Coding::Gzip,
                                      krax::test::CompressedBody::ofZeros(Coding::Gzip, qint64(1) << 30)),
         60000,
         {UnknownContentError, AnswerTooLargeError}},
        {"a list whose compressed body breaks off",
         krax::test::cutCompressedAnswer(200, Coding::Gzip, notice("9", QString(20000, u'x')), false),
         60000,
         {LostConnection}},
    };
    krax::update::TarvioWebNotices& checker = *service.xWebNoticeChecker();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Short only where the deadline is what ends the request: elsewhere
        // the program's own, so that a loaded machine, which may take long to
        // pass the bound, does not end the request as timed out.
        krax::test::restoreRequestLimits(checker);
        // In the silent row the transfer timeout of 200 comes before this deadline of 1000. In the
        // dripping row the transfer timeout is 60000, so the deadline has to end the request.
        if (row.codes.contains(TimedOut))
            checker.SetRequestDeadline(1000);
        checker.SetTransferTimeout(row.transferTimeout);
        // The row is captured by reference, which holds because the responder is replaced below
        // within the same round.
        server.setResponder([&row](const LoopbackHttpServer::Request&) { return row.response; });
        service.CheckForWebNotices();
        ASSERT_TRUE(checker.IsConnected());
        ASSERT_TRUE(krax::test::pumpUntil([&checker] { return !checker.IsConnected(); }));
        EXPECT_TRUE(row.codes.contains(checker.LastErrorCode())) << checker.LastErrorCode();
        EXPECT_TRUE(notices().isEmpty());

        // The limits set for the failure would otherwise apply to the good answer too.
        krax::test::restoreRequestLimits(checker);
        server.setResponder([](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Response response;
            response.body = notice("8");
            return response;
        });
        // Shows that the failure left the checker usable. Number 8 can open in each round because
        // it is dismissed without being recorded.
        ASSERT_TRUE(checkNow());
        EXPECT_EQ(notices().size(), 1);
        for (wndWebNotice* open : notices())
            open->btnRemindMeLater()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WebNoticesTest, TheRequestCarriesThePathAndQueryKeysInOrder)
{
    answer = "<notices/>";
    ASSERT_TRUE(checkNow());
    using krax::update::MakerRequests::EncodingToURL;
    using namespace krax::platform;
    // Compared as one string, so a changed order, a missing key or a different encoding of the
    // space in the product name fails. The last key is sent with an empty value.
    EXPECT_EQ(QString::fromLatin1(server.requests().last().target),
              "/webnotices.php?productsku=KRAX%20Daror%20Editor&shortversion=" +
                  EncodingToURL(AppIdentity::shortVersion()) +
                  "&osname=" + EncodingToURL(SystemInformation::OSName()) +
                  "&osversion=" + EncodingToURL(SystemInformation::OSVersionString()) + "&rnam=");
}

TEST_F(WebNoticesTest, TheSixHourTimerAsksOnlyWhileNoticesAreWantedAndNoRequestRuns)
{
    TimerWebNoticeCheck& timer = *service.tmrWebNoticeCheck();
    // QTimer counts in milliseconds: 6 * 60 * 60 * 1000 = 21600000.
    EXPECT_EQ(timer.interval(), 6 * 60 * 60 * 1000);
    EXPECT_FALSE(timer.isSingleShot());
    EXPECT_TRUE(timer.isActive());

    answer = "<notices/>";
    // A tick, as the clock would raise it six hours on.
    QMetaObject::invokeMethod(&timer, "timeout");
    ASSERT_TRUE(krax::test::pumpUntil([this] { return server.requests().size() == 1; }));
    ASSERT_TRUE(krax::test::pumpUntil([this] { return !service.xWebNoticeChecker()->IsConnected(); }));

    // A tick while the previous request is still open sends no second one.
    // One sent would take the first one's place as the request under way,
    // which ends only once the server has read it and answered: so once the
    // request under way has ended, the server has every request sent.
    LoopbackHttpServer::Response held;
    held.held = true;
    server.setResponder([held](const LoopbackHttpServer::Request&) { return held; });
    // With one request already counted, the first call sends the second and the next call must add
    // none.
    timer.Action();
    timer.Action();
    // At least two, not exactly two: an unwanted third request should fail the count below, not
    // make this wait run out.
    ASSERT_TRUE(krax::test::pumpUntil([this] { return server.requests().size() >= 2; }));
    server.releaseHeld();
    ASSERT_TRUE(krax::test::pumpUntil([this] { return !service.xWebNoticeChecker()->IsConnected(); }));
    EXPECT_EQ(server.requests().size(), 2);

    // Unticking the notice window's box turns the checks off at once.
    SetPrefsValue("WebNoticesCheckEnabled", false, false);
    // Called directly, so that the tick itself has to hold back, whether or not the timer is still
    // running.
    timer.Action();
    EXPECT_FALSE(service.xWebNoticeChecker()->IsConnected());
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(WebNoticesTest, TheBoxStoresAtOnceButNotWhileTheWindowIsFilled)
{
    answer = notice("5");
    ASSERT_TRUE(checkNow());
    wndWebNotice& window = *notices().first();
    // The box opens ticked, so one click turns the checks off, and the preference is read before
    // the window closes.
    window.chkShowAnnouncements()->click();
    EXPECT_FALSE(krax::foundation::CorePreferences::GetPrefsBoolValue("WebNoticesCheckEnabled"));
    // Closing the window must not write the preference a second time or set it back.
    window.btnRemindMeLater()->click();
    EXPECT_FALSE(krax::foundation::CorePreferences::GetPrefsBoolValue("WebNoticesCheckEnabled"));
    // False here means that no request went out, as the preference now forbids it.
    EXPECT_FALSE(checkNow());
}

TEST_F(WebNoticesTest, ALinkThatNoProgramOpensIsNamedInAMessageBox)
{
    const QUrl news("https://www.tarvio.example/news");
    answer = notice("5", "<p>Read the <a href=\"" + news.toString() + "\">news</a>.</p>");
    ASSERT_TRUE(checkNow());
    wndWebNotice& window = *notices().first();
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "opened" : "no program takes it");
        handlerTakesIt = taken;
        opened.clear();
        messages.clear();
        // Raises the viewer's signal directly, so the test needs neither the page laid out nor the
        // link's position.
        emit window.htmlMessage()->anchorClicked(news);
        // The address is handed on during the signal itself, whereas the message about a failure
        // comes later from the event loop.
        EXPECT_EQ(opened, QList<QUrl>{news});
        awaitOpenersAnswer();
        if (taken) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.first().startsWith("Failed to open the address in a web browser.\n\n"));
            EXPECT_TRUE(messages.first().endsWith(news.toString())) << messages.first().toStdString();
        }
    }
    EXPECT_TRUE(window.isVisible()) << "the notice stays open";
}

TEST_F(WebNoticesTest, WindowLayoutFitsItsTextsAndGrowsWithTheWindow)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const krax::test::ScopedApplicationFont font(scale);
        wndWebNotice window;
        window.show();
        krax::test::expectLabelsFit(*window.centralWidget(), scale == 1.0);
    }
    // The window is on the stack and so must not be closed here: a notice deletes itself when it
    // closes.
    wndWebNotice window;
    window.show();
    const QSize designed = window.size();
    EXPECT_EQ(window.minimumSize(), designed);
    // The notice is laid out no narrower than what a page costs is counted
    // at (LineCharacters).
    const krax::controls::HTMLViewerTVX& message = *window.htmlMessage();
    // The document keeps its margin on both sides, so the text gets the wrap width less twice the
    // margin.
    EXPECT_GE(message.lineWrapColumnOrWidth() - 2 * message.document()->documentMargin(),
              krax::controls::LineCharacters::kNarrowestLine);
    window.resize(designed + QSize(100, 50));
    QCoreApplication::processEvents();
    // QRect's right() is the last column inside the button, so 21 stands for a gap of 20: in a
    // content 642 wide the button ends at 621, and 642 - 621 - 1 = 20.
    EXPECT_EQ(window.btnDone()->geometry().right(), window.centralWidget()->width() - 21);
    EXPECT_EQ(window.htmlMessage()->width(), 522 + 100);
    // The box is 343 high in a window of 475 and takes the whole of what is added. A window that
    // opened at 490 for a larger font and grew by 50 would give 490 - 475 + 343 + 50 = 408.
    EXPECT_EQ(window.Rectangle1()->height(), designed.height() - 475 + 343 + 50);
}

} // namespace
