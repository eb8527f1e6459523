#pragma once

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

namespace krax::controls {

// A thread of its own for the rebuilding of one page received from the
// network (NetworkPageRebuilder): not one of Qt's global pool, on which the
// GUI thread's own picture conversions wait.
//
// The page rebuilt is handed over by PageRebuilt, which whoever waits for it
// receives through a queued connection: Qt drops the call when the receiver
// is gone first. The thread belongs to the application and deletes itself
// once its work is done, so that no one waits for it; should it still run as
// the application ends, the application cancels it and waits for it.
// Cancelled, it answers nothing.
class RebuildingThread : public QThread
{
    Q_OBJECT

public:
    // The page to show, and the error that kept it from being rebuilt.
    struct Rebuilt
    {
        // In UTF-8; when the rebuild failed, the closing line alone that
        // says the page is not shown, or empty where not even that could be
        // made.
        QByteArray page;
        std::exception_ptr failure;
    };

    // Called on the thread before the page is rebuilt, with the flag that
    // cancels it: tests hold the rebuild with it, or make it fail.
    using Hook = std::function<void(const std::atomic<bool>& cancelled)>;

    // The page as received, in UTF-8, once it is made on the thread (its
    // decoding can take a while for a long page).
    using Received = std::function<QByteArray()>;

    RebuildingThread(Received received, Hook hook);
    ~RebuildingThread() override;

    // Starts the rebuild; when the system refuses the thread, rebuilds here
    // and now rather than not at all (the page still arrives through the
    // queued connection).
    void Begin();
    void Cancel() { m_cancelled = true; }

    // The page to show of `received` (as it came, UTF-8), with `hook` called
    // first. Throws nothing: an error is answered with the page.
    static Rebuilt Rebuild(const Received& received, const Hook& hook,
                           const std::atomic<bool>& cancelled) noexcept;

signals:
    // Not sent once cancelled.
    void PageRebuilt(const krax::controls::RebuildingThread::Rebuilt& rebuilt);

protected:
    void run() override;

private:
    const Received m_received;
    const Hook m_hook;
    std::atomic<bool> m_cancelled = false;
};

} // namespace krax::controls
