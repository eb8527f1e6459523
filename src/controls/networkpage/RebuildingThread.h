#pragma once

#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/NetworkPageStyle.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

namespace krax::controls {

class RebuildingThreadTesting;

// A thread of its own for the rebuilding of one page received from the
// network (NetworkPageRebuilder): not one of Qt's global pool, on which the
// GUI thread's own picture conversions wait.
//
// The page rebuilt is handed over by PageRebuilt, which whoever waits for it
// receives through a queued connection: Qt drops the call when the receiver
// is gone first. The thread belongs to the application and deletes itself
// once its work is done, so that no one waits for it. Cancelled, it gives
// the rebuild up where it stands and answers nothing: the view that closes
// or is given a newer page cancels it, and so does the process as it ends,
// however it ends, which then waits only for it to stop (ProcessEnd).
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
        // The style the page is drawn in, read with it, so that the view's
        // thread asks nothing of the fonts before they are read; none when
        // the rebuild failed before it was read, or ran in place before the
        // fonts were (Begin).
        NetworkPageStyle style;
        // The fonts the text engine loads for the page, each family in each
        // style (LayoutBudget::FontLoads).
        qsizetype fontLoads = 0;
    };

    // The page as received, in UTF-8, once it is made on the thread (its
    // decoding can take a while for a long page).
    using Received = std::function<QByteArray()>;

    // Rebuilt within the limits (those of the size the view lays the page
    // out at).
    explicit RebuildingThread(Received received,
                              const NetworkPageRebuilder::Limits& limits = NetworkPageRebuilder::Limits());
    ~RebuildingThread() override;

    // Starts the rebuild. When the system refuses the thread, the rebuild
    // runs on this thread instead, from its event loop once the caller is
    // done, with the fonts as far as they are read then (it waits for none):
    // until then, a cancel gives it up as it gives up one on a thread
    // of its own (what the thread would have answered still arrives through
    // the queued connection).
    void Begin();
    void Cancel() { m_cancelled = true; }

signals:
    // Not sent once cancelled.
    void PageRebuilt(const krax::controls::RebuildingThread::Rebuilt& rebuilt);

protected:
    void run() override;

private:
    friend class RebuildingThreadTesting;
    // Called before the page is rebuilt, with the flag that cancels it (tests).
    using Hook = std::function<void(const std::atomic<bool>& cancelled)>;

    const Received m_received;
    const NetworkPageRebuilder::Limits m_limits;
    Hook m_hook;
    std::atomic<bool> m_cancelled = false;
};

} // namespace krax::controls
