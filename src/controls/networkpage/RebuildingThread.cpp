#include "controls/networkpage/RebuildingThread.h"

#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QCoreApplication>

namespace krax::controls {

RebuildingThread::RebuildingThread(Received received, Hook hook)
    : QThread(QCoreApplication::instance())
    , m_received(std::move(received))
    , m_hook(std::move(hook))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void RebuildingThread::Begin()
{
    start();
    // A thread the system refused (a limit on tasks or on memory) neither
    // runs nor ran.
    if (!isRunning() && !isFinished()) {
        run();
        deleteLater();
    }
}

RebuildingThread::~RebuildingThread()
{
    // Left running as the application ends.
    Cancel();
    wait();
}

RebuildingThread::Rebuilt RebuildingThread::Rebuild(const Received& received, const Hook& hook,
                                                    const std::atomic<bool>& cancelled) noexcept
{
    Rebuilt rebuilt;
    qsizetype receivedBytes = 0;
    try {
        const QByteArray page = received();
        receivedBytes = page.size();
        if (hook)
            hook(cancelled);
        rebuilt.page = NetworkPageRebuilder::Rebuild(QByteArrayView(page));
    } catch (...) {
        rebuilt.failure = std::current_exception();
        try {
            rebuilt.page = NetworkPageRebuilder::NothingShown(receivedBytes);
        } catch (...) {
            // Not even room for the closing line: nothing is shown.
            rebuilt.page.clear();
        }
    }
    return rebuilt;
}

void RebuildingThread::run()
{
    const Rebuilt rebuilt = Rebuild(m_received, m_hook, m_cancelled);
    if (m_cancelled.load())
        return;
    try {
        emit PageRebuilt(rebuilt);
    } catch (...) {
        // No room left to hand the page over: the view goes on showing what
        // it showed, and the program goes on.
    }
}

} // namespace krax::controls
