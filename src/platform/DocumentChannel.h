#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace krax::platform {

// Keeps one running program per user. The first launch listens on a local
// socket that only its user can reach; a later launch hands its documents to
// it there and exits, and the running program opens them as if the user had
// dropped them on it.
//
// One message per connection: a magic number, a format version, the length
// of the body and the body, a QDataStream list of absolute paths. Anything
// else ends the connection unanswered; a list that arrived whole is
// acknowledged with one byte, and then handed on.
class DocumentChannel : public QObject
{
    Q_OBJECT

public:
    explicit DocumentChannel(QObject* parent = nullptr);
    ~DocumentChannel() override;

    // The full path of the socket: in $XDG_RUNTIME_DIR, or else in a folder
    // of our own below the temporary folder. Empty when that folder is not
    // safe to use (someone else's, a symbolic link, open to others): then
    // there is no channel, and each launch runs on its own.
    static QString ServerName();

    // Becomes the running program. False when another one answers on the
    // socket, or when it cannot listen at all. A socket left behind by a
    // program that ended without closing it is taken over.
    bool Listen();

    // A later launch hands its documents to the running program; an empty
    // list says it was launched again without any. True only when the
    // running program acknowledged them, false when none runs or it did
    // not answer within the time.
    static bool Forward(const QStringList& absolutePaths, int timeoutMs = 5000);

signals:
    // Once per forwarded launch, the paths in the order given.
    void documentsArrived(const QStringList& absolutePaths);

private:
    void acceptConnections();
    void readMessage(QLocalSocket& socket);

    std::unique_ptr<QLocalServer> m_server;
};

} // namespace krax::platform
