/*
 * Drives a worker thread that can pause and wait for its owner, and checks the handshake between
 * the two. The job calls SuspendForReason() or RequestGUIUpdate(), which can block its thread; the
 * owner notices the state Suspended by polling or by signal, reads the reason and lets the job go
 * on with ResumeAfterHandling(). KillTVX() ends a running or suspended worker without returning to
 * the job from such a call, and workFinished() then stays false. Jobs run on the worker thread and
 * most checks on the test's own, so shared values are atomic, or are read after join().
 */
#include "foundation/process/ThreadTVX.h"

#include "ProcessTestSupport.h"
#include "StandardErrorCapture.h"
#include "TempHomeTest.h"
#include "foundation/process/NSTaskTVX.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>

using krax::foundation::NSTaskTVX;
using krax::foundation::ThreadTVX;
using krax::test::fixtureTool;
using krax::test::pumpUntil;
using State = ThreadTVX::State;

namespace {

// Far more than a job here needs. join() can spend it twice, once while pumping events and once in
// wait().
constexpr int kJoinMilliseconds = 30000;

// A worker whose job is a function given by the test.
class ScriptedWorker : public ThreadTVX
{
public:
    using Script = std::function<void(ScriptedWorker&)>;

    explicit ScriptedWorker(Script script)
        : m_script(std::move(script))
    {}
    // Ends the thread while this object is still whole: work() is overridden in this class and
    // uses m_script, which is destroyed right after this body. For a worker that never started or
    // has already ended, both calls return without effect.
    ~ScriptedWorker() override
    {
        KillTVX();
        wait();
    }

protected:
    void work() override { m_script(*this); }

private:
    Script m_script;
};

// Handles suspensions as an owner window does, from a polling timer, and
// from the worker's signal as well, so that both race for every suspension.
class CountingOwner
{
public:
    explicit CountingOwner(ThreadTVX& worker)
        : m_worker(worker)
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { serve(); });
        // The timer serves as the context object, so serve() runs in the owner's thread wherever
        // the signal is emitted, and the connection ends with the timer.
        QObject::connect(&worker, &ThreadTVX::suspendedForOwner, &m_timer, [this] { serve(); });
        m_timer.start();
    }

    // Raised before the worker is resumed, so the worker can check it.
    std::atomic<int> handled{0};
    // Touched by the owner's thread alone, so it needs no lock.
    QList<qint32> reasons;

private:
    void serve()
    {
        // The timer and the signal may both come for one suspension. Whichever is second finds it
        // resumed or finished and leaves, so each is counted once.
        if (m_worker.state() != State::Suspended || m_worker.suspendReasonFinished())
            return;
        // The reason must be read and the count raised before the resume; after it the worker may
        // already be in its next suspension with another reason.
        reasons.append(m_worker.suspendReason());
        handled.fetch_add(1);
        EXPECT_TRUE(m_worker.ResumeAfterHandling());
    }

    ThreadTVX& m_worker;
    QTimer m_timer;
};

bool join(ThreadTVX& worker)
{
    // Pumps events while waiting, so that queued signals of the worker never pile up.
    return pumpUntil([&worker] { return worker.isFinished(); },
                     std::chrono::milliseconds(kJoinMilliseconds)) &&
           worker.wait(QDeadlineTimer(kJoinMilliseconds));
}

} // namespace

TEST(ThreadTVXTest, FreshAndFinishedMarkTheLifecycle)
{
    QSemaphore gate;
    // Both start as true, so a job that never ran would fail the checks below.
    std::atomic<bool> freshInside{true};
    std::atomic<bool> finishedInside{true};
    ScriptedWorker worker([&](ScriptedWorker& self) {
        freshInside = self.isFresh();
        finishedInside = self.workFinished();
        // Holds the job open, so the worker cannot end before its state is checked after the
        // start.
        gate.acquire();
    });
    EXPECT_TRUE(worker.isFresh());
    EXPECT_FALSE(worker.workFinished());
    EXPECT_EQ(worker.state(), State::NotRunning);

    worker.start();
    EXPECT_EQ(worker.state(), State::Running) << "a poll right after the start must not see an ended worker";
    gate.release();
    ASSERT_TRUE(join(worker));

    EXPECT_FALSE(freshInside);
    EXPECT_FALSE(finishedInside);
    EXPECT_FALSE(worker.isFresh());
    EXPECT_TRUE(worker.workFinished());
    EXPECT_EQ(worker.state(), State::NotRunning);
}

