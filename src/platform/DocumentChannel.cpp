#include "platform/DocumentChannel.h"

#include "platform/AppIdentity.h"
#include "platform/DocumentChannelMessage.h"
#include "platform/DocumentListener.h"
#include "platform/LocalSocketPath.h"
#include "platform/ProcessEnd.h"
#include "platform/ThreadCreation.h"
#include "platform/WorkerGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <optional>

namespace krax::platform {
namespace {

namespace Message = DocumentChannelMessage;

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

int remainingMs(const QDeadlineTimer& deadline)
{
    return static_cast<int>(deadline.remainingTime());
}

} // namespace

struct DocumentChannel::Answered
{
    std::mutex lock;
    std::deque<QStringList> launches;
};

DocumentChannel::DocumentChannel(QObject* parent)
    : QObject(parent)
    , m_answered(std::make_unique<Answered>())
{}

DocumentChannel::~DocumentChannel()
{
    Close();
}

void DocumentChannel::Close()
{
    if (!m_listener)
        return;
    ProcessEnd::ForgetStop(this);
    // The socket file is gone before this returns, so a launch that starts
    // now finds nobody and runs on its own.
    DocumentListener* listener = m_listener;
    const auto close = [listener] {
        WorkerGuard::Run(DocumentListener::kThreadName, [listener] { listener->close(); });
    };
    // The listener's own thread, ending the process, cannot wait for itself.
    if (QThread::currentThread() == m_thread.get()) {
        close();
        m_thread->quit();
    } else {
        QMetaObject::invokeMethod(listener, close, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
    }
    m_listener = nullptr;
    HandOnUnopened();
}

void DocumentChannel::HandOnUnopened()
{
    // The listener has stopped: no launch is answered from here on, and
    // those answered whose documents the event loop has not had are here.
    QList<QStringList> unopened;
    {
        const std::lock_guard held(m_answered->lock);
        for (QStringList& launch : m_answered->launches)
            unopened.append(std::move(launch));
        m_answered->launches.clear();
    }
    if (!unopened.isEmpty() && m_unopened)
        m_unopened(unopened);
}

void DocumentChannel::HandOnNext()
{
    std::optional<QStringList> launch;
    {
        const std::lock_guard held(m_answered->lock);
        if (m_answered->launches.empty())
            return;
        launch = std::move(m_answered->launches.front());
        m_answered->launches.pop_front();
    }
    emit documentsArrived(*launch);
}

QString DocumentChannel::ServerName()
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + AppIdentity::bundleIdentifier() + QStringLiteral(".documents");
}

bool DocumentChannel::Listen()
{
    if (m_listener)
        return true;
    const QString name = ServerName();
    if (name.isEmpty())
        return false;

    // With access options the server binds in a scratch folder and renames
    // the socket into place, which would silently replace a running
    // program's socket; so ask first whether anybody is there.
    {
        const LocalSocketPath path(name);
        if (path.path().isEmpty())
            return false;
        QLocalSocket probe;
        probe.connectToServer(path.path());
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

    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QString::fromUtf16(DocumentListener::kThreadName));
    auto listener = std::make_unique<DocumentListener>();
    listener->moveToThread(thread.get());
    // Connected before the first launch can arrive. Each launch answered is
    // noted on the listener's thread as it is answered, and handed on from
    // the event loop: one the event loop never has, the program ending
    // first, is still there when the channel closes.
    connect(
        listener.get(), &DocumentListener::documentsArrived, listener.get(),
        [this](const QStringList& paths) {
            {
                const std::lock_guard held(m_answered->lock);
                m_answered->launches.push_back(paths);
            }
            QMetaObject::invokeMethod(this, &DocumentChannel::HandOnNext, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // From here on the thread owns the listener: it deletes it as it finishes.
    connect(thread.get(), &QThread::finished, listener.get(), &QObject::deleteLater);
    thread->start();
    // A thread the system refused never runs, and the question below would
    // wait for it for ever.
    if (!ThreadCreation::WasMade(*thread))
        return false;
    DocumentListener* serving = listener.release();
    bool listening = false;
    // A listener that fails to start listening does not listen.
    QMetaObject::invokeMethod(
        serving,
        [serving, &name, &listening] {
            WorkerGuard::Run(DocumentListener::kThreadName,
                             [serving, &name, &listening] { listening = serving->listen(name); });
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        thread->quit();
        thread->wait();
        return false;
    }
    m_thread = std::move(thread);
    m_listener = serving;
    ProcessEnd::StopAtEnd(this, [this] { Close(); });
    return true;
}

bool DocumentChannel::Forward(const QStringList& absolutePaths, int timeoutMs)
{
    const QString name = ServerName();
    if (name.isEmpty())
        return false;
    // The running program would refuse these; say so without asking it.
    for (const QString& path : absolutePaths) {
        if (!Message::isAbsolutePath(path))
            return false;
    }
    const QByteArray message = Message::encode(absolutePaths);
    if (message.size() > Message::kMaxSize)
        return false;

    const QDeadlineTimer deadline(timeoutMs);
    const LocalSocketPath path(name);
    if (path.path().isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path.path());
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
    return socket.getChar(&answer) && answer == Message::kReceived;
}

} // namespace krax::platform
