/*
 * Drives HTTPSocketTVX against two HTTP servers on the loopback, an origin and a proxy, and checks
 * what its owner gets: events, status and error codes, pages and files. A test gives the origin a
 * responder that decides its answers, starts a request, then either pumps the event loop until the
 * SocketEvents recorder has seen an end or uses a synchronous form with a limit in seconds. The
 * proxy is chosen from the preferences, which outlive a test, so the fixture resets them before
 * and after. Responders run later, from the event loop, so what they capture by reference must
 * live until the request has ended.
 */
#include "foundation/net/HTTPSocketTVX.h"

#include "CompressedAnswers.h"
#include "LoopbackHttpServer.h"
#include "NetTestSupport.h"
#include "OversizedAnswers.h"
#include "SocketEvents.h"
#include "TempHomeTest.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/HTTPSocketTVXTesting.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/preferences/CorePreferencesInternal.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>

namespace krax::test {
namespace {

using foundation::HTTPSocketTVX;
namespace CorePreferences = foundation::CorePreferences;

// The limit given to a synchronous request, or to the deadline of one, that
// is not about time: it only keeps a broken build from hanging, and lies far
// beyond what a loaded machine takes, so that such a request never ends as
// timed out because the machine was busy.
constexpr qint32 kHangLimitSeconds = 60;

// Gives each test loaded preferences and two listening servers. A test's sockets are locals of its
// body, so they are gone before TearDown runs and before the servers are destroyed.
class HTTPSocketTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The reset comes before Load, so that no value set by an earlier test in the same process
        // is still there when the preferences are read.
        CorePreferences::internal::resetForTesting();
        CorePreferences::Load();
        // A fatal failure in SetUp makes the test framework skip the body, so the tests can use
        // both ports without checking them again.
        ASSERT_TRUE(origin.listen());
        ASSERT_TRUE(proxy.listen());
        // The text names the proxy and repeats the target it was asked for, so a page's content
        // alone proves which way the request went. The last field, false here, would hold the
        // answer back until releaseHeld is called.
        proxy.setResponder([](const LoopbackHttpServer::Request& request) {
            return LoopbackHttpServer::Response{200, "via proxy " + request.target, {}, false};
        });
    }

    void TearDown() override
    {
        CorePreferences::internal::resetForTesting();
        // Unusable ports that a test stored are logged once a run.
        foundation::HTTPSocket::testing::ForgetReportedProxyPorts();
    }

    // A null port leaves "ProxyPort" unstored, so that its registered default answers.
    static void setProxyPreferences(bool enabled, const QString& address, const std::optional<QString>& port)
    {
        CorePreferences::SetPrefsValue("ProxyEnabled", enabled, false);
        CorePreferences::SetPrefsValue("ProxyAddress", address);
        CorePreferences::SetPrefsValue("ProxyPort", port.value_or(QString()));
    }

    void useTheTestProxy(bool enabled)
    {
        // Passing false leaves the address and the port filled in, so that the switch alone
        // decides whether the proxy is used.
        setProxyPreferences(enabled, "127.0.0.1", QString::number(proxy.port()));
    }

    // Runs one GET to its end.
    static bool fetch(HTTPSocketTVX& socket, SocketEvents& events, const QString& url)
    {
        // Without the clearing, the end of the previous request would satisfy ended() at once and
        // the pump would return before this request had got anywhere. Callers assert the result
        // before they look at the page or the error.
        events.clear();
        socket.Get(url);
        return pumpUntil([&events] { return events.ended(); });
    }

    // Serves `response` to a new socket for one GET at `path`, which must end
    // in Error `code` rather than a page, with the connection closed; `more`
    // then looks further with that socket and its events. The origin resets
    // its connections each time the socket has part of a body when
    // `resetOnData` is set.
    void expectErrorNotPage(const LoopbackHttpServer::Response& response, const QString& path, qint32 code,
                            const std::function<void(HTTPSocketTVX&, SocketEvents&)>& more = {},
                            bool resetOnData = false)
    {
        // The response is copied into the responder because it is needed after this line, when the
        // event loop serves the request, and again when `more` repeats the request.
        origin.setResponder([response](const LoopbackHttpServer::Request&) { return response; });
        HTTPSocketTVX socket;
        SocketEvents events(socket);
        if (resetOnData)
            resetOriginOnData(socket);
        // A fatal assertion leaves only the function it stands in: if this one fails, `more` is
        // skipped, but the calling test goes on with its next row.
        ASSERT_TRUE(fetch(socket, events, origin.url(path)));
        EXPECT_TRUE(events.log.filter("PageReceived").isEmpty()) << events.log.join(", ").toStdString();
        EXPECT_EQ(events.error, code);
        EXPECT_FALSE(socket.IsConnected());
        // The default is an empty function, and calling an empty std::function throws.
        if (more)
            more(socket, events);
    }

    // Has the origin reset its connections each time `socket` has part of a
    // body, as a server that fails in the middle of an answer: reset in the
    // same moment as the part is written, the reset can reach Qt before it
    // reads the part.
    void resetOriginOnData(HTTPSocketTVX& socket)
    {
        // The connection lasts as long as the socket and the origin do, so a second request on the
        // same socket is reset as well. The tests that repeat a cut request synchronously count on
        // that.
        QObject::connect(&socket, &HTTPSocketTVX::ReceiveProgress, &origin,
                         [this] { origin.resetConnections(); });
    }

    // As members of the fixture, the servers outlive the sockets and recorders that a test body
    // creates.
    LoopbackHttpServer origin;
    LoopbackHttpServer proxy;
};

// Calls SetProxyTVX directly and reads the result back, without sending a request. Settings that
// give no usable proxy must clear the address and the port together, so that an address is not
// left standing beside port 0.
TEST_F(HTTPSocketTest, TheProxyPreferencesAreReadAfreshForEachRequest)
{
    struct Row
    {
        bool enabled;
        QString address;
        // A missing value and "0" differ: nothing stored lets the default of 80 answer, while a
        // stored "0" means no proxy.
        std::optional<QString> port;
        QString expectedAddress;
        qint32 expectedPort;
    };
    // A fraction is cut off, not rounded: "8080.9" gives 8080, and "0.5" gives 0, which then
    // counts as no proxy. 65535 is the highest TCP port and is kept, while 70000 lies beyond it
    // and switches the proxy off. Rows without a proxy stand between rows with one, so that a
    // leftover would show.
    const Row rows[] = {
        {true, "proxy.test", "8080", "proxy.test", 8080},
        {false, "proxy.test", "8080", "", 0},
        {true, "proxy.test", "3128", "proxy.test", 3128},
        {true, "", "8080", "", 0},
        {true, "proxy.test", std::nullopt, "proxy.test", 80},
        {true, "proxy.test", "0", "", 0},
        // The store reads a port that is no number as its registered default.
        {true, "proxy.test", "abc", "proxy.test", 80},
        {true, "proxy.test", "-8080", "", 0},
        {true, "proxy.test", "70000", "", 0},
        {true, "proxy.test", "65535", "proxy.test", 65535},
        {true, "proxy.test", "8080.9", "proxy.test", 8080},
        {true, "proxy.test", "0.5", "", 0},
        {true, "proxy.test", "1", "proxy.test", 1},
    };
    // One socket for every row: a proxy set by one row must not linger into the next.
    HTTPSocketTVX socket;
    for (const Row& row : rows) {
        setProxyPreferences(row.enabled, row.address, row.port);
        socket.SetProxyTVX();
        EXPECT_EQ(socket.HTTPProxyAddress(), row.expectedAddress)
            << row.enabled << " " << row.address.toStdString() << ":" << row.port.value_or("-").toStdString();
        EXPECT_EQ(socket.HTTPProxyPort(), row.expectedPort)
            << row.enabled << " " << row.address.toStdString() << ":" << row.port.value_or("-").toStdString();
    }
}