TEST(ThreadTVXTest, OwnerSeesTheSuspensionAndResumesItOnce)
{
    std::atomic<bool> returned{false};
    ScriptedWorker worker([&](ScriptedWorker& self) {
        self.SuspendForReason(42);
        returned = true;
    });
    worker.start();
    // From here the worker is blocked inside SuspendForReason(), so the checks up to the resume
    // cannot race with it.
    ASSERT_TRUE(pumpUntil([&] { return worker.state() == State::Suspended; }));

    EXPECT_EQ(worker.suspendReason(), 42);
    EXPECT_FALSE(worker.suspendReasonFinished());
    EXPECT_FALSE(returned);

    EXPECT_TRUE(worker.ResumeAfterHandling());
    EXPECT_FALSE(worker.ResumeAfterHandling()) << "only one resume per suspension";
    ASSERT_TRUE(join(worker));
    EXPECT_TRUE(returned);
    EXPECT_TRUE(worker.suspendReasonFinished());
    EXPECT_TRUE(worker.workFinished());
}

TEST(ThreadTVXTest, EveryRequestIsHandledExactlyOnceAndInOrder)
{
    constexpr int kRequests = 200;
    std::atomic<int> outOfStep{0};
    // The owner needs the worker to be constructed and the job needs the owner, so the job reaches
    // it through this pointer, which must be set before start().
    CountingOwner* owner = nullptr;
    ScriptedWorker worker([&](ScriptedWorker& w) {
        // On return from request 0 the count must be 1, and from request 199 it must be 200. An
        // early wake-up or a suspension served twice would shift it.
        for (int request = 0; request < kRequests; ++request) {
            w.SuspendForReason(request);
            // Back from the suspension only after the owner handled exactly this one.
            if (owner->handled.load() != request + 1 || !w.suspendReasonFinished())
                ++outOfStep;
        }
    });
    CountingOwner counting(worker);
    owner = &counting;

    worker.start();
    ASSERT_TRUE(join(worker));

    QList<qint32> expected;
    for (int request = 0; request < kRequests; ++request)
        expected.append(request);
    EXPECT_EQ(counting.reasons, expected);
    EXPECT_EQ(outOfStep.load(), 0);
    EXPECT_TRUE(worker.workFinished());
}

TEST(ThreadTVXTest, ResumeWithNothingWaitingIsNotKeptForLater)
{
    QSemaphore gate;
    std::atomic<bool> returned{false};
    ScriptedWorker worker([&](ScriptedWorker& self) {
        gate.acquire();
        self.SuspendForReason(1);
        returned = true;
    });

    worker.SuspendForReason(9); // on the GUI thread: refused instead of blocking it
    EXPECT_EQ(worker.suspendReason(), 0);
    EXPECT_EQ(worker.state(), State::NotRunning);

    worker.start();
    // The worker is still before or at the gate, so nothing is suspended and the call is refused.
    EXPECT_FALSE(worker.ResumeAfterHandling());
    gate.release();
    // Waits for the end of Running and not for Suspended: if the early resume had been kept, the
    // worker would run through, and the next line reports that at once instead of after a timeout.
    ASSERT_TRUE(pumpUntil([&] { return worker.state() != State::Running; }));
    EXPECT_EQ(worker.state(), State::Suspended) << "the early resume woke the later suspension";
    EXPECT_FALSE(returned);

    EXPECT_TRUE(worker.ResumeAfterHandling());
    ASSERT_TRUE(join(worker));
    EXPECT_TRUE(returned);
}

