#include "foundation/process/ThreadTVX.h"

#include "platform/WorkerGuard.h"

#include <QMutexLocker>

#include <chrono>

namespace krax::foundation {
namespace {

double steadyMicroseconds()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// The fields shared with the owner's thread are read and written under the mutex.
template <typename T>
T lockedRead(QMutex& mutex, const T& field)
{
    const QMutexLocker lock(&mutex);
    return field;
}

template <typename T>
void lockedWrite(QMutex& mutex, T& field, const T& value)
{
    const QMutexLocker lock(&mutex);
    field = value;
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
    return lockedRead(m_mutex, m_wantsToCloseWindow);
}

void ThreadTVX::setWantsToCloseWindow(bool wants)
{
    lockedWrite(m_mutex, m_wantsToCloseWindow, wants);
}

bool ThreadTVX::askedToStop() const
{
    return lockedRead(m_mutex, m_askedToStop);
}

void ThreadTVX::setAskedToStop(bool asked)
{
    lockedWrite(m_mutex, m_askedToStop, asked);
}

QString ThreadTVX::lastMajorStatus() const
{
    return lockedRead(m_mutex, m_lastMajorStatus);
}

void ThreadTVX::setLastMajorStatus(const QString& status)
{
    lockedWrite(m_mutex, m_lastMajorStatus, status);
}

QString ThreadTVX::lastMinorStatus() const
{
    return lockedRead(m_mutex, m_lastMinorStatus);
}

void ThreadTVX::setLastMinorStatus(const QString& status)
{
    lockedWrite(m_mutex, m_lastMinorStatus, status);
}

qint32 ThreadTVX::progressMaximum() const
{
    return lockedRead(m_mutex, m_progressMaximum);
}

void ThreadTVX::setProgressMaximum(qint32 maximum)
{
    lockedWrite(m_mutex, m_progressMaximum, maximum);
}

qint32 ThreadTVX::progressValue() const
{
    return lockedRead(m_mutex, m_progressValue);
}

void ThreadTVX::setProgressValue(qint32 value)
{
    lockedWrite(m_mutex, m_progressValue, value);
}

qint32 ThreadTVX::suspendReason() const
{
    return lockedRead(m_mutex, m_suspendReason);
}

bool ThreadTVX::suspendReasonFinished() const
{
    return lockedRead(m_mutex, m_suspendReasonFinished);
}

bool ThreadTVX::isFresh() const
{
    return lockedRead(m_mutex, m_fresh);
}

bool ThreadTVX::workFinished() const
{
    return lockedRead(m_mutex, m_workFinished);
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
    return lockedRead(m_mutex, m_stopRequested);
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
    // A work() that fails ends the worker as a kill does, unfinished; the
    // log says why, under the worker's name or else its class's.
    const QString name = objectName();
    bool finished = false;
    platform::WorkerGuard::Run(
        name.isEmpty() ? QAnyStringView(metaObject()->className()) : QAnyStringView(name), [this, &finished] {
            try {
                work();
                finished = true;
            } catch (const Stopped&) {
            }
        });
    if (finished)
        lockedWrite(m_mutex, m_workFinished, true);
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
