#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <functional>

namespace krax::foundation {

// The base of the program's background workers.
//
// A worker never touches the display. When it has something to show it
// suspends itself with a reason (SuspendForReason, or RequestGUIUpdate for a
// display update) and stays blocked until its owner, on the GUI thread, has
// handled the reason and called ResumeAfterHandling. The owner learns of a
// suspension by polling state() from a timer, or through the queued signal
// suspendedForOwner(); either way each suspension is resumed exactly once:
// a resume that finds no suspension waiting is dropped, never kept for the
// next one.
//
// The texts and numbers that a worker and its owner share (status texts,
// progress, the stop and close wishes) may be read and written from either
// thread; the base class only keeps them.
//
// A worker is started once, with QThread::start(). KillTVX ends it at its
// next suspension or display-update request (and stops a tool that it runs
// through NSTaskTVX); work that runs long between those points should check
// stopRequested(). Destroying a worker kills it and waits for its thread;
// a subclass whose work() uses its own members does the same (KillTVX, then
// wait) in its own destructor, as those members are gone by the time this
// class's destructor runs.
class ThreadTVX : public QThread
{
    Q_OBJECT

public:
    // A clock counting microseconds that only ever moves forwards.
    using MicrosecondClock = std::function<double()>;

    enum class State
    {
        NotRunning, // not started yet, or ended
        Running,
        Suspended, // waiting for its owner
    };

    // The reason of a display-update suspension.
    static constexpr qint32 kDisplayUpdateReason = -1;
    // Display-update requests that are not forced come through at most this often.
    static constexpr double kDisplayUpdateIntervalMicroseconds = 250000.0;

    explicit ThreadTVX(QObject* parent = nullptr);
    ~ThreadTVX() override;

    // Shared between the worker and its owner; the base class does not use them.
    bool wantsToCloseWindow() const;
    void setWantsToCloseWindow(bool wants);
    bool askedToStop() const;
    void setAskedToStop(bool asked);
    QString lastMajorStatus() const;
    void setLastMajorStatus(const QString& status);
    QString lastMinorStatus() const;
    void setLastMinorStatus(const QString& status);
    qint32 progressMaximum() const;
    void setProgressMaximum(qint32 maximum);
    qint32 progressValue() const;
    void setProgressValue(qint32 value);

    // The reason of the latest suspension.
    qint32 suspendReason() const;
    // False from the moment the worker suspends itself until its owner has
    // handled that suspension.
    bool suspendReasonFinished() const;
    // True from construction until the thread starts running.
    bool isFresh() const;
    // True once work() has returned; a killed worker never gets there, nor
    // one whose work() failed: an exception that escapes it is logged, and
    // the worker ends as a killed one does, the program going on.
    bool workFinished() const;
    State state() const;
    // Whether KillTVX has been called on the running worker.
    bool stopRequested() const;

    // Worker side; each call is refused unless made on the worker's own thread.

    // Suspends the worker for a display update, unless the request is not
    // forced and comes no later than kDisplayUpdateIntervalMicroseconds after
    // the previous display update.
    void RequestGUIUpdate(bool force);
    // Records the reason and blocks the worker until its owner has handled
    // the suspension.
    void SuspendForReason(qint32 reason);

    // Owner side.

    // Marks the waiting suspension handled and lets the worker go on. Answers
    // false, and does nothing, when the worker is not waiting for its owner.
    bool ResumeAfterHandling();
    // Ends a started worker in whatever state it is; does nothing to a worker
    // that is not running. Does not wait for the thread: a suspended worker
    // wakes and unwinds at once, a running one at its next suspension or
    // display-update request.
    void KillTVX();
    // Replaces the clock that paces display updates; call before start().
    void setMicrosecondClock(MicrosecondClock clock);

signals:
    // Emitted on the worker's thread each time it suspends itself; delivered
    // queued to an owner on another thread. By the time it arrives the
    // suspension may already have been handled: the owner reads state() and
    // suspendReason() then, not at emission.
    void suspendedForOwner();

protected:
    // The worker's job, run on its own thread. Does nothing by default.
    virtual void work() {}

private:
    // Unwinds work() after KillTVX; caught by run() alone.
    struct Stopped
    {};

    void run() final;
    bool onWorkerThread() const;
    void throwIfStopRequested() const;

    mutable QMutex m_mutex;
    QWaitCondition m_resumed;

    bool m_wantsToCloseWindow = false;
    bool m_askedToStop = false;
    QString m_lastMajorStatus;
    QString m_lastMinorStatus;
    qint32 m_progressMaximum = 0;
    qint32 m_progressValue = 0;

    qint32 m_suspendReason = 0;
    bool m_suspendReasonFinished = false;
    bool m_suspended = false;
    bool m_fresh = true;
    bool m_workFinished = false;
    bool m_stopRequested = false;

    MicrosecondClock m_clock;
    // Only touched on the worker's thread.
    double m_lastUpdateMicroseconds = 0.0;
};

} // namespace krax::foundation