// Follows real requests to see that the settings are applied and not just read. The route is
// judged by the request counts of both servers as well as by the text of the page.
TEST_F(HTTPSocketTest, AGetGoesThroughTheProxyOnlyWhileItIsOnAndComplete)
{
    const QString proxyPort = QString::number(proxy.port());
    struct Row
    {
        const char* what;
        bool enabled;
        QString address;
        QString port;
        bool throughProxy;
    };
    // The port out of range is the proxy's own port plus 65536. If the proxy listens on 40000, the
    // text is "105536", and cutting that to 16 bits would give 40000 again and reach the proxy.
    // The row therefore fails if the range is not checked before the number is narrowed.
    const Row rows[] = {
        {"on", true, "127.0.0.1", proxyPort, true},
        {"off", false, "127.0.0.1", proxyPort, false},
        {"port 0", true, "127.0.0.1", "0", false},
        {"port out of range", true, "127.0.0.1", QString::number(proxy.port() + 65536), false},
        {"no address", true, "", proxyPort, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both servers live through all the rows and keep counting, so each row compares with the
        // counts it started from.
        const qsizetype proxiedBefore = proxy.requests().size();
        const qsizetype directBefore = origin.requests().size();
        setProxyPreferences(row.enabled, row.address, row.port);

        HTTPSocketTVX socket;
        SocketEvents events(socket);
        ASSERT_TRUE(fetch(socket, events, origin.url("/feed?x=1")));
        ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();

        if (row.throughProxy) {
            ASSERT_EQ(proxy.requests().size(), proxiedBefore + 1);
            // A proxy is asked for the whole address.
            EXPECT_EQ(proxy.requests().last().target, origin.url("/feed?x=1").toUtf8());
            EXPECT_EQ(events.page->content, "via proxy " + origin.url("/feed?x=1").toUtf8());
            EXPECT_EQ(origin.requests().size(), directBefore);
        } else {
            // Both counts are checked, since a request that went to the proxy first and then to
            // the origin would still bring the right page.
            EXPECT_EQ(proxy.requests().size(), proxiedBefore);
            ASSERT_EQ(origin.requests().size(), directBefore + 1);
            // Sent straight to the server, the request line carries just the path and query, not
            // the whole address that a proxy needs.
            EXPECT_EQ(origin.requests().last().target, "/feed?x=1");
            EXPECT_EQ(events.page->content, "hello");
        }
    }
}

TEST_F(HTTPSocketTest, AProxySwitchedOffBetweenRequestsOnOneSocketIsNoLongerUsed)
{
    // One socket makes all four requests, so a proxy kept from an earlier one would show. The
    // proxy's count runs 1, 1, 2, 2: it rises with the first and third request and stands still
    // for the second and fourth.
    HTTPSocketTVX socket;
    SocketEvents events(socket);

    useTheTestProxy(true);
    ASSERT_TRUE(fetch(socket, events, origin.url("/first")));
    ASSERT_EQ(proxy.requests().size(), 1);

    useTheTestProxy(false);
    ASSERT_TRUE(fetch(socket, events, origin.url("/second")));
    EXPECT_EQ(proxy.requests().size(), 1);
    ASSERT_EQ(origin.requests().size(), 1);
    EXPECT_EQ(origin.requests().last().target, "/second");
    ASSERT_TRUE(events.page.has_value());
    EXPECT_EQ(events.page->content, "hello");

    // Emptying the address has the same effect as switching the proxy off.
    useTheTestProxy(true);
    ASSERT_TRUE(fetch(socket, events, origin.url("/third")));
    EXPECT_EQ(proxy.requests().size(), 2);
    setProxyPreferences(true, "", QString::number(proxy.port()));
    ASSERT_TRUE(fetch(socket, events, origin.url("/fourth")));
    EXPECT_EQ(proxy.requests().size(), 2);
    EXPECT_EQ(origin.requests().last().target, "/fourth");
}

// A status means that the server did answer, so even 404 or 503 raises no Error and leaves
// LastErrorCode at 0. The owner has to look at the status to tell a good page from a refusal.
TEST_F(HTTPSocketTest, EveryAnswerWithAnHttpStatusArrivesAsAPage)
{
    // Qt reports an error of its own with each status from 400: each is still a page.
    for (const int status :
         {200, 400, 401, 402, 403, 404, 405, 406, 409, 410, 418, 451, 500, 501, 502, 503, 599}) {
        SCOPED_TRACE(status);
        const QByteArray body = "body of " + QByteArray::number(status);
        // Capturing by reference is enough here: the request ends within this turn of the loop,
        // while `status` and `body` still exist, and the next turn sets its own responder before
        // it fetches.
        origin.setResponder([&](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response{
                status, body, {{"X-Trace", "t" + QByteArray::number(status)}}, false};
        });
        HTTPSocketTVX socket;
        SocketEvents events(socket);
        ASSERT_TRUE(fetch(socket, events, origin.url("/status")));

        ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
        EXPECT_FALSE(events.error.has_value());
        EXPECT_EQ(events.page->url, origin.url("/status"));
        EXPECT_EQ(events.page->status, status);
        EXPECT_EQ(events.page->content, body);
        EXPECT_EQ(events.page->header("X-Trace"), "t" + QByteArray::number(status));
        EXPECT_EQ(socket.HTTPStatusCode(), status);
        EXPECT_EQ(socket.LastErrorCode(), 0);
        EXPECT_FALSE(socket.IsConnected());

        // Connected, the headers, the data as it comes, then the page.
        ASSERT_GE(events.log.size(), 4);
        EXPECT_EQ(events.log.first(), "Connected");
        EXPECT_EQ(events.log.at(1), QStringLiteral("HeadersReceived %1").arg(status));
        EXPECT_EQ(events.log.last(), QStringLiteral("PageReceived %1").arg(status));
        // The first two entries and the last are checked above, so the loop covers what lies
        // between. With the shortest log of four entries it looks at index 2 alone.
        for (qsizetype i = 2; i + 1 < events.log.size(); ++i)
            EXPECT_EQ(events.log.at(i), "ReceiveProgress");
        EXPECT_EQ(events.receivedData, body);
        EXPECT_EQ(events.receivedBytes, body.size());
        // The total is known from the start here and equals the body. For a compressed answer it
        // is 0 instead, as ACompressedPageArrivesInflatedAndWhole checks.
        EXPECT_EQ(events.totalBytes, body.size());
    }
}

// The fields as a form-reading server sees them: "+" is a blank there.
HTTPSocketTVX::FormFields decodeForm(const QByteArray& body)
{
    // The body is split at "&" and "=" before anything is decoded. The other way round, a value
    // such as "1+1=2 & more" would break into several fields once its encoded signs had become
    // plain ones.
    HTTPSocketTVX::FormFields fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        auto decode = [](QByteArray part) {
            // The plus signs are replaced before the percent codes are decoded. A real plus
            // arrives as %2B, so "1%2B1" becomes "1+1"; with the steps swapped it would end as "1
            // 1".
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        fields.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return fields;
}

TEST_F(HTTPSocketTest, APostSendsTheFormFieldsEncodedAndInOrder)
{
    // The values hold what a careless encoder spoils: a line break, "+", "=", "&", "%", letters
    // outside ASCII, base64 text and an empty value. Comparing the decoded list as a whole also
    // checks that the order is kept and that no field is lost or added.
    const HTTPSocketTVX::FormFields fields = {
        {"systemprofile", "Linux 6.1\nCPU: 4 cores"},
        {"message", "1+1=2 & more; 100% sure?"},
        {"name", QStringLiteral("Zo\u00eb M\u00fcller")},
        {"filedata", "QUJD+/=="},
        {"empty", ""},
    };
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    socket.SetRequestHeader("X-Client", "krax");
    socket.SetFormData(fields);
    socket.Post(origin.url("/support/autocrashreporter.php?method=post"));
    ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
    ASSERT_TRUE(events.page.has_value());

    ASSERT_EQ(origin.requests().size(), 1);
    const LoopbackHttpServer::Request& request = origin.requests().first();
    EXPECT_EQ(request.method, "POST");
    // The query in the address stays in the request line of a POST; it is not moved into the form.
    EXPECT_EQ(request.target, "/support/autocrashreporter.php?method=post");
    EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("X-Client"), "krax");
    EXPECT_EQ(decodeForm(request.body), fields) << request.body.toStdString();

    // Raw content replaces the form, with its own type.
    socket.SetPostContent("<ping/>", "text/xml");
    // The first POST's end must be forgotten, or the wait below would be over at once.
    events.clear();
    socket.Post(origin.url("/raw"));
    ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
    ASSERT_EQ(origin.requests().size(), 2);
    EXPECT_EQ(origin.requests().last().body, "<ping/>");
    EXPECT_EQ(origin.requests().last().header("Content-Type"), "text/xml");
}

TEST_F(HTTPSocketTest, ARequestWithoutAnHttpAnswerEndsInError)
{
    QTcpServer closedPort;
    // Port 0 lets the system pick a free port. Once the listener is closed again, nothing answers
    // on that number, so a connection to it is refused rather than left waiting.
    ASSERT_TRUE(closedPort.listen(QHostAddress::LocalHost, 0));
    const quint16 refusingPort = closedPort.serverPort();
    closedPort.close();

    using Codes = foundation::ErrorCodeHandler::SocketError;
    // OtherErrorBase is added to Qt's own error number: a refused connection is 1 there and gives
    // 1001, an unknown protocol is 301 and gives 1301. Neither has a message of its own, hence the
    // generic headline.
    const struct
    {
        QString url;
        qint32 code;
        QString headline;
    } rows[] = {
        // Names under ".invalid" never resolve, and fail without asking the network.
        {"http://nowhere.invalid/feed", Codes::NameResolutionError, "NameResolutionError (Code 103)"},
        {QStringLiteral("http://127.0.0.1:%1/").arg(refusingPort), Codes::OtherErrorBase + 1,
         "Unknown Socket Error"},
        // Only http and https are fetched: never a local file.
        {"file:///etc/hostname", Codes::OtherErrorBase + 301, "Unknown Socket Error"},
        {"no address at all", Codes::OtherErrorBase + 301, "Unknown Socket Error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url.toStdString());
        HTTPSocketTVX socket;
        SocketEvents events(socket);
        ASSERT_TRUE(fetch(socket, events, row.url));
        // The log is compared whole: the Error is the one event raised, without even a Connected
        // before it. With no HTTP answer the status stays 0, which tells this ending from a page
        // with an error status.
        EXPECT_EQ(events.log, QStringList{QStringLiteral("Error %1").arg(row.code)});
        EXPECT_EQ(socket.LastErrorCode(), row.code);
        EXPECT_EQ(socket.HTTPStatusCode(), 0);
        EXPECT_FALSE(socket.IsConnected());
        EXPECT_TRUE(
            foundation::ErrorCodeHandler::GetSocketErrorMsg(row.code).startsWith(row.headline + "\n\n"));
    }
}

TEST_F(HTTPSocketTest, NothingReachesTheOwnerAfterCloseTVX)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        // "/slow" is held back by the server, which keeps its request pending for as long as the
        // test needs; other paths are answered at once.
        return LoopbackHttpServer::Response{200, "late", {}, request.target == "/slow"};
    });
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    socket.Get(origin.url("/slow"));
    // Waits until the request has reached the server and Connected has been raised, so that the
    // close strikes in the middle of a request and not before it has begun.
    ASSERT_TRUE(
        pumpUntil([&] { return origin.requests().size() == 1 && events.log == QStringList{"Connected"}; }));
    EXPECT_TRUE(socket.IsConnected());

    events.clear();
    socket.CloseTVX();
    EXPECT_FALSE(socket.IsConnected());
    // The connection itself is shut, so the answer has nowhere to go.
    ASSERT_TRUE(pumpUntil([&] { return origin.openConnections() == 0; }));
    origin.releaseHeld();

    // A request made afterwards still goes out and is answered, but raises nothing.
    socket.Get(origin.url("/after"));
    // The recorder stays silent after CloseTVX, so ended() would never turn true. The server's
    // count together with IsConnected shows the end instead; IsConnected alone could not show that
    // the request had gone out.
    ASSERT_TRUE(pumpUntil([&] { return origin.requests().size() == 2 && !socket.IsConnected(); }));
    EXPECT_EQ(socket.HTTPStatusCode(), 200);

    // Failures are silenced too.
    socket.Get("http://nowhere.invalid/");
    // The page just received left the error code at 0, so a value other than 0 can only come from
    // this request.
    ASSERT_TRUE(pumpUntil([&] { return socket.LastErrorCode() != 0; }));

    EXPECT_TRUE(events.log.isEmpty()) << events.log.join(", ").toStdString();
}

