#pragma once

#include <QThread>

#include <atomic>
#include <functional>

namespace krax::controls {

// A thread of its own for the measurement of one page (MeasuredPageLayout),
// which may take a second of a processor: not one of Qt's global pool, on
// which the GUI thread's own picture conversions wait.
//
// The work is told to end (its flag set) when the thread is cancelled, when
// the application is about to quit and when the thread is destroyed; it is
// to end at its next block. The thread belongs to the application and
// deletes itself once its work is done, so that no one waits for it but the
// application as it ends, before its fonts go.
class MeasuringThread : public QThread
{
    Q_OBJECT

public:
    using Work = std::function<void(const std::atomic<bool>& cancelled)>;

    // Starts `work` on a new thread; when the system refuses the thread,
    // does it here and now rather than not at all. Answers the thread while
    // it runs, for cancelling it; null when the work is done already.
    static MeasuringThread* Start(Work work);

    ~MeasuringThread() override;

    void Cancel() { m_cancelled = true; }

protected:
    void run() override;

private:
    explicit MeasuringThread(Work work);

    const Work m_work;
    std::atomic<bool> m_cancelled = false;
};

} // namespace krax::controls
