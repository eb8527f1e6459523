#include "platform/DocumentListener.h"

#include "platform/DocumentChannelMessage.h"
#include "platform/LocalSocketPath.h"
#include "platform/WorkerGuard.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace krax::platform {
namespace {

namespace Message = DocumentChannelMessage;

// How soon to try again to take connections when the system had nothing
// left to take them with.
constexpr int kRetryMs = 200;
// Taken at a time before the connections already held are read again: a
// launch among a crowd of silent clients is read before they push it out.
constexpr int kAcceptsPerRound = DocumentListener::kMaxConnections / 2;

// Each handler of the listener runs from its thread's event loop, which no
// exception may reach: one that escapes is logged, and `recover` puts the
// listener back in order. A handler that fails takes only its own launch
// with it.
template <typename Handler, typename Recover>
void runHandler(Handler handler, Recover recover)
{
    if (!WorkerGuard::Run(DocumentListener::kThreadName, handler))
        WorkerGuard::Run(DocumentListener::kThreadName, recover);
}

bool peerIsOurUser(int descriptor)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

DocumentListener::DocumentListener(QObject* parent)
    : QObject(parent)
    , m_expiryTimer(this)
    , m_retryTimer(this)
{
    m_expiryTimer.setSingleShot(true);
    m_expiryTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_expiryTimer, &QTimer::timeout, this,
            [this] { runHandler([this] { endExpired(); }, [this] { scheduleExpiry(); }); });
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this,
            [this] { runHandler([this] { resumeAccepting(); }, [this] { pauseAccepting(); }); });
}

DocumentListener::~DocumentListener()
{
    close();
}

