#include "foundation/process/ThreadTVX.h"

#include <QMutexLocker>

#include <chrono>

namespace krax::foundation {
namespace {

double steadyMicroseconds()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ThreadTVX::ThreadTVX(QObject* parent)
    : QThread(parent)
    , m_clock(steadyMicroseconds)
{}

ThreadTVX::~ThreadTVX()
{
    KillTVX();
    wait();
}

bool ThreadTVX::wantsToCloseWindow() const
{
    const QMutexLocker lock(&m_mutex);
    return m_wantsToCloseWindow;
}

void ThreadTVX::setWantsToCloseWindow(bool wants)
{
    const QMutexLocker lock(&m_mutex);
    m_wantsToCloseWindow = wants;
}

bool ThreadTVX::askedToStop() const
{
    const QMutexLocker lock(&m_mutex);
    return m_askedToStop;
}

void ThreadTVX::setAskedToStop(bool asked)
{
    const QMutexLocker lock(&m_mutex);
    m_askedToStop = asked;
}

QString ThreadTVX::lastMajorStatus() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lastMajorStatus;
}

void ThreadTVX::setLastMajorStatus(const QString& status)
{
    const QMutexLocker lock(&m_mutex);
    m_lastMajorStatus = status;
}

QString ThreadTVX::lastMinorStatus() const
{
    const QMutexLocker lock(&m_mutex);
    return m_lastMinorStatus;
}

void ThreadTVX::setLastMinorStatus(const QString& status)
{
    const QMutexLocker lock(&m_mutex);
    m_lastMinorStatus = status;
}

qint32 ThreadTVX::progressMaximum() const
{
    const QMutexLocker lock(&m_mutex);
    return m_progressMaximum;
}

void ThreadTVX::setProgressMaximum(qint32 maximum)
{
    const QMutexLocker lock(&m_mutex);
    m_progressMaximum = maximum;
}

qint32 ThreadTVX::progressValue() const
{
    const QMutexLocker lock(&m_mutex);
    return m_progressValue;
}

void ThreadTVX::setProgressValue(qint32 value)
{
    const QMutexLocker lock(&m_mutex);
    m_progressValue = value;
}

qint32 ThreadTVX::suspendReason() const
{
    const QMutexLocker lock(&m_mutex);
    return m_suspendReason;
}

bool ThreadTVX::suspendReasonFinished() const
{
    const QMutexLocker lock(&m_mutex);
    return m_suspendReasonFinished;
}

bool ThreadTVX::isFresh() const
{
    const QMutexLocker lock(&m_mutex);
    return m_fresh;
}

bool ThreadTVX::workFinished() const
{
    const QMutexLocker lock(&m_mutex);
    return m_workFinished;
}

ThreadTVX::State ThreadTVX::state() const
{
    const QMutexLocker lock(&m_mutex);
    if (m_suspended)
        return State::Suspended;
    // Running from the moment start() returns, so that an owner polling
    // right after starting never mistakes the worker for one that has ended.
    return isRunning() ? State::Running : State::NotRunning;
}

bool ThreadTVX::stopRequested() const
{
    const QMutexLocker lock(&m_mutex);
    return m_stopRequested;
}

void ThreadTVX::RequestGUIUpdate(bool force)
{
    if (!onWorkerThread())
        return;
    throwIfStopRequested();
    if (!force && !(m_lastUpdateMicroseconds + kDisplayUpdateIntervalMicroseconds < m_clock()))
        return;
    m_lastUpdateMicroseconds = m_clock();
    SuspendForReason(kDisplayUpdateReason);
}

void ThreadTVX::SuspendForReason(qint32 reason)
{
    if (!onWorkerThread())
        return;
    QMutexLocker lock(&m_mutex);
    if (m_stopRequested)
        throw Stopped{};
    m_suspendReasonFinished = false;
    m_suspendReason = reason;
    m_suspended = true;
    lock.unlock();

    emit suspendedForOwner();

    // The flag, not the wake-up, tells that the owner has resumed: a resume
    // that comes before this wait starts is not lost, and a spurious wake-up
    // does not end the suspension.
    lock.relock();
    while (m_suspended && !m_stopRequested)
        m_resumed.wait(&m_mutex);
    if (m_stopRequested) {
        m_suspended = false;
        throw Stopped{};
    }
}

bool ThreadTVX::ResumeAfterHandling()
{
    const QMutexLocker lock(&m_mutex);
    if (!m_suspended || m_stopRequested)
        return false;
    m_suspendReasonFinished = true;
    m_suspended = false;
    m_resumed.wakeAll();
    return true;
}

void ThreadTVX::KillTVX()
{
    const QMutexLocker lock(&m_mutex);
    if (!isRunning())
        return;
    m_stopRequested = true;
    // Reaches a tool that the worker runs (NSTaskTVX) and any code of the
    // worker that checks for interruption.
    requestInterruption();
    m_resumed.wakeAll();
}

void ThreadTVX::setMicrosecondClock(MicrosecondClock clock)
{
    m_clock = std::move(clock);
}

void ThreadTVX::run()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_fresh = false;
    }
    try {
        work();
    } catch (const Stopped&) {
        return;
    }
    const QMutexLocker lock(&m_mutex);
    m_workFinished = true;
}

bool ThreadTVX::onWorkerThread() const
{
    // Called from any other thread these would block that thread (the GUI
    // thread, typically) instead of the worker.
    if (QThread::currentThread() == this)
        return true;
    qWarning("ThreadTVX: a worker can only suspend itself");
    return false;
}

void ThreadTVX::throwIfStopRequested() const
{
    if (stopRequested())
        throw Stopped{};
}

} // namespace krax::foundation
