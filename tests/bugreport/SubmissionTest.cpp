/*
 * Runs the bug report form against an HTTP server on this machine and checks both ends: the
 * request that arrives, and the page, ticket link and message boxes the user is left with. The
 * fixture starts the server and puts its address into KRAX_EDITOR_SERVER_URL, from which the form
 * derives where to post. A test then sets a responder, fills in a form, presses the button and
 * pumps the event loop until the submitting page is left. Messages and requests pile up over a
 * test, so loops over several forms clear or count them per turn.
 */
#include "LoopbackHttpServer.h"
#include "OversizedAnswers.h"
#include "PumpUntil.h"
#include "RecordingUrlOpener.h"
#include "ReportWindows.h"
#include "RequestLimits.h"
#include "ScopedVariable.h"
#include "TempHomeTest.h"
#include "bugreport/ThreadSystemReport.h"
#include "bugreport/ccBugReporter.h"
#include "bugreport/wndBugReporterInteractive.h"
#include "controls/text/TextAreaUndo.h"
#include "controls/text/TextFieldUndo.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/HTTPSocketTVX.h"
#include "platform/AppIdentity.h"
#include "platform/UrlOpener.h"
#include "platform/XdgPaths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace krax::test {
namespace {

using bugreport::ccBugReporter;
using Response = LoopbackHttpServer::Response;
using namespace std::chrono_literals;

// The fields of a form post, decoded, in the order they came.
QList<std::pair<QString, QString>> formFields(const QByteArray& body)
{
    // A list and not a map, so that the order of the fields and a name sent twice stay visible to
    // the tests.
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // A plus sign must become a space before the percent signs are decoded, or an encoded plus
        // would be lost too: "a+b%2Bc" gives "a b+c". The text is taken by value because replace()
        // changes it in place.
        const auto decode = [](QByteArray text) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        fields.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return fields;
}

QStringList namesOf(const QList<std::pair<QString, QString>>& fields)
{
    QStringList names;
    for (const auto& field : fields)
        names.append(field.first);
    return names;
}

QString valueOf(const QList<std::pair<QString, QString>>& fields, const QString& name)
{
    for (const auto& field : fields) {
        if (field.first == name)
            return field.second;
    }
    // An absent field must look different from one sent empty: systemprofile, for example, is
    // expected to be there with an empty value when the profile is left out.
    return "<missing>";
}

// With held set, the server takes the request but keeps the reply back until releaseHeld() is
// called, which gives a test a post that stays in flight.
Response answer(int status, const QByteArray& body, bool held = false)
{
    Response response;
    response.status = status;
    response.body = body;
    response.held = held;
    return response;
}

// What a post carries when there is no preferences file, in the order of sending. Tests compare it
// as a list, so a field that moves fails as surely as one that is missing; with a preferences
// file, filedata and filename follow.
const QStringList kElevenFields{"systemprofile", "appname",         "appversion", "sysversion",
                                "name",          "email",           "reporttype", "crashlog",
                                "featurebroken", "featurebrokenid", "message"};

// Gives each test a temporary home, a listening server and a collector for message boxes. Members
// are destroyed in reverse order, so the address variable is put back before the server it points
// to goes away.
class SubmissionTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(server.listen());
        // The address is taken after listen() has succeeded. That is why the variable is an
        // optional filled here and not a plain member, which would need its value at construction.
        serverAddress.emplace("KRAX_EDITOR_SERVER_URL", server.url("").toUtf8());
    }

    // A general report, filled in enough to pass the form's checks.
    void fillIn(ccBugReporter& form)
    {
        form.ConfigureControls();
        form.txtEMail()->setText("user@example.org");
        form.txtReproducing()->setPlainText("It broke.");
        // Without the profile the post leaves systemprofile empty, and the tests are spared the
        // building of the detailed report.
        form.chkIncludeProfile()->setChecked(false);
    }

    // Presses Submit Report and waits until the form has left the submitting page.
    void submit(ccBugReporter& form)
    {
        // A form that refuses the input stays on its form page, so the wait below ends at once;
        // callers tell a refusal from a failed post by the messages and requests. The assertion
        // leaves this helper only, not the test that called it.
        form.btnSubmitReport()->click();
        ASSERT_TRUE(
            pumpUntil([&] { return form.panMain()->currentIndex() != ccBugReporter::SubmittingPage; }));
    }

    LoopbackHttpServer server;
    std::optional<ScopedVariable> serverAddress;
    // Collects the texts of the message boxes in messages, oldest first. The list belongs to the
    // test and not to a form, so a test that uses several forms clears it in between.
    ReportWindows windows;
};

