#pragma once

#include "controls/networkpage/MeasuredPageLayout.h"

#include <QByteArray>
#include <QThread>

#include <atomic>

namespace krax::controls {

// A thread of its own for the measurement of one page (MeasuredPageLayout),
// which may take a second of a processor: not one of Qt's global pool, on
// which the GUI thread's own picture conversions wait.
//
// The page measured is handed over by PageMeasured, which whoever waits for
// it receives through a queued connection: Qt drops the call when the
// receiver is gone first. The thread belongs to the application and deletes
// itself once its work is done, so that no one waits for it; should it still
// run as the application ends, the application cancels it and waits for it
// before its fonts go. Cancelled, the measurement ends at its next piece of
// text or layout step, and answers nothing.
class MeasuringThread : public QThread
{
    Q_OBJECT

public:
    MeasuringThread(MeasuredPageLayout layout, QByteArray received);
    ~MeasuringThread() override;

    // Starts the measurement; when the system refuses the thread, measures
    // here and now rather than not at all (the page still arrives through
    // the queued connection).
    void Begin();
    void Cancel() { m_cancelled = true; }

signals:
    // Not sent once cancelled.
    void PageMeasured(const krax::controls::MeasuredPageLayout::Measured& measured);

protected:
    void run() override;

private:
    const MeasuredPageLayout m_layout;
    const QByteArray m_received;
    std::atomic<bool> m_cancelled = false;
};

} // namespace krax::controls