TEST_F(HTTPSocketTest, CloseTVXInsideAHandlerStopsTheRestOfTheEvents)
{
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    // The recorder was connected to the socket first, and Qt calls slots in the order of their
    // connection. HeadersReceived is therefore already in the log when this handler closes the
    // socket.
    QObject::connect(&socket, &HTTPSocketTVX::HeadersReceived, &socket, [&socket] { socket.CloseTVX(); });
    socket.Get(origin.url("/page"));
    ASSERT_TRUE(pumpUntil([&] { return !socket.IsConnected(); }));
    // A later request on another socket to the same server proves the loop has moved on.
    HTTPSocketTVX witness;
    SocketEvents witnessEvents(witness);
    ASSERT_TRUE(fetch(witness, witnessEvents, origin.url("/witness")));

    // A full request would go on with ReceiveProgress and PageReceived. Neither may follow once a
    // handler has closed the socket, even though the rest of the answer may already have come in.
    EXPECT_EQ(events.log, QStringList({"Connected", "HeadersReceived 200"}));
}

TEST_F(HTTPSocketTest, DestroyingASocketShutsItsPendingRequest)
{
    origin.setResponder([](const LoopbackHttpServer::Request&) {
        // The answer is held back, so the server has no reason to end the connection itself. When
        // the count of open connections falls to 0, the client has shut it.
        return LoopbackHttpServer::Response{200, "", {}, true};
    });
    // Held by pointer so that the test can destroy the socket at a chosen moment, with its request
    // pending, and still watch the server afterwards.
    auto socket = std::make_unique<HTTPSocketTVX>();
    socket->Get(origin.url("/slow"));
    ASSERT_TRUE(pumpUntil([&] { return origin.requests().size() == 1; }));
    socket.reset();
    EXPECT_TRUE(pumpUntil([&] { return origin.openConnections() == 0; }));
}

TEST_F(HTTPSocketTest, ANewRequestAbandonsTheOneStillRunning)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        // The body repeats the path, so the content of the page shows which of the two requests it
        // belongs to.
        return LoopbackHttpServer::Response{200, request.target, {}, request.target == "/slow"};
    });
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    socket.Get(origin.url("/slow"));
    // The first request must have reached the server before the second starts; otherwise there
    // might be nothing running to abandon.
    ASSERT_TRUE(pumpUntil([&] { return origin.requests().size() == 1; }));
    socket.Get(origin.url("/quick"));
    ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
    origin.releaseHeld();

    ASSERT_TRUE(events.page.has_value());
    EXPECT_EQ(events.page->content, "/quick");
    // Two requests were started, yet one page is reported: the abandoned one ends without a page
    // of its own.
    EXPECT_EQ(events.log.filter("PageReceived").size(), 1);
}

// Answers a server's request for credentials, as no class of the program does.
class SocketWithCredentials : public HTTPSocketTVX
{
public:
    // Counts the challenges passed on, so that the test can see that credentials offered once are
    // not asked for again.
    int asked = 0;

protected:
    // The two strings are filled in for the caller, and returning true says that they are to be
    // sent.
    bool Event_AuthenticationRequired(const Headers&, QString& name, QString& password) override
    {
        ++asked;
        name = "ann";
        password = "secret";
        return true;
    }
};

TEST_F(HTTPSocketTest, CredentialsAreSentOnlyWhenASubclassOffersThem)
{
    // Accepts exactly one header value, the word "Basic" and the base64 form of "ann:secret". A
    // request without it gets 401 with a WWW-Authenticate header, the challenge that sets off the
    // question for credentials.
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        if (request.header("Authorization") == "Basic " + QByteArray("ann:secret").toBase64())
            return LoopbackHttpServer::Response{200, "welcome", {}, false};
        return LoopbackHttpServer::Response{
            401, "who are you", {{"WWW-Authenticate", "Basic realm=\"x\""}}, false};
    });

    HTTPSocketTVX plain;
    SocketEvents plainEvents(plain);
    ASSERT_TRUE(fetch(plain, plainEvents, origin.url("/private")));
    ASSERT_TRUE(plainEvents.page.has_value());
    // With nobody to answer the challenge, the 401 itself becomes the page, together with its
    // body, and no Error is raised.
    EXPECT_EQ(plainEvents.page->status, 401);
    EXPECT_EQ(plainEvents.page->content, "who are you");

    SocketWithCredentials answering;
    SocketEvents answeringEvents(answering);
    ASSERT_TRUE(fetch(answering, answeringEvents, origin.url("/private")));
    ASSERT_TRUE(answeringEvents.page.has_value());
    EXPECT_EQ(answeringEvents.page->status, 200);
    EXPECT_EQ(answeringEvents.page->content, "welcome");
    EXPECT_EQ(answering.asked, 1);
}

