#include "controls/networkpage/MeasuringThread.h"

#include <QCoreApplication>

#include <memory>

namespace krax::controls {

MeasuringThread::MeasuringThread(Work work)
    : QThread(QCoreApplication::instance())
    , m_work(std::move(work))
{}

MeasuringThread* MeasuringThread::Start(Work work)
{
    std::unique_ptr<MeasuringThread> thread(new MeasuringThread(std::move(work)));
    connect(thread.get(), &QThread::finished, thread.get(), &QObject::deleteLater);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, thread.get(), &MeasuringThread::Cancel);
    thread->start();
    // A thread the system refused (a limit on tasks or on memory) neither
    // runs nor ran.
    if (!thread->isRunning() && !thread->isFinished()) {
        thread->m_work(thread->m_cancelled);
        return nullptr;
    }
    return thread.release();
}

MeasuringThread::~MeasuringThread()
{
    // Left running as the application ends: the work ends at its next block.
    Cancel();
    wait();
}

void MeasuringThread::run()
{
    m_work(m_cancelled);
}

} // namespace krax::controls