// Shows that the word "success" in the body decides and not the HTTP status: a 500 with "success
// T" leads to the thank-you page with ticket "T", while a 200 with "Database down" goes back to
// the form with that text in a message.
TEST_F(SubmissionTest, TheReplyDecidesBetweenTheThankYouPageAndTheFormWithItsMessage)
{
    struct Case
    {
        const char* what;
        Response response;
        int page;
        // Expected ticket link, empty when the reply names none or the post failed.
        QString ticket;
        QStringList messages;
    };
    // The ticket is what follows the first "success", up to the next one if there is one, without
    // the blanks and line ends around it: "success A success B" gives "A". Without the word, the
    // body is appended to the failure text as it came, even when it is empty.
    const QList<Case> cases{
        {"a ticket",
         answer(200, "Thanks! success https://tarvio.example/ticket/7 \r\n"),
         ccBugReporter::ThankYouPage,
         "https://tarvio.example/ticket/7",
         {}},
        {"success alone", answer(200, "success"), ccBugReporter::ThankYouPage, "", {}},
        {"two successes", answer(200, "success A success B"), ccBugReporter::ThankYouPage, "A", {}},
        {"an error status with success", answer(500, "success T"), ccBugReporter::ThankYouPage, "T", {}},
        {"a refusal",
         answer(200, "Database down"),
         ccBugReporter::FormPage,
         "",
         {"Report failed to be submitted!\n\nDatabase down"}},
        {"an error page",
         answer(500, "Internal Server Error"),
         ccBugReporter::FormPage,
         "",
         {"Report failed to be submitted!\n\nInternal Server Error"}},
        {"markup, shown as it is",
         answer(200, "<b>Oops</b> & <i>more</i>"),
         ccBugReporter::FormPage,
         "",
         {"Report failed to be submitted!\n\n<b>Oops</b> & <i>more</i>"}},
        {"an empty body",
         answer(200, ""),
         ccBugReporter::FormPage,
         "",
         {"Report failed to be submitted!\n\n"}},
    };
    for (const Case& c : cases) {
        // The case is captured by reference, which holds because submit() waits for the reply
        // within the same turn of the loop.
        server.setResponder([&c](const LoopbackHttpServer::Request&) { return c.response; });
        windows.messages.clear();
        ccBugReporter form;
        fillIn(form);
        submit(form);
        EXPECT_EQ(form.panMain()->currentIndex(), c.page) << c.what;
        EXPECT_EQ(form.SupportTicketLink(), c.ticket) << c.what;
        EXPECT_EQ(windows.messages, c.messages) << c.what;
        // What the user typed must survive the submission, above all a failed one, after which the
        // form is shown again.
        EXPECT_EQ(form.txtReproducing()->toPlainText(), "It broke.") << c.what;
    }
    // Eight cases, eight requests: a failed post is not repeated behind the user's back.
    EXPECT_EQ(server.requests().size(), cases.size());
}

// The bytes ff and fe occur nowhere in valid UTF-8, and 01 is a control character. What they turn
// into is left open; the test holds only that the failure text comes first and that the readable
// rest, "junk", still arrives.
TEST_F(SubmissionTest, GarbageIsShownAsText)
{
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "\xff\xfe\x01junk"); });
    ccBugReporter form;
    fillIn(form);
    submit(form);
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
    ASSERT_EQ(windows.messages.size(), 1);
    EXPECT_TRUE(windows.messages[0].startsWith("Report failed to be submitted!\n\n"));
    EXPECT_TRUE(windows.messages[0].endsWith("junk"));
}