TEST_F(HTTPSocketTest, AnOwnerAnswersTheRequestForCredentialsThroughTheSignal)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        if (request.header("Authorization") == "Basic " + QByteArray("ann:secret").toBase64())
            return LoopbackHttpServer::Response{200, "welcome", {}, false};
        return LoopbackHttpServer::Response{
            401, "who are you", {{"WWW-Authenticate", "Basic realm=\"x\""}}, false};
    });
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    // The handler replies through its reference arguments, so it has to run before the signal's
    // emission returns. Sender and receiver live in the same thread, which makes this a direct
    // connection; a queued one could not hand anything back.
    QObject::connect(&socket, &HTTPSocketTVX::AuthenticationRequired, &socket,
                     [](const HTTPSocketTVX::Headers&, QString& name, QString& password, bool& answer) {
                         name = "ann";
                         password = "secret";
                         answer = true;
                     });
    ASSERT_TRUE(fetch(socket, events, origin.url("/private")));
    ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
    EXPECT_EQ(events.page->status, 200);
    EXPECT_EQ(events.page->content, "welcome");

    // A handler that fills in the fields but does not answer true sends nothing.
    HTTPSocketTVX declining;
    SocketEvents decliningEvents(declining);
    int asked = 0;
    QObject::connect(&declining, &HTTPSocketTVX::AuthenticationRequired, &declining,
                     [&](const HTTPSocketTVX::Headers&, QString& name, QString& password, bool&) {
                         ++asked;
                         name = "ann";
                         password = "secret";
                     });
    ASSERT_TRUE(fetch(declining, decliningEvents, origin.url("/private")));
    ASSERT_TRUE(decliningEvents.page.has_value());
    EXPECT_EQ(decliningEvents.page->status, 401);
    // The question comes once and is not repeated after being declined, so a handler that does not
    // answer cannot keep the request going round.
    EXPECT_EQ(asked, 1);
}

TEST_F(HTTPSocketTest, AnOwnerSeesTheUploadProgressOfAPost)
{
    const QByteArray content(200 * 1024, 'x');
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    QList<std::pair<qint32, qint32>> progress;
    // The second number is what is still to be sent, not the total. Both arrive as 32-bit values.
    QObject::connect(&socket, &HTTPSocketTVX::SendProgress, &socket, [&](qint32 sent, qint32 left, bool&) {
        progress.append({sent, left});
    });
    socket.SetPostContent(content, "application/octet-stream");
    socket.Post(origin.url("/upload"));
    ASSERT_TRUE(pumpUntil([&] { return events.ended(); }));
    ASSERT_TRUE(events.page.has_value());
    ASSERT_FALSE(progress.isEmpty());
    // The last report must say that the upload is complete: with 200 * 1024 bytes of content that
    // is 204800 sent and 0 left.
    EXPECT_EQ(progress.last(), std::make_pair(qint32(content.size()), qint32(0)));
    // Sent and left add up to 204800 in each report, so an owner can work out the total from
    // whichever one it receives.
    for (const auto& [sent, left] : progress)
        EXPECT_EQ(sent + left, content.size());

    // Closed, the socket tells its owner nothing more.
    progress.clear();
    socket.CloseTVX();
    socket.Post(origin.url("/upload"));
    ASSERT_TRUE(pumpUntil([&] { return origin.requests().size() == 2 && !socket.IsConnected(); }));
    EXPECT_TRUE(progress.isEmpty());
}

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker text instead of an empty array, so that a
    // missing file cannot pass for an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // Short-circuits when the file does not open, so nothing is written to a closed file. The data
    // is flushed when `file` goes out of scope, which is before the caller reads the file again.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    // "." and ".." are left out, so a folder with nothing in it gives an empty list and the tests
    // can compare whole lists of names.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

using Ending = LoopbackHttpServer::Ending;

// An answer sent byte for byte, after which the server ends the connection as `ending` says.
LoopbackHttpServer::Response rawAnswer(const QByteArray& raw, Ending ending)
{
    // What the client sees is `raw`, status line included. The 200 here does not show: a raw
    // answer that begins with 302 arrives with the status 302.
    return LoopbackHttpServer::Response{200, {}, {}, false, raw, ending};
}

// States 100 bytes but carries the 10 of "first part", so the client can tell that 90 are missing.
const QByteArray kStatedLength = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst part";
// The chunk size "a" is hexadecimal for the 10 bytes of "first part". The closing chunk of size 0
// is left off, so the body counts as unfinished until a test appends "0\r\n\r\n".
const QByteArray kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\nfirst part\r\n";

// One way for an answer to break off, shared by the tests for pages and for downloads so that both
// are held to the same cases.
struct CutShortCase
{
    const char* what;
    QByteArray raw;
    Ending ending;
    // The server resets the connection once the client has the part sent.
    bool resetOnData = false;
};

// The reset case uses KeepOpen because the server must leave the connection alone after writing;
// resetOriginOnData breaks it when the socket reports its first data. The 404 case shows that an
// error status does not turn half a body into a page.
const CutShortCase kCutShort[] = {
    {"closed before the stated length", kStatedLength, Ending::Close},
    {"reset before the stated length", kStatedLength, Ending::KeepOpen, true},
    {"an error page closed before its length",
     "HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\nfirst part", Ending::Close},
};

} // namespace