bool DocumentListener::listen(const QString& name)
{
    close();
    // Outlives the server, which removes the socket by this path.
    auto path = std::make_unique<LocalSocketPath>(name);
    if (path->path().isEmpty())
        return false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // The server only makes and removes the socket; connections are taken
    // here. When taking one fails, as it does once the program has no
    // descriptors left, the server would close itself and remove the socket
    // for good, and every later launch would start a copy of its own.
    server->setMaxPendingConnections(0);
    if (!server->listen(path->path()))
        return false;
    // Taken until none is left, without waiting for the next.
    const int listening = static_cast<int>(server->socketDescriptor());
    const int flags = ::fcntl(listening, F_GETFL);
    if (flags < 0 || ::fcntl(listening, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(server->socketDescriptor(), QSocketNotifier::Read);
    // Taking connections again a moment later, rather than at once, keeps a
    // failing handler from running over and over.
    connect(m_notifier.get(), &QSocketNotifier::activated, this,
            [this] { runHandler([this] { acceptConnections(); }, [this] { pauseAccepting(); }); });
    m_path = std::move(path);
    m_server = std::move(server);
    keepSpareDescriptor();
    return true;
}

void DocumentListener::close()
{
    m_expiryTimer.stop();
    m_retryTimer.stop();
    while (!m_connections.empty()) {
        QLocalSocket* socket = m_connections.front().socket;
        m_connections.pop_front();
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_notifier.reset();
    // The server's destructor closes it and removes the socket file.
    m_server.reset();
    m_path.reset();
    if (m_spareDescriptor >= 0) {
        ::close(m_spareDescriptor);
        m_spareDescriptor = -1;
    }
}

void DocumentListener::acceptConnections()
{
    const int listening = static_cast<int>(m_server->socketDescriptor());
    // The notifier calls again while more are waiting.
    for (int accepted = 0; accepted < kAcceptsPerRound;) {
        const int descriptor = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            adopt(descriptor);
            ++accepted;
            continue;
        }
        switch (errno) {
        case EAGAIN:
            return;
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
            // Interrupted, or the client left before it was taken.
            continue;
        case EMFILE:
        case ENFILE:
            if (releaseSpareDescriptor())
                continue;
            // Taken again once a connection ends, or after a moment.
            pauseAccepting();
            return;
        default:
            pauseAccepting();
            return;
        }
    }
}

void DocumentListener::adopt(int descriptor)
{
    // The socket's mode keeps others out already; the peer's own credentials
    // are the check that does not depend on the file system.
    if (!peerIsOurUser(descriptor)) {
        ::close(descriptor);
        return;
    }
    if (m_connections.size() >= kMaxConnections)
        end(m_connections.front().socket);

    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        delete socket;
        ::close(descriptor);
        return;
    }
    socket->setReadBufferSize(Message::kMaxSize);
    m_connections.push_back({socket, QDeadlineTimer(kIdleTimeoutMs, Qt::CoarseTimer)});
    if (m_connections.size() == 1)
        scheduleExpiry();
    connect(socket, &QLocalSocket::disconnected, this,
            [this, socket] { runHandler([this, socket] { end(socket); }, [] {}); });
    // A launch whose message fails to be handled is ended: unanswered, it
    // runs on its own.
    const auto read = [this, socket] {
        runHandler([this, socket] { readMessage(*socket); }, [this, socket] { end(socket); });
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0)
        read();
}

void DocumentListener::readMessage(QLocalSocket& socket)
{
    if (socket.bytesAvailable() < Message::kHeaderSize)
        return;
    const std::optional<quint32> bodySize = Message::bodySize(socket.peek(Message::kHeaderSize));
    if (!bodySize) {
        end(&socket);
        return;
    }
    if (socket.bytesAvailable() < Message::kHeaderSize + *bodySize)
        return;

    // One message per connection: whatever follows it is not read.
    disconnect(&socket, &QLocalSocket::readyRead, this, nullptr);
    socket.skip(Message::kHeaderSize);
    std::optional<QStringList> paths;
    try {
        paths = Message::decodeBody(socket.read(*bodySize));
    } catch (const std::bad_alloc&) {
        // No room for the list now: refused like a bad one, and the program
        // goes on. The launch, unanswered, runs on its own.
    }
    if (!paths) {
        end(&socket);
        return;
    }

    // The launch is answered before the list is handed on, so that it never
    // waits for what the program does with it.
    socket.putChar(Message::kReceived);
    socket.flush();
    socket.disconnectFromServer();
    if (socket.state() == QLocalSocket::UnconnectedState)
        end(&socket);
    emit documentsArrived(*paths);
}

void DocumentListener::end(QLocalSocket* socket)
{
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [socket](const Connection& c) { return c.socket == socket; });
    if (found == m_connections.end())
        return;
    const bool wasOldest = found == m_connections.begin();
    m_connections.erase(found);
    socket->disconnect(this);
    socket->abort();
    // It may be the sender of the signal that brought us here.
    socket->deleteLater();

    if (wasOldest)
        scheduleExpiry();
    // Its descriptor is free again: first for the reserve, then for waiting clients.
    keepSpareDescriptor();
    if (!m_notifier->isEnabled())
        resumeAccepting();
}

void DocumentListener::endExpired()
{
    while (!m_connections.empty() && m_connections.front().deadline.hasExpired())
        end(m_connections.front().socket);
    scheduleExpiry();
}

void DocumentListener::scheduleExpiry()
{
    if (m_connections.empty()) {
        m_expiryTimer.stop();
        return;
    }
    m_expiryTimer.start(
        static_cast<int>(std::max<qint64>(0, m_connections.front().deadline.remainingTime())));
}

void DocumentListener::pauseAccepting()
{
    m_notifier->setEnabled(false);
    m_retryTimer.start(kRetryMs);
}

void DocumentListener::resumeAccepting()
{
    m_retryTimer.stop();
    keepSpareDescriptor();
    m_notifier->setEnabled(true);
}

void DocumentListener::keepSpareDescriptor()
{
    if (m_spareDescriptor < 0)
        m_spareDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool DocumentListener::releaseSpareDescriptor()
{
    if (m_spareDescriptor < 0)
        return false;
    ::close(m_spareDescriptor);
    m_spareDescriptor = -1;
    return true;
}

} // namespace krax::platform