// Goes through a refused connection and a server that stays silent, then submits the second form
// once more to show that a failure does not use it up.
TEST_F(SubmissionTest, NoAnswerEndsOnTheFormWithTheErrorCode)
{
    // Refused: nothing listens at the port any more.
    quint16 closedPort = 0;
    {
        // The system picks a free port for the probe, whose destructor closes it at the end of
        // this block. That leaves a port number at which a connection is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    {
        // Covers the fixture's address for this block only; the parts below need the fixture's
        // server again.
        ScopedVariable refused("KRAX_EDITOR_SERVER_URL",
                               "http://127.0.0.1:" + QByteArray::number(closedPort));
        ccBugReporter form;
        fillIn(form);
        submit(form);
        EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
        // Only the start of the message is compared here, since the test does not fix which code a
        // refused connection gives.
        ASSERT_EQ(windows.messages.size(), 1);
        EXPECT_TRUE(windows.messages[0].startsWith("Report failed to be submitted!\n\nError Code: "))
            << windows.messages[0].toStdString();
    }

    // Hanging: the server takes the post and never answers; the transfer
    // limit (60 seconds in use, shortened here) ends it as a failure.
    windows.messages.clear();
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success", true); });
    ccBugReporter form;
    // Pins the real limit before it is shortened for this one form, so that the short value below
    // cannot hide a change of the default.
    EXPECT_EQ(foundation::HTTPSocketTVX::kDefaultTransferTimeoutMilliseconds, 60000);
    form.sktReport()->SetTransferTimeout(300);
    fillIn(form);
    submit(form);
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
    EXPECT_EQ(windows.messages, QStringList{"Report failed to be submitted!\n\nError Code: " +
                                            QString::number(foundation::ErrorCodeHandler::TimedOut)});
    // The refused post went to another port, so the one request here is the hanging one: running
    // into the limit does not send it again.
    EXPECT_EQ(server.requests().size(), 1);

    // The user may submit again, under the program's own limits: the short
    // one above would end a reply that a loaded machine is slow to hand on.
    restoreRequestLimits(*form.sktReport());
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success"); });
    // The same form object is used again, so its page, timer and socket must have come back to a
    // state from which a post can start.
    submit(form);
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::ThankYouPage);
}

// Checks that a reply cut off by a limit counts as a failure even if the part already received
// says success, and that the message names the limit that was hit.
TEST_F(SubmissionTest, AnOversizedOrEndlessReplyEndsOnTheFormWithTheErrorCode)
{
    const struct
    {
        const char* what;
        Response response;
        // Serves twice: it is the code expected in the message, and it decides below whether the
        // form gets a short deadline.
        qint32 code;
    } cases[] = {
        {"a reply past the size bound, though it says success",
         answer(200, "success " + QByteArray(2 * 1024 * 1024, 'x')),
         foundation::ErrorCodeHandler::AnswerTooLargeError},
        {"a length of 10^15 stated", oversizedAnswers().last().response,
         foundation::ErrorCodeHandler::AnswerTooLargeError},
        {"a reply that drips", drippingAnswer(400ms), foundation::ErrorCodeHandler::TimedOut},
    };
    for (const auto& c : cases) {
        // Names the case for failures inside submit() as well, where the loop variable is out of
        // reach.
        SCOPED_TRACE(c.what);
        server.setResponder([&c](const LoopbackHttpServer::Request&) { return c.response; });
        windows.messages.clear();
        ccBugReporter form;
        // Short only where the deadline is what ends the request: elsewhere
        // the program's own, so that a loaded machine, which may take long to
        // pass the bound, does not end the request as timed out.
        if (c.code == foundation::ErrorCodeHandler::TimedOut)
            form.sktReport()->SetRequestDeadline(1000);
        fillIn(form);
        submit(form);
        EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
        EXPECT_EQ(windows.messages,
                  QStringList{"Report failed to be submitted!\n\nError Code: " + QString::number(c.code)});
    }
}