TEST_F(HTTPSocketTest, ABodyCutShortIsALostConnectionNotAPage)
{
    using foundation::ErrorCodeHandler::LostConnection;
    for (const CutShortCase& c : kCutShort) {
        SCOPED_TRACE(c.what);
        // Each case runs twice on the same socket: first driven by events, then through the
        // synchronous form, which has to answer an empty text and raise the same Error.
        expectErrorNotPage(
            rawAnswer(c.raw, c.ending), "/cut", LostConnection,
            [&](HTTPSocketTVX& socket, SocketEvents& events) {
                EXPECT_EQ(socket.LastErrorCode(), LostConnection);

                // Forgets the first Error, so that the one found below can only come from the
                // synchronous request.
                events.clear();
                EXPECT_TRUE(socket.Get(origin.url("/cut"), kHangLimitSeconds).isEmpty());
                EXPECT_EQ(socket.LastErrorCode(), LostConnection);
                EXPECT_EQ(events.error, LostConnection);
            },
            c.resetOnData);
    }

    // Whole bodies, however they end, are pages.
    const struct
    {
        const char* what;
        QByteArray raw;
    } whole[] = {
        {"stated length, then closed", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nfirst part"},
        {"chunked with its last chunk, then closed", kChunked + "0\r\n\r\n"},
        {"no stated length: the close ends the body",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nfirst part"},
    };
    // In the third case HTTP itself lets the close mark the end of the body. With neither a length
    // nor chunks there is nothing to show that bytes are missing, so such an answer has to be
    // taken as whole.
    for (const auto& w : whole) {
        SCOPED_TRACE(w.what);
        origin.setResponder(
            [&w](const LoopbackHttpServer::Request&) { return rawAnswer(w.raw, Ending::Close); });
        HTTPSocketTVX socket;
        SocketEvents events(socket);
        ASSERT_TRUE(fetch(socket, events, origin.url("/whole")));
        ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
        EXPECT_EQ(events.page->content, "first part");
        EXPECT_EQ(socket.LastErrorCode(), 0);
    }
}

TEST_F(HTTPSocketTest, ADownloadCutShortLeavesTheOldFileAndRaisesAnError)
{
    // A folder of its own lets the test list every entry and notice a temporary file that was left
    // behind.
    const QString folder = homePath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/download.xml";
    const QByteArray old = "the older content, which must survive";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        // These rights make mode 0640, which is checked again after the file has been replaced. A
        // file created anew under the common umask of 022 would have 0644, so lost permissions
        // would show.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    for (const CutShortCase& c : kCutShort) {
        SCOPED_TRACE(c.what);
        origin.setResponder([&c](const LoopbackHttpServer::Request&) { return rawAnswer(c.raw, c.ending); });
        HTTPSocketTVX socket;
        SocketEvents events(socket);
        if (c.resetOnData)
            resetOriginOnData(socket);
        socket.Get(origin.url("/cut"), krax::platform::FolderItem(target));
        ASSERT_TRUE(pumpUntil([&events] { return events.ended(); }));
        EXPECT_TRUE(events.log.filter("DownloadComplete").isEmpty()) << events.log.join(", ").toStdString();
        EXPECT_EQ(events.error, foundation::ErrorCodeHandler::LostConnection);
        EXPECT_EQ(contentsOf(target), old);
        EXPECT_EQ(entriesOf(folder), QStringList{"download.xml"}) << "no temporary file is left behind";

        // The synchronous form answers false for the same failure, and the old content has to
        // survive this second attempt too.
        EXPECT_FALSE(socket.Get(origin.url("/cut"), krax::platform::FolderItem(target), kHangLimitSeconds));
        EXPECT_EQ(contentsOf(target), old);
        EXPECT_EQ(entriesOf(folder), QStringList{"download.xml"});
    }

    // A whole body replaces the file, which keeps its permissions.
    origin.setResponder([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response{200, "the new content", {}, false};
    });
    HTTPSocketTVX socket;
    EXPECT_TRUE(socket.Get(origin.url("/whole"), krax::platform::FolderItem(target), kHangLimitSeconds));
    EXPECT_EQ(contentsOf(target), "the new content");
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask 07777 keeps the permission bits with the set-id and sticky bits and drops the file
    // type, which stat reports in the same field.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(folder), QStringList{"download.xml"});

    // A new file gets the permissions any new file gets.
    const QString fresh = folder + "/fresh.xml";
    EXPECT_TRUE(socket.Get(origin.url("/whole"), krax::platform::FolderItem(fresh), kHangLimitSeconds));
    // Opening a file for writing creates it with the rights that the umask allows at this moment.
    // Comparing with this neighbour makes the check hold under whatever umask the tests run with.
    QFile reference(folder + "/reference");
    ASSERT_TRUE(reference.open(QIODevice::WriteOnly));
    EXPECT_EQ(QFile::permissions(fresh), reference.permissions());
}

TEST_F(HTTPSocketTest, ABodyThatStallsEndsInATimeOutNotAPartialPage)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        // KeepOpen leaves the connection standing after the first part. Neither a close nor a
        // reset ends the wait, so the request ends by the clock or not at all.
        return rawAnswer(request.target == "/stall-chunked" ? kChunked : kStatedLength, Ending::KeepOpen);
    });
    using foundation::ErrorCodeHandler::TimedOut;

    // The transfer's own time-out, waited for or not. The first part must
    // come within it, as it counts from the start: written at once over the
    // loopback, it comes in a second on a loaded machine too.
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    // Counted in milliseconds, whereas the synchronous forms take their limit in seconds. The
    // setting stays with the socket for all its later requests in this test.
    socket.SetTransferTimeout(1000);
    for (const QString path : {"/stall", "/stall-chunked"}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(fetch(socket, events, origin.url(path)));
        EXPECT_EQ(events.receivedData, "first part") << "the part that came was reported on its way";
        EXPECT_TRUE(events.log.filter("PageReceived").isEmpty()) << events.log.join(", ").toStdString();
        EXPECT_EQ(events.error, TimedOut);
    }

    events.clear();
    // The limit given here is 60 seconds and the socket's own time-out is 1 second, so it is the
    // latter that must end the request.
    EXPECT_TRUE(socket.Get(origin.url("/stall"), kHangLimitSeconds).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), TimedOut);
    EXPECT_EQ(events.error, TimedOut);

    // The time-out of a synchronous form.
    HTTPSocketTVX waiting;
    SocketEvents waitingEvents(waiting);
    // No transfer time-out was set on this second socket, so the limit of 1 second passed to Get
    // has to end the wait.
    EXPECT_TRUE(waiting.Get(origin.url("/stall"), 1).isEmpty());
    EXPECT_EQ(waiting.LastErrorCode(), TimedOut);
    EXPECT_TRUE(waitingEvents.log.filter("PageReceived").isEmpty());

    // A stalled download writes beside its file, and then leaves the file alone.
    const QString folder = homePath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/download.xml";
    ASSERT_TRUE(writeFile(target, "old"));
    events.clear();
    socket.Get(origin.url("/stall"), krax::platform::FolderItem(target));
    // Waits for the first data rather than for the end, so that the folder is looked at while the
    // download is still running.
    ASSERT_TRUE(pumpUntil([&] { return !events.receivedData.isEmpty(); }));
    const QStringList during = entriesOf(folder);
    // The two entries are the old file under its own name and one temporary file for the new body.
    // The target is not touched before the body is complete.
    ASSERT_EQ(during.size(), 2) << during.join(", ").toStdString();
    EXPECT_TRUE(during.filter(QRegularExpression("^TVXTemp-[a-z0-9]{20}$")).size() == 1)
        << during.join(", ").toStdString();
    ASSERT_TRUE(pumpUntil([&events] { return events.ended(); }));
    EXPECT_EQ(events.error, TimedOut);
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(entriesOf(folder), QStringList{"download.xml"});
    EXPECT_FALSE(waiting.Get(origin.url("/stall"), krax::platform::FolderItem(target), 1));
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(entriesOf(folder), QStringList{"download.xml"});
}

TEST_F(HTTPSocketTest, ARequestIntoAFileWritesTheBodyThereAndRaisesDownloadComplete)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        // The body names the path, so the file's content shows which request wrote it.
        return LoopbackHttpServer::Response{
            request.target == "/gone" ? 404 : 200, "body of " + request.target, {}, false};
    });
    const QString target = homePath() + "/download.xml";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // This text is longer than the 13 bytes of "body of /feed". Were the file overwritten in
        // place without being cut, the tail of the old text would remain and the comparison would
        // fail.
        old.write("an older and much longer content that must not survive");
    }
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    for (const QByteArray path : {"/feed", "/gone"}) {
        SCOPED_TRACE(path.toStdString());
        events.clear();
        socket.Get(origin.url(QString::fromUtf8(path)), krax::platform::FolderItem(target));
        ASSERT_TRUE(pumpUntil([&events] { return events.ended(); }));
        // A 404 finishes a download just as a 200 does, and its body replaces the file.
        // DownloadComplete therefore does not mean success: the owner has to look at the status it
        // carries.
        const qint32 status = path == "/gone" ? 404 : 200;
        ASSERT_FALSE(events.log.isEmpty());
        EXPECT_EQ(events.log.last(), QStringLiteral("DownloadComplete %1").arg(status));
        EXPECT_TRUE(events.log.filter("PageReceived").isEmpty());
        EXPECT_EQ(events.page->url, origin.url(QString::fromUtf8(path)));
        EXPECT_EQ(events.downloadedTo, target);
        EXPECT_EQ(contentsOf(target), "body of " + path);
    }

    // A posted form can be received into a file too.
    events.clear();
    socket.SetFormData({{"a", "b"}});
    socket.Post(origin.url("/posted"), krax::platform::FolderItem(target));
    ASSERT_TRUE(pumpUntil([&events] { return events.ended(); }));
    EXPECT_EQ(events.log.last(), "DownloadComplete 200");
    EXPECT_EQ(origin.requests().last().body, "a=b");
    EXPECT_EQ(contentsOf(target), "body of /posted");

    // A file that cannot be written is an error, not a finished download.
    events.clear();
    // The folder in this path does not exist, so the body has nowhere to go although the server
    // answers. The failure gets a code of its own, apart from those for network errors.
    socket.Get(origin.url("/feed"), krax::platform::FolderItem(homePath() + "/missing folder/download.xml"));
    ASSERT_TRUE(pumpUntil([&events] { return events.ended(); }));
    EXPECT_EQ(events.error, foundation::ErrorCodeHandler::DownloadFileError);
    EXPECT_TRUE(events.log.filter("DownloadComplete").isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), foundation::ErrorCodeHandler::DownloadFileError);
}

