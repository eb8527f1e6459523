#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace krax::test {

// A small HTTP/1.1 server on 127.0.0.1 that plays a web server in tests. It keeps
// connections open between requests, records every request it reads and
// answers each with what its responder says, or holds the answer back until
// the test releases it.
//
// Given absolute-form targets ("GET http://host:port/path"), it plays the
// part of an HTTP proxy: it answers them itself, and what it recorded shows
// which requests were sent through it.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QByteArray target;
        HeaderList headers;
        QByteArray body;

        // The value of the first header of that name, matched without regard to case.
        QByteArray header(const QByteArray& name) const;
    };

    // What the server does with the connection once an answer is sent. A
    // reset is not among them: sent with the answer, it can overtake what the
    // client has not read yet (see resetConnections()).
    enum class Ending
    {
        KeepOpen,
        Close, // a clean close (FIN)
    };

    // A body made as it is sent, never held whole: filler bytes after a head
    // (status line and headers, given as they are sent), as chunks when
    // `chunked`. They go out as fast as the client takes them, or one every
    // `drip`. A client that keeps taking them is cut off (reset) after
    // `giveUpAfter` bytes, so that a client that fails to stop makes a test
    // fail rather than crawl.
    struct Stream
    {
        QByteArray head;
        qint64 size = 0;
        bool chunked = false;
        std::chrono::milliseconds drip{0};
        qint64 giveUpAfter = qint64(64) << 20;
    };

    struct Response
    {
        int status = 200;
        QByteArray body;
        HeaderList headers;
        // Held back until releaseHeld().
        bool held = false;
        // When not empty, sent as it is in place of an answer made of the
        // status, headers and body: for answers that no sound server gives.
        QByteArray raw = {};
        Ending ending = Ending::KeepOpen;
        // When set, sent in place of all of the above; the connection stays
        // open after the last byte, as its head may say otherwise.
        std::optional<Stream> stream = {};
    };

    using Responder = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);

    // Listens on 127.0.0.1 at a port of the system's choice.
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;

    // Answers 200 with the body "hello" until replaced.
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    const QList<Request>& requests() const { return m_requests; }
    // Sends the held answers on the connections that are still open.
    void releaseHeld();
    // Closes every open connection once what was written to it has gone
    // out, as a server that stops in the middle of an answer does.
    void closeConnections();
    // Resets (RST) every open connection at once, as a crashed server's
    // system does. The reset can overtake what the client has not read yet,
    // so a test that cuts an answer short calls this once the client has the
    // part it is to see.
    void resetConnections();
    // Connections that the client has not closed.
    int openConnections() const { return int(m_buffers.size()); }
    // The filler bytes of the latest streamed body handed to its connection
    // so far, and whether that stream still goes on: it stops when the whole
    // body is out, the client leaves, or the server gives up.
    qint64 streamedBytes() const { return m_streamed; }
    bool streaming() const { return m_streaming; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);
    void startStream(QTcpSocket* socket, const Stream& stream);
    // Sends what the stream's pace allows; false once it has stopped.
    bool continueStream(QTcpSocket* socket, const Stream& stream, qint64 most);

    QTcpServer m_server;
    Responder m_responder;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, Response>> m_held;
    QPointer<QTcpSocket> m_current; // the connection of the latest stream
    qint64 m_streamed = 0;
    bool m_streaming = false;
};

} // namespace krax::test