// Checks the post twice: the raw bytes for the way they are encoded, then the decoded fields for
// order and content. The preferences file lies in the temporary home and must come out of it
// unchanged.
TEST_F(SubmissionTest, ThePostCarriesTheFieldsInOrderUrlEncodedWithThePreferencesFile)
{
    const QString preferencesPath =
        platform::XdgPaths::preferencesFile(platform::AppIdentity::bundleIdentifier());
    // The folder may not exist in a fresh home, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(preferencesPath).path());
    QByteArray preferences = "<?xml version=\"1.0\"?><plist><dict>";
    // Makes the file long enough for several lines of Base64: 34 + 200 + 15 = 249 bytes become 332
    // characters, which at 76 to a line fill four lines and part of a fifth.
    preferences += QByteArray(200, 'p');
    preferences += "</dict></plist>";
    {
        QFile file(preferencesPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(preferences);
    }
    // Read after the block above has closed the file; data written out later would move the time
    // and fail the last check.
    const QDateTime modified = QFileInfo(preferencesPath).lastModified();

    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success"); });
    ccBugReporter form;
    form.SetTheCrashLog("line 1\nline 2");
    fillIn(form);
    // The characters that would break a form post if sent bare: "&" and "=" separate fields and
    // values, "+" would be read as a space, and "é" takes two bytes in UTF-8.
    form.txtName()->setText("Anne & Bob = \"friends\" +é");
    // The blanks around the address are sent as typed; they are expected again in the email field
    // below.
    form.txtEMail()->setText(" user@example.org ");
    form.txtNameOfFeature()->setText("Zoom");
    form.txtFeatureID()->setText("-12");
    submit(form);

    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpServer::Request& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/support/autocrashreporter.php?method=post");
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    // Looks at the undecoded body because formFields() reads both "+" and "%20" as a space and so
    // could not tell which one was sent.
    EXPECT_TRUE(request.body.contains("name=Anne%20%26%20Bob%20%3D%20%22friends%22%20%2B%C3%A9"))
        << request.body.toStdString();

    const auto fields = formFields(request.body);
    // The two file fields come after the eleven, with the content before the name.
    EXPECT_EQ(namesOf(fields), (kElevenFields + QStringList{"filedata", "filename"}));
    EXPECT_EQ(valueOf(fields, "systemprofile"), "");
    EXPECT_EQ(valueOf(fields, "appname"), "KRAX Daror Editor");
    EXPECT_EQ(valueOf(fields, "appversion"), platform::AppIdentity::shortVersion());
    // Depends on the machine the test runs on, so it is only required not to be blank.
    EXPECT_FALSE(valueOf(fields, "sysversion").trimmed().isEmpty());
    EXPECT_EQ(valueOf(fields, "name"), "Anne & Bob = \"friends\" +é");
    EXPECT_EQ(valueOf(fields, "email"), " user@example.org ");
    EXPECT_EQ(valueOf(fields, "reporttype"), "bugreport");
    EXPECT_EQ(valueOf(fields, "crashlog"), "line 1\nline 2");
    EXPECT_EQ(valueOf(fields, "featurebroken"), "Zoom");
    EXPECT_EQ(valueOf(fields, "featurebrokenid"), "-12");
    EXPECT_EQ(valueOf(fields, "message"), "It broke.");
    EXPECT_EQ(valueOf(fields, "filename"), "com.tarvio.KRAXDarorEditor.plist");
    const QString data = valueOf(fields, "filedata");
    for (const QString& line : data.split('\n'))
        EXPECT_LE(line.size(), 76);
    EXPECT_GT(data.count('\n'), 1);
    // fromBase64() skips characters outside its alphabet by default, so the line breaks need not
    // be taken out first.
    EXPECT_EQ(QByteArray::fromBase64(data.toLatin1()), preferences);

    // Only read, never changed.
    QFile file(preferencesPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), preferences);
    EXPECT_EQ(QFileInfo(preferencesPath).lastModified(), modified);
}