TEST_F(HTTPSocketTest, TheSynchronousFormsAnswerTheOutcomeAndStillRaiseTheEvents)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        const int status = request.target == "/missing" ? 404 : 200;
        // Repeats the method, the path and the body. A GET has no body, which leaves the blank at
        // the end of "GET /page ".
        return LoopbackHttpServer::Response{
            status, request.method + " " + request.target + " " + request.body, {}, false};
    });
    HTTPSocketTVX socket;
    SocketEvents events(socket);

    EXPECT_EQ(socket.Get(origin.url("/page"), kHangLimitSeconds).bytes(), "GET /page ");
    // The synchronous form raises the same events as the other one, so an owner that listens hears
    // of a request that it also waits for.
    EXPECT_EQ(events.log.first(), "Connected");
    EXPECT_EQ(events.log.last(), "PageReceived 200");
    EXPECT_FALSE(socket.IsConnected());

    events.clear();
    // A limit of 0 does not mean an immediate time-out: the request is still served in full.
    EXPECT_EQ(socket.Get(origin.url("/missing"), 0).bytes(), "GET /missing ") << "every status is a page";
    EXPECT_EQ(events.log.last(), "PageReceived 404");

    socket.SetPostContent("x=1", "application/x-www-form-urlencoded");
    EXPECT_EQ(socket.Post(origin.url("/post"), kHangLimitSeconds).bytes(), "POST /post x=1");

    const QString target = homePath() + "/sync.txt";
    EXPECT_TRUE(socket.Get(origin.url("/file"), krax::platform::FolderItem(target), kHangLimitSeconds));
    EXPECT_EQ(contentsOf(target), "GET /file ");
    // The content set for the first POST is still in the socket, so "x=1" is sent again without
    // being set anew.
    EXPECT_TRUE(socket.Post(origin.url("/file"), krax::platform::FolderItem(target), kHangLimitSeconds));
    EXPECT_EQ(contentsOf(target), "POST /file x=1");

    // No answer at all: empty text, false, and the error's code.
    events.clear();
    EXPECT_TRUE(socket.Get("http://nowhere.invalid/", kHangLimitSeconds).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), foundation::ErrorCodeHandler::NameResolutionError);
    EXPECT_EQ(events.log, QStringList{"Error 103"});
    EXPECT_FALSE(
        socket.Get("http://nowhere.invalid/", krax::platform::FolderItem(target), kHangLimitSeconds));
    // This server does answer, but the file's folder is missing. False covers both kinds of
    // failure, and LastErrorCode tells them apart.
    EXPECT_FALSE(socket.Get(origin.url("/file"), krax::platform::FolderItem(homePath() + "/no/such/file"),
                            kHangLimitSeconds));
    EXPECT_EQ(contentsOf(target), "POST /file x=1") << "a failed request leaves the file alone";
}

TEST_F(HTTPSocketTest, ASynchronousRequestThatRunsOutOfTimeIsAbandoned)
{
    origin.setResponder([](const LoopbackHttpServer::Request& request) {
        // The path is part of the text, so a late answer to "/slow" could not be mistaken for the
        // one to "/next".
        return LoopbackHttpServer::Response{200, "late " + request.target, {}, request.target == "/slow"};
    });
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    // The server holds this answer back, so the limit of 1 second has to end the wait.
    EXPECT_TRUE(socket.Get(origin.url("/slow"), 1).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), foundation::ErrorCodeHandler::TimedOut);
    EXPECT_FALSE(socket.IsConnected());
    // Nothing past the request's start was raised. Whether it had gone out
    // when the second ran out is the machine's affair, not the socket's.
    EXPECT_THAT(events.log, testing::AnyOf(testing::IsEmpty(), testing::ElementsAre("Connected")));

    // The late answer of the abandoned request raises nothing; the next request is served.
    origin.releaseHeld();
    EXPECT_EQ(socket.Get(origin.url("/next"), kHangLimitSeconds).bytes(), "late /next");
    // The single page is the one for "/next". The log has not been cleared since the start, so a
    // page from the abandoned request would count here as well.
    EXPECT_EQ(events.log.filter("PageReceived").size(), 1);
}

TEST_F(HTTPSocketTest, AfterCloseTVXTheSynchronousFormsStillAnswerButRaiseNothing)
{
    useTheTestProxy(true);
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    socket.CloseTVX();
    // The result comes back as the return value, which CloseTVX does not silence. The text also
    // proves that a closed socket still follows the proxy preferences.
    EXPECT_EQ(socket.Get(origin.url("/after"), kHangLimitSeconds).bytes(),
              "via proxy " + origin.url("/after").toUtf8())
        << "sent through the proxy";
    EXPECT_TRUE(events.log.isEmpty()) << events.log.join(", ").toStdString();
}

TEST_F(HTTPSocketTest, ASocketDeletedByAHandlerEndsItsSynchronousRequest)
{
    // A plain pointer, because the handler below destroys the socket itself; an owning pointer
    // would delete it a second time.
    auto* socket = new HTTPSocketTVX;
    QObject::connect(socket, &HTTPSocketTVX::HeadersReceived, socket, [socket] { delete socket; });
    const QPointer<HTTPSocketTVX> watch(socket);
    // The handler deletes the socket while this call is still running inside it. Get must notice
    // that and return an empty text without touching the object again.
    EXPECT_TRUE(socket->Get(origin.url("/page"), kHangLimitSeconds).isEmpty());
    EXPECT_TRUE(watch.isNull());
}

TEST_F(HTTPSocketTest, ARequestThatGetsNoAnswerEndsInAnErrorAfterTheSilenceLimit)
{
    // The answer is held back for good: unlike the stalled body, not even a status line comes, so
    // there is no progress at all to report.
    origin.setResponder([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response{200, "never sent", {}, true};
    });
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    socket.SetTransferTimeout(200);
    socket.Post(origin.url("/support/autocrashreporter.php?method=post"));
    ASSERT_TRUE(pumpUntil([&events] { return events.ended(); }));
    EXPECT_EQ(origin.requests().size(), 1);
    // 1004 is TimedOut. The last entry is compared and not the whole log, because a Connected may
    // come before the Error.
    EXPECT_EQ(events.log.last(), "Error 1004");
    EXPECT_EQ(socket.LastErrorCode(), foundation::ErrorCodeHandler::TimedOut);
    EXPECT_FALSE(socket.IsConnected());
}

