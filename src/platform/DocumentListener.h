#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

namespace krax::platform {

class LocalSocketPath;

// The running program's end of the document channel: takes the launches'
// connections on the socket, reads the one message each sends, answers it
// and hands its list on. It holds a bounded number of connections for a
// few seconds each, so that clients which connect and stay silent cannot
// use up the program's descriptors, and it keeps listening when the
// program has run out of them. A handler of its that fails (memory running
// out) is logged and takes only its own connection with it.
class DocumentListener : public QObject
{
    Q_OBJECT

public:
    // Connections held at once; a new one beyond these ends the oldest.
    static constexpr int kMaxConnections = 32;
    // How long a connection has to deliver its message.
    static constexpr int kIdleTimeoutMs = 3000;
    // The name of the thread it serves on, which its log lines give.
    static constexpr char16_t kThreadName[] = u"DocumentChannel";

    explicit DocumentListener(QObject* parent = nullptr);
    ~DocumentListener() override;

    // Listens on the socket of that full path, however long, which only its
    // user may use.
    bool listen(const QString& name);
    // Ends every connection and removes the socket.
    void close();

signals:
    // Once per message, after its launch has been answered.
    void documentsArrived(const QStringList& absolutePaths);

private:
    struct Connection
    {
        QLocalSocket* socket;
        QDeadlineTimer deadline;
    };

    void acceptConnections();
    void adopt(int descriptor);
    void readMessage(QLocalSocket& socket);
    void end(QLocalSocket* socket);
    void endExpired();
    void scheduleExpiry();
    void pauseAccepting();
    void resumeAccepting();
    void keepSpareDescriptor();
    bool releaseSpareDescriptor();

    // The server's path to the socket, which may go through a descriptor of
    // its folder: held until the server has removed the socket.
    std::unique_ptr<LocalSocketPath> m_path;
    std::unique_ptr<QLocalServer> m_server;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Oldest first; all have the same time allowed, so the first is also the
    // first to expire.
    std::deque<Connection> m_connections;
    QTimer m_expiryTimer;
    QTimer m_retryTimer;
    // A descriptor held in reserve, given up to take a connection when the
    // program has no other left.
    int m_spareDescriptor = -1;
};

} // namespace krax::platform
