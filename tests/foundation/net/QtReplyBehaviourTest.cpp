// What the socket relies on Qt's network access to do, checked against the Qt
// this program runs on: a Qt that changes it fails here, rather than letting
// the socket misreport answers.

#include "CompressedAnswers.h"
#include "LoopbackHttpServer.h"
#include "NetTestSupport.h"
#include "foundation/net/ContentDecoder.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/ReplyClassification.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace krax::test {
namespace {

using foundation::BodyArrival;
using foundation::errorCodeOfReply;
using Ending = LoopbackHttpServer::Ending;

// What Qt made of one answer, asked for as the socket asks.
struct QtReply
{
    std::optional<qint32> status;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentLength;
    QByteArray contentEncoding;
    QVariant lengthHeader;

    // The socket's reading of the reply, for a body that it measured whole.
    std::optional<qint32> classifiedWhole() const
    {
        return errorCodeOfReply({status, error, BodyArrival::Whole});
    }
};

class QtReplyBehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }

    void serve(const LoopbackHttpServer::Response& response)
    {
        server.setResponder([response](const LoopbackHttpServer::Request&) { return response; });
    }

    // `onData`, where given, runs each time part of the body has come.
    QtReply fetch(const QString& path, int transferTimeout = 30000, const std::function<void()>& onData = {})
    {
        QNetworkRequest request(QUrl(server.url(path)));
        request.setRawHeader("Accept-Encoding", foundation::ContentDecoder::acceptedEncodings());
        request.setTransferTimeout(transferTimeout);
        const std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QtReply seen;
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&seen, &reply, &onData] {
            seen.body += reply->readAll();
            if (onData)
                onData();
        });
        EXPECT_TRUE(pumpUntil([&reply] { return reply->isFinished(); }));
        seen.body += reply->readAll();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid())
            seen.status = status.toInt();
        seen.error = reply->error();
        seen.contentLength = reply->rawHeader("Content-Length");
        seen.contentEncoding = reply->rawHeader("Content-Encoding");
        seen.lengthHeader = reply->header(QNetworkRequest::ContentLengthHeader);
        return seen;
    }

    LoopbackHttpServer server;
    QNetworkAccessManager manager;
};

// The socket inflates bodies itself to know whether a compressed stream
// ended: that works only while Qt leaves a body alone once the request names
// the codings, with the stated length kept to count the bytes against.
TEST_F(QtReplyBehaviourTest, ACompressedBodyIsHandedOnAsItCameWithItsLength)
{
    using Coding = CompressedBody::Coding;
    const QByteArray text = longText();
    for (const Coding coding : {Coding::Gzip, Coding::Deflate}) {
        const QByteArray body = CompressedBody::of(coding, text);
        for (const int status : {200, 404}) {
            SCOPED_TRACE(testing::Message() << CompressedBody::name(coding) << ", status " << status);
            serve(compressedAnswer(status, coding, body, body.size()));
            const QtReply whole = fetch("/whole");
            EXPECT_EQ(whole.status, status);
            EXPECT_EQ(whole.body, body);
            EXPECT_EQ(whole.contentLength, QByteArray::number(body.size()));
            EXPECT_EQ(whole.lengthHeader, QVariant(qlonglong(body.size())));
            EXPECT_EQ(whole.contentEncoding, CompressedBody::name(coding));
            EXPECT_EQ(whole.classifiedWhole(), std::nullopt);

            // Cut short with no length stated, Qt sees nothing wrong: only
            // the bytes themselves show it.
            serve(cutCompressedAnswer(status, coding, text, false));
            const QtReply cut = fetch("/cut");
            EXPECT_EQ(cut.status, status);
            EXPECT_EQ(cut.body, body.left(body.size() / 3));
            EXPECT_EQ(cut.classifiedWhole(), std::nullopt);
        }
    }
}

// Qt reports an error of its own with each status from 400; each must read as
// the answer's, so that the answer stays a page.
TEST_F(QtReplyBehaviourTest, EveryStatusWithAWholeBodyReadsAsAPage)
{
    // No body, so that none is left on the connection after the statuses that carry none.
    for (int status = 200; status <= 599; ++status) {
        serve(LoopbackHttpServer::Response{status, {}, {}, false});
        const QtReply reply = fetch("/status");
        ASSERT_EQ(reply.status, status);
        EXPECT_EQ(reply.classifiedWhole(), std::nullopt) << status << ": Qt reported " << reply.error;
    }
}

// What the socket cannot measure itself, Qt must report: the end of a chunked
// body, a transfer that went quiet, and the redirects it refuses.
TEST_F(QtReplyBehaviourTest, WhatOnlyQtSeesReadsAsTheSocketPromises)
{
    using foundation::ErrorCodeHandler::LostConnection;
    using foundation::ErrorCodeHandler::TimedOut;
    const QByteArray chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray toItself = "HTTP/1.1 302 Found\r\nLocation: " + server.url("/again").toUtf8() +
                                "\r\nContent-Length: 5\r\n\r\nmoved";
    // A server that closes or resets the connection once the client has the
    // first part of the body: ended in the same moment as it is written, the
    // close or reset can reach Qt before it reads what came, and Qt then at
    // times takes the body for whole.
    const auto closeOnData = [this] { server.closeConnections(); };
    const auto resetOnData = [this] { server.resetConnections(); };
    const struct
    {
        const char* what;
        LoopbackHttpServer::Response response;
        std::optional<qint32> expected;
        std::function<void()> onData = {};
    } rows[] = {
        {"a chunked body closed before its last chunk",
         {200, {}, {}, false, chunkedHead + "a\r\nfirst part\r\n", Ending::KeepOpen},
         LostConnection,
         closeOnData},
        {"a chunked body reset before its last chunk",
         {200, {}, {}, false, chunkedHead + "a\r\nfirst part\r\n", Ending::KeepOpen},
         LostConnection,
         resetOnData},
        {"a chunked body with its last chunk",
         {200, {}, {}, false, chunkedHead + "a\r\nfirst part\r\n0\r\n\r\n", Ending::Close},
         std::nullopt},
        {"a body ended by the close, no length stated",
         {200, {}, {}, false, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nfirst part", Ending::Close},
         std::nullopt},
        {"one redirect too many", {200, {}, {}, false, toItself, Ending::KeepOpen}, std::nullopt},
        {"a redirect to a local file",
         {200,
          {},
          {},
          false,
          "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 5\r\n\r\nmoved",
          Ending::KeepOpen},
         std::nullopt},
        {"a server asking for credentials",
         {401, "who are you", {{"WWW-Authenticate", "Basic realm=\"x\""}}, false},
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        serve(row.response);
        const QtReply reply = fetch("/start", 30000, row.onData);
        EXPECT_TRUE(reply.status.has_value());
        EXPECT_EQ(reply.classifiedWhole(), row.expected) << "Qt reported " << reply.error;
    }

    // A transfer that goes quiet ends with the time-out's code.
    serve({200, "never sent", {}, true});
    const QtReply quiet = fetch("/quiet", 200);
    EXPECT_EQ(quiet.classifiedWhole(), TimedOut) << "Qt reported " << quiet.error;
    // The head must come within the time-out, which counts from the start:
    // written at once over the loopback, it comes in a second on a loaded
    // machine too.
    serve({200, {}, {}, false, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst part", Ending::KeepOpen});
    const QtReply stalled = fetch("/stalled", 1000);
    EXPECT_EQ(stalled.status, 200);
    EXPECT_EQ(stalled.classifiedWhole(), TimedOut) << "Qt reported " << stalled.error;
}

} // namespace
} // namespace krax::test
