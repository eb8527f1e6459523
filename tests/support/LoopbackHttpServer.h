#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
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

    // What the server does with the connection once an answer is sent.
    enum class Ending
    {
        KeepOpen,
        Close, // a clean close (FIN)
        Reset, // a reset (RST), as a crashed server's system sends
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
    // Connections that the client has not closed.
    int openConnections() const { return int(m_buffers.size()); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);

    QTcpServer m_server;
    Responder m_responder;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<std::pair<QPointer<QTcpSocket>, Response>> m_held;
};

} // namespace krax::test