TEST(ThreadTVXTest, DisplayUpdatesAreThrottledUnlessForced)
{
    struct Step
    {
        double clock;
        bool force;
        bool suspends;
    };
    // The last update time starts at 0; a request passes only when the clock
    // is strictly more than 250,000 microseconds past it.
    const QList<Step> steps = {
        {250000, false, false}, {250001, false, true}, // interval passed by one microsecond
        {350001, false, false},                        // 100 ms after it
        {500001, false, false}, {500002, false, true}, // exactly at the interval, then just past it
        {500003, true, true},                          // forced, and starts a new interval
        {750003, false, false}, {750004, false, true},
        {750005, true, true},   {750006, true, true}, // forced requests always pass
    };

    std::atomic<double> clock{0};
    // Filled by the worker and read only after join(), so it needs no lock.
    QList<bool> suspended;
    CountingOwner* owner = nullptr;
    ScriptedWorker worker([&](ScriptedWorker& self) {
        // 250001 passes and becomes the last update time, so 500001 is exactly 250,000 past it and
        // fails, while 500002 passes. The forced request at 500003 moves the start again, which is
        // why 750003 fails and 750004 passes.
        for (const Step& step : steps) {
            clock = step.clock;
            // The owner raises the count before it resumes the worker, so a changed count after
            // the call proves that the call suspended.
            const int before = owner->handled.load();
            self.RequestGUIUpdate(step.force);
            suspended.append(owner->handled.load() != before);
        }
    });
    // Replaces the real clock, so that the limits can be hit to the microsecond.
    worker.setMicrosecondClock([&clock] { return clock.load(); });
    CountingOwner counting(worker);
    owner = &counting;

    worker.start();
    ASSERT_TRUE(join(worker));

    ASSERT_EQ(suspended.size(), steps.size());
    for (qsizetype index = 0; index < steps.size(); ++index)
        EXPECT_EQ(suspended[index], steps[index].suspends)
            << "step " << index << " at " << steps[index].clock;
    for (const qint32 reason : counting.reasons)
        EXPECT_EQ(reason, ThreadTVX::kDisplayUpdateReason);
}

TEST(ThreadTVXTest, KillEndsASuspendedOrRunningWorker)
{
    struct Case
    {
        const char* name;
        State stateAtKill;
        std::function<void(ScriptedWorker&)> job;
    };
    // The running job never leaves its loop by itself, so the kill has to take effect inside
    // RequestGUIUpdate() even when that call does not suspend.
    const Case cases[] = {
        {"suspended", State::Suspended, [](ScriptedWorker& self) { self.SuspendForReason(5); }},
        {"running", State::Running,
         [](ScriptedWorker& self) {
             // The clock never moves, so no request ever suspends.
             for (;;)
                 self.RequestGUIUpdate(false);
         }},
    };
    for (const Case& c : cases) {
        std::atomic<bool> passedOn{false};
        std::atomic<bool> started{false};
        ScriptedWorker worker([&](ScriptedWorker& self) {
            started = true;
            c.job(self);
            passedOn = true;
        });
        worker.setMicrosecondClock([] { return 1.0; });
        worker.start();
        // The state alone is not enough, since Running is reported right after start(), before the
        // job has begun.
        ASSERT_TRUE(pumpUntil([&] { return started && worker.state() == c.stateAtKill; })) << c.name;

        worker.KillTVX();
        EXPECT_TRUE(worker.stopRequested()) << c.name;
        ASSERT_TRUE(join(worker)) << c.name;
        // The kill does not make the blocked call return; the rest of the job is skipped.
        EXPECT_FALSE(passedOn) << c.name;
        EXPECT_FALSE(worker.workFinished()) << c.name;
        EXPECT_EQ(worker.state(), State::NotRunning) << c.name;
    }
}

