#include "controls/networkpage/MeasuringThread.h"

#include <QCoreApplication>

namespace krax::controls {

MeasuringThread::MeasuringThread(MeasuredPageLayout layout, QByteArray received)
    : QThread(QCoreApplication::instance())
    , m_layout(std::move(layout))
    , m_received(std::move(received))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void MeasuringThread::Begin()
{
    start();
    // A thread the system refused (a limit on tasks or on memory) neither
    // runs nor ran.
    if (!isRunning() && !isFinished()) {
        run();
        deleteLater();
    }
}

MeasuringThread::~MeasuringThread()
{
    // Left running as the application ends: the work ends at its next step.
    Cancel();
    wait();
}

void MeasuringThread::run()
{
    // Measure catches every error of its own: none leaves this thread.
    const MeasuredPageLayout::Measured measured = m_layout.Measure(m_received, m_cancelled);
    if (m_cancelled.load())
        return;
    try {
        emit PageMeasured(measured);
    } catch (...) {
        // No room left to hand the page over: the view goes on showing what
        // it showed, and the program goes on.
    }
}

} // namespace krax::controls
