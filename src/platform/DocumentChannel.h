#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;

namespace krax::platform {

class DocumentListener;

// Keeps one running program per user. The first launch listens on a local
// socket that only its user can reach; a later launch hands its documents to
// it there and exits, and the running program opens them as if the user had
// dropped them on it.
//
// One message per connection (see DocumentChannelMessage). Anything else
// ends the connection unanswered; a list that arrived whole is acknowledged,
// and then handed on. The running program serves the socket on a thread of
// its own, so that a launch is answered at once however busy the program is
// with what came before.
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
    // program that ended without closing it is taken over. A connection has
    // a few seconds to deliver its message, and only so many are held at
    // once (see DocumentListener).
    bool Listen();

    // A later launch hands its documents to the running program; an empty
    // list says it was launched again without any. True only when the
    // running program acknowledged them, false when none runs or it did
    // not answer within the time.
    static bool Forward(const QStringList& absolutePaths, int timeoutMs = 5000);

    // Stops listening: the socket file is gone, and a launch not yet
    // answered is ended unanswered, before this returns, so that a launch
    // from now on runs on its own. Also as the process begins to end
    // (ProcessEnd), however it ends: no launch is answered for documents
    // that an event loop which has ended would never open.
    void Close();

    // What becomes of the launches answered whose documents the event loop
    // never had, as they came just as the program began to end: Close hands
    // them, in the order they came, to `unopened`, so that what a user handed
    // over is opened by a copy of the program that runs on its own, as it
    // would have been had the launch come a moment later. Without it they
    // are dropped.
    using Unopened = std::function<void(const QList<QStringList>& launches)>;
    void SetUnopened(Unopened unopened) { m_unopened = std::move(unopened); }

signals:
    // Once per forwarded launch, the paths in the order given, from this
    // object's thread's event loop; the launch has had its answer already.
    void documentsArrived(const QStringList& absolutePaths);

private:
    // The launches answered, in order, whose documents are not yet handed
    // on: the listener's thread adds to it, the event loop takes from it.
    struct Answered;

    // Hands on the oldest launch answered, from the event loop.
    void HandOnNext();
    // Once the listener has stopped: the launches answered and not handed
    // on go to m_unopened.
    void HandOnUnopened();

    std::unique_ptr<Answered> m_answered;
    Unopened m_unopened;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread, and is deleted there as the thread finishes, since
    // its sockets and timers belong to that thread.
    DocumentListener* m_listener = nullptr;
};

} // namespace krax::platform