// A report from the user needs an address and a description that are more than blanks; a crash
// report needs neither. The tick for an already submitted report stops both kinds.
TEST_F(SubmissionTest, TheFormChecksRefuseAsWrittenAndCrashReportsNeedNeitherAddressNorDetails)
{
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success"); });
    struct Case
    {
        const char* what;
        bool fromCrash;
        QString email;
        QString description;
        bool alreadySubmitted;
        QString message; // empty: the post is sent
        // This and the next field are compared only when the post is sent.
        QString sentEMail;
        QString sentMessage;
    };
    // Blanks are judged differently by kind: " \n " counts as no description for a bug report,
    // while a crash report sends "   " as it is. Only an entirely empty crash description is
    // replaced by the fixed sentence.
    const QList<Case> cases{
        {"blank e-mail", false, "   ", "It broke.", false, ccBugReporter::kLocal_BugReporterNeedsEMail(), "",
         ""},
        {"blank description", false, "a@b.c", " \n ", false, ccBugReporter::kLocal_BugReporterNeedsDetails(),
         "", ""},
        {"already submitted", false, "a@b.c", "It broke.", true,
         ccBugReporter::kLocal_BugReporterNeedsUnique(), "", ""},
        {"already submitted, crash", true, "", "", true, ccBugReporter::kLocal_BugReporterNeedsUnique(), "",
         ""},
        {"crash without anything", true, "", "", false, "", "", "No information from the user provided."},
        {"crash with blanks", true, "", "   ", false, "", "", "   "},
    };
    for (const Case& c : cases) {
        windows.messages.clear();
        // Requests add up over the cases and some cases send none, so each sending case is
        // measured against the count before it.
        const qsizetype before = server.requests().size();
        ccBugReporter form;
        // Set before ConfigureControls(), so that the controls are set up for the right kind of
        // report.
        form.SetFromCrash(c.fromCrash);
        form.ConfigureControls();
        form.chkIncludeProfile()->setChecked(false);
        form.txtEMail()->setText(c.email);
        form.txtReproducing()->setPlainText(c.description);
        form.chkAlreadySubmitted()->setChecked(c.alreadySubmitted);
        form.btnSubmitReport()->click();
        // A refusal is checked straight after the click, without pumping: it has to happen within
        // the click, before any worker thread exists.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage) << c.what;
            EXPECT_EQ(form.SystemProfilerThread(), nullptr) << c.what;
            ASSERT_EQ(windows.messages.size(), 1) << c.what;
            // The texts separate their parts with two carriage returns, while the box shows two
            // line feeds. The copy is needed because replace() works in place and the case is
            // constant.
            EXPECT_EQ(windows.messages[0], QString(c.message).replace("\r\r", "\n\n")) << c.what;
            continue;
        }
        ASSERT_TRUE(
            pumpUntil([&] { return form.panMain()->currentIndex() != ccBugReporter::SubmittingPage; }));
        ASSERT_EQ(server.requests().size(), before + 1) << c.what;
        const auto fields = formFields(server.requests().back().body);
        // This test writes no preferences file, so filedata and filename must be left out
        // altogether, not sent empty.
        EXPECT_EQ(namesOf(fields), kElevenFields) << c.what;
        EXPECT_EQ(valueOf(fields, "email"), c.sentEMail) << c.what;
        EXPECT_EQ(valueOf(fields, "message"), c.sentMessage) << c.what;
        EXPECT_TRUE(windows.messages.isEmpty()) << c.what;
    }
}

// Notes every event that reaches a widget from a thread other than the GUI
// thread: what a worker does to a widget shows up as one.
class WidgetThreadWatch : public QObject
{
public:
    WidgetThreadWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~WidgetThreadWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Atomic because the filter runs on the thread that sends the event, which may be the worker
    // while the GUI thread reads the count.
    std::atomic<int> offThreadEvents = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent*) override
    {
        // An event sent directly is handled on the sender's thread and is counted. A posted one is
        // delivered on the widget's own thread, so handing work over through the event loop does
        // not count.
        if (receiver->isWidgetType() && QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offThreadEvents;
        // False lets the event go on to its receiver; the watch must not change what the form
        // does.
        return false;
    }
};