// An exception that escapes work(), memory running out among them, ends the
// worker as a kill does, unfinished, and is logged under the worker's name;
// it never reaches std::terminate, and the program goes on.
TEST(ThreadTVXTest, AWorkerWhoseWorkFailsEndsUnfinishedAndTheFailureIsLogged)
{
    // A worker without an object name is logged as krax::foundation::ThreadTVX, although the
    // object is a ScriptedWorker, which declares no Q_OBJECT of its own.
    const struct
    {
        const char* what;
        QString name;
        std::function<void()> failure;
        const char* logged;
    } cases[] = {
        {"memory ran out", "SystemReport", [] { throw std::bad_alloc(); },
         "krax-daror-editor: A task of the worker thread \"SystemReport\" was given up, as it ran out of "
         "memory; "
         "the program goes on.\n"},
        {"an error, in a worker without a name of its own", QString(),
         [] { throw std::runtime_error("no uname"); },
         "krax-daror-editor: A task of the worker thread \"krax::foundation::ThreadTVX\" was given up, as it "
         "failed: no "
         "uname; the program goes on.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> passedOn{false};
        ScriptedWorker worker([&](ScriptedWorker&) {
            c.failure();
            passedOn = true;
        });
        worker.setObjectName(c.name);
        // The capture spans start and end of the thread, because the message is written while the
        // worker ends and not by a call in this test.
        const QByteArray log = krax::test::captureStandardError([&] {
            worker.start();
            ASSERT_TRUE(join(worker));
        });
        EXPECT_FALSE(passedOn);
        EXPECT_FALSE(worker.workFinished());
        EXPECT_EQ(worker.state(), State::NotRunning);
        EXPECT_EQ(log.toStdString(), c.logged);
    }
}

TEST(ThreadTVXTest, KillLeavesAWorkerThatIsNotRunningAlone)
{
    // The update request is a point where a kill takes effect, so a kill kept from before the
    // start would end this job unfinished. The fixed clock keeps the request from suspending, as
    // no owner is there to resume it.
    ScriptedWorker idle([](ScriptedWorker& self) { self.RequestGUIUpdate(false); });
    idle.setMicrosecondClock([] { return 1.0; });
    idle.KillTVX();
    EXPECT_FALSE(idle.stopRequested()) << "never started";
    idle.start();
    ASSERT_TRUE(join(idle));
    EXPECT_TRUE(idle.workFinished()) << "an earlier kill does not reach a later start";

    idle.KillTVX();
    EXPECT_FALSE(idle.stopRequested()) << "already finished";
    EXPECT_TRUE(idle.workFinished());
}

TEST(ThreadTVXTest, DestroyingASuspendedWorkerEndsIt)
{
    std::atomic<bool> passedOn{false};
    auto worker = std::make_unique<ScriptedWorker>([&](ScriptedWorker& self) {
        self.SuspendForReason(3);
        passedOn = true;
    });
    worker->start();
    ASSERT_TRUE(pumpUntil([&] { return worker->state() == State::Suspended; }));
    // The destructor kills the worker and then waits for it. With no owner to resume the
    // suspension, the wait ends only if the kill wakes the thread.
    worker.reset();
    EXPECT_FALSE(passedOn);
}

TEST(ThreadTVXTest, WorkerRunsAToolAndShowsItsResult)
{
    QByteArray output;
    ScriptedWorker worker([&](ScriptedWorker& self) {
        NSTaskTVX task;
        task.Run(fixtureTool(), {"out", "from the worker"}, true);
        output = task.result().bytes();
        // Set before the update request, so an owner handling the suspension finds the new text.
        self.setLastMajorStatus(QString::fromUtf8(output));
        self.RequestGUIUpdate(true);
    });
    // A forced request suspends, so without an owner the worker would never end.
    CountingOwner owner(worker);
    worker.start();
    ASSERT_TRUE(join(worker));
    EXPECT_EQ(output, QByteArray("from the worker"));
    EXPECT_EQ(worker.lastMajorStatus(), QStringLiteral("from the worker"));
    EXPECT_EQ(owner.reasons, QList<qint32>{ThreadTVX::kDisplayUpdateReason});
}

class ThreadTVXToolTest : public krax::test::TempHomeTest
{};

TEST_F(ThreadTVXToolTest, KillingAWorkerStopsTheToolItRuns)
{
    const QString pidFile = homePath() + QStringLiteral("/tool.pid");
    std::atomic<bool> toolHadError{false};
    std::atomic<qint32> toolStatus{0};
    ScriptedWorker worker([&](ScriptedWorker& self) {
        NSTaskTVX task;
        // The sleep is far longer than join() waits, so the test can pass only if the kill ends
        // the tool early.
        task.Run(fixtureTool(), {"pidfile", pidFile, "sleep", "60000"}, false);
        toolHadError = task.hadError();
        toolStatus = task.errorCode();
        // Run() comes back to the job after the kill, since the two values above are still stored.
        // This request is where the worker then ends; without it the job would run to its end and
        // count as finished.
        self.RequestGUIUpdate(true);
    });
    worker.start();
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(pidFile); }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t toolPid = file.readAll().trimmed().toInt();
    ASSERT_GT(toolPid, 0);
    // Signal 0 sends nothing and only tests whether the process exists.
    ASSERT_EQ(::kill(toolPid, 0), 0) << "the tool runs";

    worker.KillTVX();
    ASSERT_TRUE(join(worker));

    EXPECT_TRUE(toolHadError);
    EXPECT_EQ(toolStatus.load(), -1);
    EXPECT_FALSE(worker.workFinished());
    // Cleared so that ESRCH can come only from the call below. A process that has ended but was
    // not waited for would still be found, so the error also shows that its status was collected.
    errno = 0;
    EXPECT_EQ(::kill(toolPid, 0), -1) << "the tool outlived its worker";
    EXPECT_EQ(errno, ESRCH) << "the tool is gone and reaped";
}
