/*
 * Reads HTTP/1.1 requests from loopback connections and sends back the answers a test chooses.
 * Bytes collect per socket in m_buffers until a request is whole; it is then recorded, passed to
 * the responder, and its response is either written or parked in m_held until released. A streamed
 * response is instead fed piece by piece from socket or timer signals. The streaming counters are
 * shared by the whole server, so one stream at a time is tracked. Everything is driven by signals,
 * so the thread's event loop must run for requests to be read.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>

namespace krax::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A missing header and an empty one look the same to the caller.
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , m_responder([](const Request&) {
        return Response{200, "hello", {}, false};
    })
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    // Call after listen(), as the port is 0 until then. The path goes in last, so an escape in it
    // such as "%20" is not taken for a place marker.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void LoopbackHttpServer::releaseHeld()
{
    // The list is emptied before anything is sent, so a second call does not send the same answers
    // again.
    const auto held = std::exchange(m_held, {});
    for (auto [socket, response] : held) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            response.held = false;
            answer(socket, response);
        }
    }
}

void LoopbackHttpServer::closeConnections()
{
    // keys() is a copy: a socket that disconnects at once removes its entry from m_buffers during
    // the loop.
    for (QTcpSocket* socket : m_buffers.keys())
        socket->disconnectFromHost();
}

void LoopbackHttpServer::resetConnections()
{
    for (QTcpSocket* socket : m_buffers.keys()) {
        // A zero linger time makes the close a reset.
        const linger immediately{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &immediately,
                     sizeof immediately);
        // The linger option has to be set before this, while the socket still has its descriptor.
        socket->abort();
    }
}

void LoopbackHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Dropping the entry is also what lowers openConnections(). The socket is deleted
            // later because it is still emitting this signal.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring several requests or part of one, so whole requests are taken until the
    // rest is incomplete.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        if (requestLine.size() < 2) {
            socket->abort();
            return;
        }
        Request request{requestLine.at(0), requestLine.at(1), {}, {}};
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. Lines without
            // a name before the colon are skipped.
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.append(
                    {lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
        }
        // Without the header this is 0 and the request ends at its blank line. With the head
        // ending at 60 and a length of 5, the request is whole at 69 bytes; until then the buffer
        // stays untouched and is parsed anew on the next read.
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        // Recorded before the responder runs, so the responder finds the current request last in
        // requests().
        m_requests.append(request);
        const Response response = m_responder(request);
        if (response.held)
            m_held.append({socket, response});
        else
            answer(socket, response);
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Response& response)
{
    if (response.stream) {
        startStream(socket, *response.stream);
        return;
    }
    if (response.raw.isEmpty()) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                          reasonPhrase(response.status) +
                          "\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n" + response.body);
    } else {
        socket->write(response.raw);
    }
    switch (response.ending) {
    case Ending::KeepOpen:
        break;
    case Ending::Close:
        socket->disconnectFromHost(); // after what is written has gone out
        break;
    }
}

void LoopbackHttpServer::startStream(QTcpSocket* socket, const Stream& stream)
{
    m_streamed = 0;
    m_streaming = true;
    socket->write(stream.head);
    // The stream belongs to its connection: a later stream, or the client
    // leaving, ends it.
    const auto stop = [this, socket] {
        if (m_streaming && m_current == socket)
            m_streaming = false;
    };
    m_current = socket;
    connect(socket, &QTcpSocket::disconnected, this, stop);
    connect(socket, &QTcpSocket::errorOccurred, this, stop);
    if (stream.drip.count() > 0) {
        // Owned by the socket, so the drip ends with the connection.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, this, [this, socket, stream, timer] {
            if (!continueStream(socket, stream, 1))
                timer->stop();
        });
        timer->start(stream.drip);
        return;
    }
    // Written a little at a time as the client reads, so that the server
    // holds no more than what is on its way.
    constexpr qint64 kPiece = 64 * 1024;
    // An earlier stream on this connection may have left its handler, which would write its own
    // filler into this one.
    disconnect(socket, &QTcpSocket::bytesWritten, this, nullptr);
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, stream] {
        // Tops up only when less than one piece is queued, which keeps the backlog under about two
        // pieces (128 KiB).
        if (socket->bytesToWrite() < kPiece)
            continueStream(socket, stream, kPiece);
    });
    continueStream(socket, stream, kPiece);
}

bool LoopbackHttpServer::continueStream(QTcpSocket* socket, const Stream& stream, qint64 most)
{
    if (!m_streaming || m_current != socket)
        return false;
    // Reached only by a stream larger than its limit, as a smaller one has already stopped below.
    // At the default 64 MiB and 64 KiB pieces, 1024 pieces go out and the next call resets the
    // connection.
    if (m_streamed >= stream.giveUpAfter) {
        m_streaming = false;
        socket->abort();
        return false;
    }
    const qint64 chunk = std::min({most, stream.size - m_streamed, stream.giveUpAfter - m_streamed});
    const QByteArray filler(chunk, 'x');
    // The size line is in hexadecimal: 65536 bytes are announced as "10000". Only filler counts
    // towards m_streamed, not this framing.
    if (stream.chunked)
        socket->write(QByteArray::number(chunk, 16) + "\r\n" + filler + "\r\n");
    else
        socket->write(filler);
    m_streamed += chunk;
    if (m_streamed < stream.size)
        return true;
    // The zero-length chunk tells the client that the body is complete.
    if (stream.chunked)
        socket->write("0\r\n\r\n");
    m_streaming = false;
    return false;
}

} // namespace krax::test