// Follows a post with the full profile: the click returns at once, a worker builds the report, and
// a timer on the GUI thread runs until the submitting page is left.
TEST_F(SubmissionTest, TheDetailedReportIsBuiltOnTheWorkerWhileTheSubmittingPageShows)
{
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success"); });
    // Declared before the form, and so destroyed after it, to watch over the form's whole life.
    WidgetThreadWatch watch;
    ccBugReporter form;
    fillIn(form);
    // Comes after fillIn(), which takes the tick away.
    form.chkIncludeProfile()->setChecked(true);
    form.btnSubmitReport()->click();
    // Nothing has been pumped since the click, so this page shows that the click did not wait for
    // the report.
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::SubmittingPage);
    EXPECT_TRUE(form.tmrThreadCheckFinished()->isActive());
    EXPECT_EQ(form.tmrThreadCheckFinished()->interval(), 25);
    ASSERT_TRUE(
        pumpUntil([&] { return form.panMain()->currentIndex() != ccBugReporter::SubmittingPage; }, 120s));
    // The timer must stop with the submission, or it would go on firing on a finished form.
    EXPECT_FALSE(form.tmrThreadCheckFinished()->isActive());
    ASSERT_EQ(server.requests().size(), 1);
    const QString profile = valueOf(formFields(server.requests()[0].body), "systemprofile");
    EXPECT_TRUE(profile.startsWith("==> Basic Information <==\n")) << profile.left(200).toStdString();
    EXPECT_TRUE(profile.contains("\n\n==> Detailed Information <=="));
    EXPECT_EQ(watch.offThreadEvents, 0) << "no widget is touched from the worker";
}

// Plain HTTP to another host must fail with an error code, while the same scheme to this machine
// works. The foreign address comes from a block reserved for documentation, so no real server is
// meant.
TEST_F(SubmissionTest, PlainHttpGoesOnlyToThisMachine)
{
    {
        ScopedVariable elsewhere("KRAX_EDITOR_SERVER_URL", "http://192.0.2.1:9");
        EXPECT_EQ(ccBugReporter::PostAddress(),
                  "http://192.0.2.1:9/support/autocrashreporter.php?method=post");
        ccBugReporter form;
        fillIn(form);
        submit(form);
        EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::FormPage);
        ASSERT_EQ(windows.messages.size(), 1);
        EXPECT_TRUE(windows.messages[0].startsWith("Report failed to be submitted!\n\nError Code: "));
        EXPECT_TRUE(server.requests().isEmpty());
    }

    // This machine by its name is this machine too, as for the update checks.
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success"); });
    // The capitals check that the host name is compared without regard to case.
    ScopedVariable byName("KRAX_EDITOR_SERVER_URL", "http://LocalHost:" + QByteArray::number(server.port()));
    ccBugReporter form;
    fillIn(form);
    submit(form);
    EXPECT_EQ(form.panMain()->currentIndex(), ccBugReporter::ThankYouPage);
    EXPECT_EQ(server.requests().size(), 1);
}

// Without the variable the built-in address applies. Only its scheme is checked; nothing is
// posted.
TEST_F(SubmissionTest, TheMakersServerIsReachedOverHttps)
{
    ScopedVariable unset("KRAX_EDITOR_SERVER_URL", std::nullopt);
    EXPECT_EQ(QUrl(ccBugReporter::PostAddress()).scheme(), "https");
}