TEST_F(HTTPSocketTest, AnAnswerPastTheBodyBoundEndsTheMomentItPassesIt)
{
    using foundation::ErrorCodeHandler::AnswerTooLargeError;
    constexpr qint64 kBound = 1024 * 1024;
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    // The bound stays with the socket and applies to everything it fetches below: the oversized
    // answers, the synchronous form, the two edge sizes and the download.
    socket.SetMaximumBodySize(kBound);
    for (const OversizedAnswer& answer : oversizedAnswers()) {
        SCOPED_TRACE(answer.what);
        origin.setResponder([answer](const LoopbackHttpServer::Request&) { return answer.response; });
        ASSERT_TRUE(fetch(socket, events, origin.url("/large")));
        EXPECT_EQ(events.error, AnswerTooLargeError) << events.log.join(", ").toStdString();
        EXPECT_EQ(socket.LastErrorCode(), AnswerTooLargeError);
        // The status is known although the request failed, since the headers had been read before
        // the body was refused. A status of 200 is thus no proof of a page; the error code must be
        // looked at as well.
        EXPECT_EQ(socket.HTTPStatusCode(), 200);
        EXPECT_TRUE(events.log.filter("PageReceived").isEmpty());
        EXPECT_FALSE(socket.IsConnected());
        // Nothing past the bound was taken: a stated length is refused
        // before the body, any other body where it passes the bound.
        EXPECT_LE(events.receivedBytes, answer.statedLength ? 0 : kBound);
        // The connection was closed: the server stopped long before its
        // own limit for a client that keeps reading.
        ASSERT_TRUE(pumpUntil([this] { return !origin.streaming(); }));
        EXPECT_LT(origin.streamedBytes(), answer.response.stream->giveUpAfter);
    }

    // The synchronous form answers no page.
    EXPECT_TRUE(socket.Get(origin.url("/large"), kHangLimitSeconds).isEmpty());
    EXPECT_EQ(socket.LastErrorCode(), AnswerTooLargeError);

    // A body of exactly the bound is a page; a byte more is not.
    for (const qint64 size : {kBound, kBound + 1}) {
        // 1048576 bytes, the bound itself, must arrive as a page, while 1048577 must end in an
        // Error. This catches a comparison that is off by one in either direction.
        SCOPED_TRACE(size);
        origin.setResponder([size](const LoopbackHttpServer::Request&) {
            return LoopbackHttpServer::Response{200, QByteArray(size, 'b'), {}, false};
        });
        ASSERT_TRUE(fetch(socket, events, origin.url("/edge")));
        EXPECT_EQ(events.page.has_value(), size == kBound) << events.log.join(", ").toStdString();
        EXPECT_EQ(events.error.has_value(), size > kBound);
        if (events.page) {
            EXPECT_EQ(events.page->content.size(), kBound);
        }
    }

    // A download past the bound leaves the file as it was.
    const QString folder = homePath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/download.xml";
    origin.setResponder([](const LoopbackHttpServer::Request&) {
        return streamedAnswer("Connection: close\r\n", qint64(600) * 1000 * 1000);
    });
    EXPECT_FALSE(socket.Get(origin.url("/large"), krax::platform::FolderItem(target), kHangLimitSeconds));
    EXPECT_EQ(socket.LastErrorCode(), AnswerTooLargeError);
    // No file existed beforehand, so an empty folder shows both that the target was not created
    // and that the temporary file is gone.
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST_F(HTTPSocketTest, ARequestEndsAtItsDeadlineHoweverSteadilyBytesArrive)
{
    using foundation::ErrorCodeHandler::TimedOut;
    HTTPSocketTVX socket;
    SocketEvents events(socket);
    // In milliseconds, over the whole request. The dripping body sends something at short
    // intervals, so a limit on silence would keep starting afresh; it takes a limit on the total
    // time to end such an answer.
    socket.SetRequestDeadline(600);
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
    } rows[] = {
        {"a body that drips", drippingAnswer(std::chrono::milliseconds(100))},
        {"no answer at all", LoopbackHttpServer::Response{200, "never sent", {}, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        origin.setResponder([&row](const LoopbackHttpServer::Request&) { return row.response; });
        // The same socket serves both rows, so the second one also shows that the deadline is
        // counted anew for each request and not from the first.
        ASSERT_TRUE(fetch(socket, events, origin.url("/slow")));
        EXPECT_EQ(events.error, TimedOut) << events.log.join(", ").toStdString();
        EXPECT_EQ(socket.LastErrorCode(), TimedOut);
        EXPECT_TRUE(events.log.filter("PageReceived").isEmpty());
        EXPECT_FALSE(socket.IsConnected());
    }

    // Each request has a deadline of its own: the next one is served (under
    // one that only guards against a hang).
    socket.SetRequestDeadline(kHangLimitSeconds * 1000);
    origin.setResponder([](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Response{200, "on time", {}, false};
    });
    ASSERT_TRUE(fetch(socket, events, origin.url("/quick")));
    ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
    EXPECT_EQ(events.page->content, "on time");

    // A download that runs out of time leaves no file behind.
    socket.SetRequestDeadline(600);
    const QString folder = homePath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    origin.setResponder(
        [](const LoopbackHttpServer::Request&) { return drippingAnswer(std::chrono::milliseconds(100)); });
    // The limit of 60 seconds is far beyond the deadline of 600 milliseconds, so the TimedOut
    // found below has to come from the deadline.
    EXPECT_FALSE(socket.Get(origin.url("/slow"), krax::platform::FolderItem(folder + "/download.xml"),
                            kHangLimitSeconds));
    EXPECT_EQ(socket.LastErrorCode(), TimedOut);
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST_F(HTTPSocketTest, ARefusedRedirectArrivesAsThePageThatAskedForIt)
{
    // The responder answers each path alike, so following this redirect brings the same redirect
    // again, until the client's limit on redirects stops it.
    const QByteArray toItself = "Location: " + origin.url("/again").toUtf8() + "\r\n";
    const struct
    {
        const char* what;
        QByteArray head;
        qint32 status;
    } rows[] = {
        {"one redirect too many", "HTTP/1.1 302 Found\r\n" + toItself, 302},
        {"to a local file", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n", 302},
        {"to nowhere", "HTTP/1.1 301 Moved Permanently\r\n", 301},
    };
    // In each row the client gives up on the redirect: it leads round in a circle, points to
    // something other than http or https, or names no target, as the Location header is absent.
    // The server did answer, so the owner gets that 301 or 302 as a page and not an Error.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        origin.setResponder([&row](const LoopbackHttpServer::Request&) {
            // The stated length of 5 matches "moved", so the answer is whole and cannot be taken
            // for one cut short.
            return rawAnswer(row.head + "Content-Length: 5\r\n\r\nmoved", Ending::KeepOpen);
        });
        HTTPSocketTVX socket;
        SocketEvents events(socket);
        ASSERT_TRUE(fetch(socket, events, origin.url("/start")));
        ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
        EXPECT_EQ(events.page->status, row.status);
        EXPECT_TRUE(events.page->content.isEmpty()) << "Qt keeps the body of a redirect to itself";
        EXPECT_EQ(socket.LastErrorCode(), 0);
    }
}

namespace {

using Coding = CompressedBody::Coding;

} // namespace

TEST_F(HTTPSocketTest, ACompressedAnswerThatWouldInflateFarPastItsSizeIsAnErrorNotAPage)
{
    using foundation::ErrorCodeHandler::AnswerTooLargeError;
    using foundation::ErrorCodeHandler::UnknownContentError;
    using testing::AnyOf;
    using testing::Eq;
    // Zeros squeeze so well that a gibibyte of them comes in under 7 MB, far
    // past any ratio an honest compressed body has.
    constexpr qint64 kGibibyte = qint64(1) << 30;
    // Large enough for a feed, yet a 1024th part of what the compressed zeros would inflate to.
    constexpr qint64 kFeedBound = 1024 * 1024;
    for (const Coding coding : CompressedBody::kCodings) {
        // Made once for each coding, outside the loops over status and bound, since squeezing a
        // gibibyte takes time.
        const QByteArray bomb = CompressedBody::ofZeros(coding, kGibibyte);
        // 402 is one of the statuses whose own error has the same code as refused content.
        for (const int status : {200, 404, 402}) {
            origin.setResponder(
                [&](const LoopbackHttpServer::Request&) { return compressedAnswer(status, coding, bomb); });
            // 0 sets no bound on the body, so the refusal has to come from the check on inflating.
            // With a bound of 1 MiB either check may strike first, and both outcomes are accepted.
            for (const qint64 bound : {qint64(0), kFeedBound}) {
                SCOPED_TRACE(testing::Message() << CompressedBody::description(coding) << ", status "
                                                << status << ", body bound " << bound);
                HTTPSocketTVX socket;
                SocketEvents events(socket);
                socket.SetMaximumBodySize(bound);
                ASSERT_TRUE(fetch(socket, events, origin.url("/bomb")));
                EXPECT_TRUE(events.log.filter("PageReceived").isEmpty())
                    << events.log.join(", ").toStdString();
                // Refused as an archive bomb, or under a bound possibly past the bound first.
                if (bound == 0) {
                    EXPECT_EQ(events.error, UnknownContentError);
                } else {
                    EXPECT_THAT(events.error, AnyOf(Eq(UnknownContentError), Eq(AnswerTooLargeError)));
                }
                // An owner that asks the socket must learn the same code as one that listened for
                // the Error.
                EXPECT_EQ(socket.LastErrorCode(), events.error.value_or(0));
                EXPECT_EQ(socket.HTTPStatusCode(), status);
                EXPECT_FALSE(socket.IsConnected());
                // Whatever arrived on the way was inflated: nothing of the
                // compressed stream was handed on as the body.
                EXPECT_EQ(events.receivedData.count('\0'), events.receivedData.size());
                if (bound > 0) {
                    EXPECT_LE(events.receivedBytes, bound);
                }
            }
        }
    }

    // The synchronous form answers no page, and a download leaves no file.
    origin.setResponder([](const LoopbackHttpServer::Request&) {
        return compressedAnswer(200, Coding::Gzip, CompressedBody::ofZeros(Coding::Gzip, kGibibyte));
    });
    HTTPSocketTVX socket;
    EXPECT_TRUE(socket.Get(origin.url("/bomb"), kHangLimitSeconds).isEmpty());
    // No bound was set on this socket, so the refusal does not depend on the owner having asked
    // for one.
    EXPECT_EQ(socket.LastErrorCode(), UnknownContentError);
    const QString folder = homePath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(
        socket.Get(origin.url("/bomb"), krax::platform::FolderItem(folder + "/feed.xml"), kHangLimitSeconds));
    EXPECT_EQ(socket.LastErrorCode(), UnknownContentError);
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST_F(HTTPSocketTest, ACompressedPageArrivesInflatedAndWhole)
{
    // The repeated part alone is 17 bytes times 200, or 3400 bytes, and it squeezes well. It must
    // still arrive whole, which shows that ordinary repetition is not mistaken for a bomb. The
    // letter of two bytes would show a change of encoding on the way.
    const QByteArray text = "<versions><product><version>2.0</version></product></versions>\n" +
                            QByteArray("\xc3\xa9 and more text ").repeated(200);
    for (const Coding coding : CompressedBody::kCodings) {
        const QByteArray body = CompressedBody::of(coding, text);
        for (const int status : {200, 404, 402}) {
            // The length that is stated here is that of the compressed bytes, which is how HTTP
            // counts it. The socket must neither cut the inflated text to that size nor find it
            // too long.
            for (const bool statedLength : {false, true}) {
                origin.setResponder([&](const LoopbackHttpServer::Request&) {
                    return compressedAnswer(status, coding, body,
                                            statedLength ? std::optional<qint64>(body.size()) : std::nullopt);
                });
                for (const qint64 bound : {qint64(0), qint64(1024 * 1024)}) {
                    SCOPED_TRACE(testing::Message()
                                 << CompressedBody::description(coding) << ", status " << status
                                 << (statedLength ? ", length stated" : "") << ", body bound " << bound);
                    HTTPSocketTVX socket;
                    SocketEvents events(socket);
                    socket.SetMaximumBodySize(bound);
                    ASSERT_TRUE(fetch(socket, events, origin.url("/page")));
                    ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
                    EXPECT_EQ(events.page->status, status);
                    EXPECT_EQ(events.page->content, text);
                    // The header still names the coding although the content is already inflated,
                    // so an owner must not go by it and inflate the page again.
                    EXPECT_EQ(events.page->header("Content-Encoding"), CompressedBody::name(coding));
                    EXPECT_EQ(socket.LastErrorCode(), 0);
                    // The progress carries the inflated body, whose size no header states.
                    EXPECT_EQ(events.receivedData, text);
                    EXPECT_EQ(events.receivedBytes, text.size());
                    // A stated length would count compressed bytes and could not be set against
                    // the inflated count, so the total is reported as 0, that is, unknown.
                    EXPECT_EQ(events.totalBytes, 0);
                    // Two codings are asked for and no others. That is why an answer labelled "br"
                    // is refused as unusable content elsewhere in these tests.
                    EXPECT_EQ(origin.requests().last().header("Accept-Encoding"), "gzip, deflate");
                }
            }
        }
    }

    // Into a file, and through the synchronous forms, the inflated body.
    origin.setResponder([&](const LoopbackHttpServer::Request&) {
        return compressedAnswer(200, Coding::Gzip, CompressedBody::of(Coding::Gzip, text));
    });
    HTTPSocketTVX socket;
    EXPECT_EQ(socket.Get(origin.url("/page"), kHangLimitSeconds).bytes(), text);
    const QString target = homePath() + "/page.xml";
    EXPECT_TRUE(socket.Get(origin.url("/page"), krax::platform::FolderItem(target), kHangLimitSeconds));
    EXPECT_EQ(contentsOf(target), text);

    // Under a bound, the inflated body counts: the bound itself is a page, a byte more is not.
    constexpr qint64 kBound = 64 * 1024;
    socket.SetMaximumBodySize(kBound);
    // The sizes are 65536 and 65537 zeros, which compress to far less than the bound. Counting the
    // bytes as they arrive would let both through; counting them inflated separates the two.
    for (const qint64 size : {kBound, kBound + 1}) {
        SCOPED_TRACE(size);
        origin.setResponder([size](const LoopbackHttpServer::Request&) {
            return compressedAnswer(200, Coding::Gzip, CompressedBody::ofZeros(Coding::Gzip, size));
        });
        // A new recorder in each turn starts with no page and no error, so the second size is not
        // judged by the outcome of the first.
        SocketEvents events(socket);
        ASSERT_TRUE(fetch(socket, events, origin.url("/edge")));
        if (size == kBound) {
            ASSERT_TRUE(events.page.has_value()) << events.log.join(", ").toStdString();
            EXPECT_EQ(events.page->content, QByteArray(kBound, '\0'));
        } else {
            EXPECT_EQ(events.error, foundation::ErrorCodeHandler::AnswerTooLargeError)
                << events.log.join(", ").toStdString();
            EXPECT_LE(events.receivedBytes, kBound);
        }
    }
}

TEST_F(HTTPSocketTest, ACompressedBodyCutShortIsALostConnectionNotAPage)
{
    using foundation::ErrorCodeHandler::LostConnection;
    const QByteArray text = longText();
    const QString folder = homePath() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/notices.xml";
    const QByteArray old = "the older content, which must survive";
    ASSERT_TRUE(writeFile(target, old));
    struct Row
    {
        // A string of its own and not a pointer to a literal, because the descriptions are put
        // together at run time.
        std::string what;
        LoopbackHttpServer::Response response;
    };
    // Crosses each coding with two statuses and with a stated or missing length. The missing
    // length matters most: the close then looks like a regular end of the body, and just the
    // unfinished compressed stream shows the loss.
    QList<Row> rows;
    for (const Coding coding : CompressedBody::kCodings) {
        for (const int status : {200, 404}) {
            for (const bool statedLength : {false, true}) {
                rows.append({std::string(CompressedBody::description(coding)) + ", status " +
                                 std::to_string(status) + (statedLength ? ", length stated" : ", no length"),
                             cutCompressedAnswer(status, coding, text, statedLength)});
            }
        }
    }
    // Every chunk came, but the stream in them never ended.
    const QByteArray compressed = CompressedBody::of(Coding::Gzip, text);
    const QByteArray third = compressed.left(compressed.size() / 3);
    // The framing is complete: the chunk size is given in hexadecimal as HTTP requires, and the
    // chunk of size 0 closes the body. As far as HTTP goes nothing is missing, so the cut can be
    // noticed only because the gzip stream has not reached its end.
    const QByteArray chunked =
        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
        QByteArray::number(third.size(), 16) + "\r\n" + third + "\r\n0\r\n\r\n";
    rows.append({"gzip, chunked, the stream cut", rawAnswer(chunked, Ending::KeepOpen)});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectErrorNotPage(row.response, "/cut", LostConnection,
                           [&](HTTPSocketTVX& socket, SocketEvents& events) {
                               EXPECT_EQ(socket.LastErrorCode(), LostConnection);
                               // What came on the way was inflated text.
                               EXPECT_FALSE(events.receivedData.isEmpty());
                               // What was reported before the cut is a true beginning of the text,
                               // neither compressed bytes nor garbage. An owner may have used it
                               // already, although no page follows.
                               EXPECT_TRUE(text.startsWith(events.receivedData));

                               // Cleared so that the Error checked next belongs to the synchronous
                               // request.
                               events.clear();
                               EXPECT_TRUE(socket.Get(origin.url("/cut"), kHangLimitSeconds).isEmpty());
                               EXPECT_EQ(socket.LastErrorCode(), LostConnection);
                               EXPECT_EQ(events.error, LostConnection);

                               // The third attempt goes into a file that holds older content. The
                               // part that came must not replace it.
                               EXPECT_FALSE(socket.Get(origin.url("/cut"), krax::platform::FolderItem(target),
                                                       kHangLimitSeconds));
                               EXPECT_EQ(socket.LastErrorCode(), LostConnection);
                               EXPECT_EQ(contentsOf(target), old);
                               EXPECT_EQ(entriesOf(folder), QStringList{"notices.xml"})
                                   << "no temporary file is left behind";
                           });
    }
}

TEST_F(HTTPSocketTest, ACompressedBodyThatCannotBeInflatedIsContentThatCannotBeUsed)
{
    using foundation::ErrorCodeHandler::UnknownContentError;
    const QByteArray text = "<notices><notice number=\"1\">text</notice></notices>";
    QByteArray badCheck = CompressedBody::of(Coding::Gzip, text);
    // A gzip stream ends in four bytes of checksum and four of length, so the fifth byte from the
    // end is the last of the checksum. Flipping one bit there leaves the data readable and makes
    // just the check fail.
    badCheck[badCheck.size() - 5] = char(badCheck.at(badCheck.size() - 5) ^ 0x01);
    // The stated length is always that of the body sent, so the transfer itself is complete. This
    // keeps these rows apart from a lost connection: the bytes all came, but they make no sense.
    const auto labelled = [](const QByteArray& coding, const QByteArray& body) {
        return rawAnswer("HTTP/1.1 200 OK\r\nContent-Encoding: " + coding +
                             "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body,
                         Ending::KeepOpen);
    };
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
    } rows[] = {
        {"plain text labelled gzip", labelled("gzip", text)},
        {"a gzip stream whose check fails", labelled("gzip", badCheck)},
        {"bytes after the end of a deflate stream",
         labelled("deflate", CompressedBody::of(Coding::Deflate, text) + "tail")},
        {"a coding that was not asked for", labelled("br", text)},
    };
    // In the deflate row the text itself inflates without fault, yet the bytes after its end make
    // the whole answer unusable. In the last row the body is plain text, but the label alone is
    // reason enough to refuse it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        expectErrorNotPage(
            row.response, "/bad", UnknownContentError,
            [](HTTPSocketTVX& socket, SocketEvents&) { EXPECT_EQ(socket.HTTPStatusCode(), 200); });
    }
}

} // namespace
} // namespace krax::test
