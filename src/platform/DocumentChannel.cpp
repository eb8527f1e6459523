#include "platform/DocumentChannel.h"

#include "platform/AppIdentity.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace krax::platform {
namespace {

constexpr quint32 kMagic = 0x4B524458; // "KRDX"
constexpr quint32 kFormatVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Magic, format version and body length, each a big-endian quint32.
constexpr qint64 kHeaderSize = 3 * sizeof(quint32);
// Far more than any list of paths a launch passes; a larger claim is not ours.
constexpr quint32 kMaxBodySize = 1024 * 1024;
constexpr char kReceived = 'K';
// How long Listen waits for a program already on the socket to answer.
constexpr int kProbeTimeoutMs = 1000;

// A folder below the temporary folder that only we can enter, made on first
// use. Anything else already at that name (a symbolic link, a folder of
// someone else or one open to others) was not made by us for this and is
// refused rather than followed: the socket would be reachable by others.
QString privateFolderBelowTemp()
{
    const QString folder =
        QDir::tempPath() + QStringLiteral("/krax-daror-editor-") + QString::number(::getuid());
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) == 0) {
        // The umask can narrow the mode we asked for; say it again.
        ::chmod(encoded.constData(), 0700);
    } else if (errno != EEXIST) {
        return {};
    }
    struct stat info = {};
    if (::lstat(encoded.constData(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 07777) != 0700)
        return {};
    return folder;
}

QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    return privateFolderBelowTemp();
}

// Only real file-system paths: QDir would also call a resource path absolute,
// and a NUL would cut the path short when it reaches the system.
bool isAbsolutePath(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(u'\0'));
}

bool peerIsOurUser(qintptr descriptor)
{
    ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return credentials.uid == ::getuid();
}

QByteArray encodeMessage(const QStringList& paths)
{
    QByteArray body;
    QDataStream bodyStream(&body, QIODevice::WriteOnly);
    bodyStream.setVersion(kStreamVersion);
    bodyStream << static_cast<quint32>(paths.size());
    for (const QString& path : paths)
        bodyStream << path;

    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    stream << kMagic << kFormatVersion << static_cast<quint32>(body.size());
    message.append(body);
    return message;
}

// The list is read by hand: QDataStream's own reading of a list reserves
// room for as many entries as the message claims before it has read one.
std::optional<QStringList> decodeBody(const QByteArray& body)
{
    QDataStream stream(body);
    stream.setVersion(kStreamVersion);
    quint32 count = 0;
    stream >> count;
    // Each entry takes at least its four-byte length.
    if (stream.status() != QDataStream::Ok || count > body.size() / sizeof(quint32))
        return std::nullopt;
    QStringList paths;
    paths.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QString path;
        stream >> path;
        if (stream.status() != QDataStream::Ok || !isAbsolutePath(path))
            return std::nullopt;
        paths.append(path);
    }
    if (!stream.atEnd())
        return std::nullopt;
    return paths;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(deadline.remainingTime());
}

void drop(QLocalSocket& socket)
{
    socket.abort();
    socket.deleteLater();
}

} // namespace

DocumentChannel::DocumentChannel(QObject* parent)
    : QObject(parent)
{}

// The server's destructor closes it and removes the socket file.
DocumentChannel::~DocumentChannel() = default;

QString DocumentChannel::ServerName()
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + AppIdentity::bundleIdentifier() + QStringLiteral(".documents");
}

bool DocumentChannel::Listen()
{
    if (m_server && m_server->isListening())
        return true;
    const QString name = ServerName();
    if (name.isEmpty())
        return false;

    // With access options the server binds in a scratch folder and renames
    // the socket into place, which would silently replace a running
    // program's socket; so ask first whether anybody is there.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(kProbeTimeoutMs))
            return false;
        switch (probe.error()) {
        case QLocalSocket::ServerNotFoundError:
            break;
        case QLocalSocket::ConnectionRefusedError:
            // Left behind by a program that ended without closing it.
            QLocalServer::removeServer(name);
            break;
        default:
            // Somebody may be there but slow to answer: not ours to take.
            return false;
        }
    }

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name))
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &DocumentChannel::acceptConnections);
    m_server = std::move(server);
    return true;
}

void DocumentChannel::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket's mode keeps others out already; the peer's own
        // credentials are the check that does not depend on the file system.
        if (!peerIsOurUser(socket->socketDescriptor())) {
            drop(*socket);
            continue;
        }
        socket->setReadBufferSize(kHeaderSize + kMaxBodySize);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(*socket); });
        if (socket->bytesAvailable() > 0)
            readMessage(*socket);
    }
}

void DocumentChannel::readMessage(QLocalSocket& socket)
{
    if (socket.bytesAvailable() < kHeaderSize)
        return;
    QDataStream headerStream(socket.peek(kHeaderSize));
    headerStream.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 bodySize = 0;
    headerStream >> magic >> version >> bodySize;
    if (magic != kMagic || version != kFormatVersion || bodySize > kMaxBodySize) {
        drop(socket);
        return;
    }
    if (socket.bytesAvailable() < kHeaderSize + bodySize)
        return;

    // One message per connection: whatever follows it is not read.
    disconnect(&socket, &QLocalSocket::readyRead, this, nullptr);
    socket.skip(kHeaderSize);
    const std::optional<QStringList> paths = decodeBody(socket.read(bodySize));
    if (!paths) {
        drop(socket);
        return;
    }

    // The launch is answered before the list is handed on: a receiver may ask
    // the user something first, and a launch that waited for that would give
    // up and start a second copy of the program.
    socket.putChar(kReceived);
    socket.flush();
    socket.disconnectFromServer();
    emit documentsArrived(*paths);
}

bool DocumentChannel::Forward(const QStringList& absolutePaths, int timeoutMs)
{
    const QString name = ServerName();
    if (name.isEmpty())
        return false;
    // The running program would refuse these; say so without asking it.
    for (const QString& path : absolutePaths) {
        if (!isAbsolutePath(path))
            return false;
    }
    const QByteArray message = encodeMessage(absolutePaths);
    if (message.size() > kHeaderSize + kMaxBodySize)
        return false;

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return false;
    if (socket.write(message) != message.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kReceived;
}

} // namespace krax::platform