// Closes the window at two moments: before the post has gone out, and while the server holds the
// reply back.
TEST_F(SubmissionTest, ClosingTheWindowWhileSubmittingSendsNothingAndShowsNothing)
{
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "success"); });
    QPointer<bugreport::wndBugReporterInteractive> window = new bugreport::wndBugReporterInteractive();
    window->Show(true);
    ccBugReporter& form = window->myBugReporter();
    fillIn(form);
    form.btnSubmitReport()->click();
    ASSERT_EQ(form.panMain()->currentIndex(), ccBugReporter::SubmittingPage);
    window->close();
    EXPECT_TRUE(pumpUntil([&] { return window.isNull(); }));
    // The condition is never true, so this simply runs the event loop for 300 ms, time for a stray
    // post or message box to show up.
    pumpUntil([] { return false; }, 300ms);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(windows.messages.isEmpty());

    // A post in flight: its outcome no longer reaches the form.
    server.setResponder([](const LoopbackHttpServer::Request&) { return answer(200, "failure", true); });
    window = new bugreport::wndBugReporterInteractive();
    window->Show(true);
    fillIn(window->myBugReporter());
    window->myBugReporter().btnSubmitReport()->click();
    // The close below must hit a post under way, so the test first waits until the server has it.
    // The first window sent nothing, which makes this request number one.
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    window->close();
    // Released only after the close: "failure" would bring up a message box if the form still
    // listened.
    server.releaseHeld();
    pumpUntil([] { return false; }, 300ms);
    EXPECT_TRUE(windows.messages.isEmpty());
}

// Every ticket leads to the thank-you page, whatever it looks like; the choice is made when the
// button is pressed. Of the eight, three are handed on.
TEST_F(SubmissionTest, ViewTicketOpensOnlyWebAddressesReachedSecurely)
{
    const RecordingUrlOpener opener;
    // Plain http only to a server on this machine.
    for (const char* ticket :
         {"https://tarvio.example/t/1", "http://tarvio.example/t/2", "http://localhost:8080/t/3",
          "http://127.0.0.1/t/4", "file:///etc/passwd", "javascript:alert(1)", "", "not a url"}) {
        server.setResponder([ticket](const LoopbackHttpServer::Request&) {
            return answer(200, QByteArray("success ") + ticket);
        });
        ccBugReporter form;
        fillIn(form);
        submit(form);
        ASSERT_EQ(form.panMain()->currentIndex(), ccBugReporter::ThankYouPage);
        form.btnViewTicket()->click();
    }
    // One opener records the whole loop, so this compares the order too and shows that nothing was
    // handed on twice.
    EXPECT_EQ(opener.handed(),
              (QList<QUrl>{QUrl("https://tarvio.example/t/1"), QUrl("http://localhost:8080/t/3"),
                           QUrl("http://127.0.0.1/t/4")}));
}

TEST_F(SubmissionTest, ATicketThatNoBrowserOpensIsNamedInAMessageBox)
{
    const QUrl ticket("https://tarvio.example/ticket/7");
    server.setResponder([&ticket](const LoopbackHttpServer::Request&) {
        return answer(200, "success " + ticket.toEncoded());
    });
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "opened" : "no browser takes it");
        // A new opener for each turn, so handed() holds this turn's address alone; its argument
        // sets whether a browser is reported to have taken the address.
        const RecordingUrlOpener opener(taken);
        windows.messages.clear();
        ccBugReporter form;
        fillIn(form);
        submit(form);
        ASSERT_EQ(form.panMain()->currentIndex(), ccBugReporter::ThankYouPage);
        form.btnViewTicket()->click();
        EXPECT_EQ(opener.handed(), QList<QUrl>{ticket});
        // The desktop's answer comes from the event loop.
        if (!taken) {
            EXPECT_TRUE(pumpUntil([this] { return !windows.messages.isEmpty(); }));
        }
        // Gives a message box that should not come, or a second one, the chance to appear before
        // the count is checked.
        QCoreApplication::processEvents();
        if (taken) {
            EXPECT_TRUE(windows.messages.isEmpty());
        } else {
            ASSERT_EQ(windows.messages.size(), 1);
            EXPECT_TRUE(
                windows.messages.first().startsWith("Failed to open the address in a web browser.\n\n"));
            EXPECT_TRUE(windows.messages.first().endsWith(ticket.toString()))
                << windows.messages.first().toStdString();
        }
    }
}

} // namespace
} // namespace krax::test
