/*
 * Exercises the scheduler in AKCore against a clock that the tests set by hand. A test queues work
 * with Animate or Run, then calls tickAt with a time in microseconds and reads the task list, the
 * timer and the widget's bounds. The first tick starts a task and takes its origin, so tests tick
 * at 0 before they expect movement. The task list and the timer belong to AKCore and not to a
 * test, and they outlive each call. The last fixture uses the real timer and event loop instead,
 * and clears that shared state around its test.
 */
#include "graphics/animation/AKCore.h"

#include "AKRectPrinter.h"
#include "AnimationClockFixture.h"
#include "PumpUntil.h"
#include "graphics/NilObjectException.h"
#include "graphics/animation/AKCoreTesting.h"
#include "graphics/animation/AKEasing.h"
#include "graphics/animation/AKMoveTask.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace krax::graphics;
using ::testing::ElementsAre;

namespace {

// A task that records what the frame timer asks of it.
class RecordingTask final : public AKTask
{
public:
    // The duration is in microseconds, because HasCompleted compares it with RunTime directly;
    // AKMoveTask takes seconds. The log is held by reference and must outlive the task.
    RecordingTask(QWidget& item, std::string name, double durationMicroseconds, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_duration(durationMicroseconds)
        , m_log(log)
    {
        setItem(item);
    }

    void Perform(bool completing) override
    {
        // The completing call leaves no frame time, so the size of frameTimes is the number of
        // ordinary frames drawn.
        if (completing) {
            m_log.push_back(m_name + " done");
        } else {
            frameTimes.push_back(RunTime());
        }
    }
    bool HasCompleted() const override { return RunTime() >= m_duration; }

    std::vector<double> frameTimes;

private:
    std::string m_name;
    double m_duration;
    std::vector<std::string>& m_log;
};

// Every geometry a visible widget goes through, as its move and resize events tell.
class GeometryLog : public QObject
{
public:
    explicit GeometryLog(QWidget& widget)
        : m_widget(widget)
    {
        // Qt shows a filter the event before the widget gets it, but after the widget's geometry
        // has been updated, so geometry() is already the new one.
        widget.installEventFilter(this);
    }
    std::vector<QRect> geometries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_widget && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            geometries.push_back(m_widget.geometry());
        // False lets the event go on to the widget; true would swallow it.
        return false;
    }

private:
    QWidget& m_widget;
};

class AKCoreTest : public AnimationClockTest
{
protected:
    AKCoreTest()
    {
        // These rectangles are the starting points of the sums below: m_control runs from {100,
        // 20, 50, 10} unless a test moves it.
        m_window.resize(800, 600);
        m_control.setGeometry(100, 20, 50, 10);
        m_other.setGeometry(0, 0, 10, 10);
    }

    // The window is declared first so that it is destroyed last. The children then detach
    // themselves before the parent goes, which would otherwise try to delete members it does not
    // own.
    QWidget m_window;
    QWidget m_control{&m_window};
    QWidget m_other{&m_window};
};

} // namespace

TEST_F(AKCoreTest, OneTenMillisecondTimerRunsFromTheFirstTaskToTheLast)
{
    // One second over 32 frames: 1'000'000 / 32 = 31'250 microseconds. The timer ticks more often
    // than that, every 10 ms, so many ticks draw nothing for a given task.
    EXPECT_EQ(AKCore::FramePeriod(), 31'250.0);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);

    AKCore::Animate(m_control, {300, 60, 150, 30}, 1.0, 0);
    AKCore::Animate(m_other, {10, 10, 10, 10}, 0.5, 0);
    // A QPointer turns null when the timer is deleted, so the test can watch its end without a
    // dangling pointer.
    const QPointer<const QTimer> timer = AKCore::AnimTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_EQ(timer->parent(), QCoreApplication::instance());

    tickAt(0);
    tickAt(500'000);
    EXPECT_EQ(AKCore::AnimTimer(), timer) << "one task is still running";
    tickAt(1'000'000);
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    // AnimTimer() is null as soon as the last task ends, but the object itself waits for its
    // deferred deletion. No event loop runs here, so the test delivers that event itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(timer.isNull()) << "the stopped timer is discarded";

    AKCore::Animate(m_control, {0, 0, 10, 10}, 1.0, 0);
    EXPECT_NE(AKCore::AnimTimer(), nullptr) << "a later animation makes a new timer";
}

TEST_F(AKCoreTest, AnimateMovesAlongTheCurveAndLandsExactlyOnTheTarget)
{
    const AKRect target{300, 60, 150, 30};
    AKCore::Animate(m_control, target, 1.0, 26); // easeOutBack, which overshoots
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    // A bare pointer into the list: it is good only while AKCore holds the task, so nothing reads
    // it after the final tick.
    const auto* task = dynamic_cast<const AKMoveTask*>(AKCore::Tasks().front().get());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->newRect(), target);
    EXPECT_EQ(task->duration(), 1.0);
    EXPECT_EQ(task->easingMethod(), 26);
    EXPECT_FALSE(task->HasStarted()) << "tasks start at the timer's tick";

    tickAt(0);
    EXPECT_TRUE(task->HasStarted());
    EXPECT_EQ(AKCore::AKBounds(m_control), (AKRect{100, 20, 50, 10}));

    for (const double elapsed : {250'000.0, 500'000.0, 750'000.0}) {
        tickAt(elapsed);
        // Rebuilds the expected value from the curve itself: time and duration in microseconds,
        // the change as target minus start, -1 for the default overshoot, and the fraction dropped
        // by the cast.
        const auto eased = [&](double from, double to) {
            return static_cast<qint32>(AKEasing::easeOutBack(elapsed, from, to - from, 1e6, -1));
        };
        EXPECT_EQ(AKCore::AKBounds(m_control),
                  (AKRect{eased(100, 300), eased(20, 60), eased(50, 150), eased(10, 30)}))
            << "at " << elapsed;
    }
    // The loop's last tick was at 750'000, where the curve gives about 1.064 of the change: 100 +
    // 200 * 1.064 is 312 in whole pixels.
    EXPECT_GT(AKCore::AKBounds(m_control).Left, 300) << "past the target half way";

    // The duration passed between two ticks: a frame past the end of the curve, then the target exactly.
    tickAt(1'004'000);
    EXPECT_EQ(AKCore::AKBounds(m_control), target);
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(AKCoreTest, EachTaskDrawsAtMost32FramesASecond)
{
    std::vector<std::string> log;
    // Neither tick length divides the frame period. Ticks of 10 ms can give a frame every 40 ms at
    // best, so at most 26 in the second; ticks of 1 ms allow one every 32 ms, so at most 32.
    for (const double tick : {10'000.0, 1'000.0}) {
        SCOPED_TRACE(tick);
        auto task = std::make_shared<RecordingTask>(m_control, "task", 1e6, log);
        AKCore::Run(task);
        double elapsed = 0;
        while (!AKCore::Tasks().empty()) {
            tickAt(elapsed);
            elapsed += tick;
        }
        ASSERT_GE(task->frameTimes.size(), 2u);
        EXPECT_EQ(task->frameTimes.front(), 0.0) << "the first frame comes in the tick that starts the task";
        for (std::size_t i = 1; i < task->frameTimes.size(); ++i)
            EXPECT_GE(task->frameTimes[i] - task->frameTimes[i - 1], AKCore::FramePeriod());
        EXPECT_LE(task->frameTimes.size(), 33u);
        EXPECT_GE(task->frameTimes.size(), 25u) << "and one in every frame period that has passed";
        // The loop has already added one tick after the completing one, hence the subtraction.
        EXPECT_EQ(elapsed - tick, 1e6) << "done in the first tick at which the duration has passed";
    }
}

TEST_F(AKCoreTest, AnimationsOfOneWidgetRunOneAfterAnotherFromWhereTheLastEnded)
{
    const AKRect first{200, 20, 50, 10};
    const AKRect second{200, 220, 100, 10};
    const AKRect third{0, 0, 10, 10};
    AKCore::Animate(m_control, first, 1.0, 0);
    AKCore::Animate(m_control, second, 1.0, 0);
    AKCore::Animate(m_control, third, 0.5, 0);
    // Only the head is in the list; later animations of the same widget hang behind it through
    // NextTask.
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    const std::shared_ptr<AKTask> head = AKCore::Tasks().front();
    ASSERT_NE(head->NextTask(), nullptr);
    const auto follower = std::dynamic_pointer_cast<AKMoveTask>(head->NextTask());
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(follower->NextTask(), nullptr);

    tickAt(0);
    tickAt(500'000);
    // Half way from 100 to 200.
    EXPECT_EQ(AKCore::AKBounds(m_control).Left, 150);
    EXPECT_FALSE(follower->HasStarted());
    tickAt(1'000'000);
    EXPECT_EQ(AKCore::AKBounds(m_control), first);
    // The finished head hands its place to the follower within the same tick, so the list is not
    // empty and the timer goes on.
    EXPECT_THAT(AKCore::Tasks(), ElementsAre(std::shared_ptr<AKTask>(follower)));
    EXPECT_FALSE(follower->HasStarted()) << "the successor starts at the next tick";

    // The follower takes its origin only now. Had it done so when it was queued, it would set out
    // from {100, 20, 50, 10} and the widget would jump back.
    tickAt(1'010'000);
    EXPECT_EQ(follower->OriginalRect(), first);
    tickAt(1'510'000);
    // Half a second after its start at 1'010'000: 20 + 200 / 2 = 120 for the top and 50 + 50 / 2 =
    // 75 for the width.
    EXPECT_EQ(AKCore::AKBounds(m_control), (AKRect{200, 120, 75, 10}));
    tickAt(2'010'000);
    EXPECT_EQ(AKCore::AKBounds(m_control), second);
    tickAt(2'020'000);
    tickAt(2'520'000);
    EXPECT_EQ(AKCore::AKBounds(m_control), third);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(AKCoreTest, AnimationsOfDifferentWidgetsRunSideBySide)
{
    AKCore::Animate(m_control, {300, 20, 50, 10}, 1.0, 0);
    AKCore::Animate(m_other, {400, 0, 10, 10}, 2.0, 0);
    EXPECT_EQ(AKCore::Tasks().size(), 2u);
    tickAt(0);
    tickAt(500'000);
    // The same moment is half of one duration and a quarter of the other: 100 + 200 / 2 = 200, and
    // 0 + 400 / 4 = 100.
    EXPECT_EQ(m_control.x(), 200);
    EXPECT_EQ(m_other.x(), 100);
    tickAt(1'000'000);
    EXPECT_EQ(m_control.x(), 300);
    EXPECT_EQ(AKCore::Tasks().size(), 1u);
    EXPECT_NE(AKCore::AnimTimer(), nullptr);
    tickAt(2'000'000);
    EXPECT_EQ(m_other.x(), 400);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(AKCoreTest, TasksCompletingInOneTickAreRetiredNewestFirst)
{
    QWidget third(&m_window);
    std::vector<std::string> log;
    auto a = std::make_shared<RecordingTask>(m_control, "a", 1e6, log);
    auto b = std::make_shared<RecordingTask>(m_other, "b", 1e6, log);
    auto c = std::make_shared<RecordingTask>(third, "c", 1e6, log);
    auto next = std::make_shared<RecordingTask>(m_control, "a's successor", 1e6, log);
    // Linked before Run, so the successor comes in with its predecessor and is never passed to Run
    // itself.
    a->setNextTask(next);
    for (const auto& task : {a, b, c}) {
        task->setOnCompleteAction([&log, &next](AKTask& done) {
            const auto& recording = dynamic_cast<RecordingTask&>(done);
            log.push_back(std::to_string(recording.frameTimes.size()) + " frames, action");
            if (&done == next.get())
                return;
            // A successor has been entered before the action runs.
            const bool successorEntered = !AKCore::Tasks().empty() && AKCore::Tasks().back() == next;
            log.back() += successorEntered ? " after successor" : "";
        });
        AKCore::Run(task);
    }

    tickAt(0);
    // This tick draws an ordinary frame for each task before completing it, which with the frame
    // at 0 makes the two frames in the log.
    tickAt(1'000'000);
    EXPECT_THAT(log, ElementsAre("c done", "2 frames, action", "b done", "2 frames, action", "a done",
                                 "2 frames, action after successor"));
    EXPECT_THAT(AKCore::Tasks(), ElementsAre(std::shared_ptr<AKTask>(next)));
    EXPECT_FALSE(next->HasStarted());
}

TEST_F(AKCoreTest, StopLeavesTheTasksForTheNextRun)
{
    EXPECT_THROW(AKCore::Stop(), NilObjectException) << "nothing to stop";

    AKCore::Animate(m_control, {300, 20, 50, 10}, 1.0, 0);
    tickAt(0);
    AKCore::Stop();
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_EQ(AKCore::Tasks().size(), 1u);
    EXPECT_THROW(AKCore::Stop(), NilObjectException);

    setElapsed(3'000'000);
    // Running any task makes a timer again, and that timer serves the task left behind by Stop as
    // well.
    AKCore::Animate(m_other, {40, 0, 10, 10}, 1.0, 0);
    EXPECT_NE(AKCore::AnimTimer(), nullptr);
    EXPECT_EQ(AKCore::Tasks().size(), 2u);
    // The old task started at 0 and lasts one second, so it lands in this tick, while the new one
    // only starts.
    tickAt(3'000'000);
    EXPECT_EQ(m_control.x(), 300) << "its time counts from its first start";
    EXPECT_EQ(AKCore::Tasks().size(), 1u);
}

TEST_F(AKCoreTest, ACompletionActionMayAnimateTheSameWidgetAgain)
{
    const AKRect first{300, 20, 50, 10};
    const AKRect second{300, 200, 50, 10};
    const auto task = AKCore::NewMoveTask(m_control);
    task->setNewRect(first);
    task->setDuration(1.0);
    // Animate is called here from inside the tick. The new task must enter the list in its own
    // right: joined to the finished task, whose hand-over is already past, it would never run.
    task->setOnCompleteAction([&](AKTask&) { AKCore::Animate(m_control, second, 1.0, 0); });
    AKCore::Run(task);

    tickAt(0);
    tickAt(1'000'000);
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    const auto again = std::dynamic_pointer_cast<AKMoveTask>(AKCore::Tasks().front());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->HasStarted());
    EXPECT_NE(AKCore::AnimTimer(), nullptr);
    tickAt(1'010'000);
    EXPECT_EQ(again->OriginalRect(), first);
    tickAt(2'010'000);
    EXPECT_EQ(AKCore::AKBounds(m_control), second);
}

TEST_F(AKCoreTest, AWidgetDestroyedMidAnimationEndsItsTasksUntouched)
{
    auto doomed = std::make_unique<QWidget>(&m_window);
    doomed->setGeometry(0, 0, 10, 10);
    int completions = 0;
    bool sawTheWidget = false;
    const auto countCompletion = [&](AKTask& done) {
        ++completions;
        sawTheWidget = sawTheWidget || done.Item() != nullptr;
    };
    // Built by hand and not through Animate, so that a completion action can be set before Run.
    // Both tasks have the same widget, so the second waits behind the first.
    const auto first = std::make_shared<AKMoveTask>(*doomed, AKRect{300, 0, 10, 10}, 10.0, 0);
    const auto second = std::make_shared<AKMoveTask>(*doomed, AKRect{0, 300, 10, 10}, 10.0, 0);
    first->setOnCompleteAction(countCompletion);
    second->setOnCompleteAction(countCompletion);
    AKCore::Run(first);
    AKCore::Run(second);
    AKCore::Animate(m_control, {300, 20, 50, 10}, 10.0, 0);

    tickAt(0);
    tickAt(1'000'000);
    // A tenth of the way: 300 * 0.1 = 30.
    EXPECT_EQ(doomed->x(), 30);
    doomed.reset();

    tickAt(1'010'000);
    EXPECT_EQ(completions, 1) << "ended at once, long before its duration";
    EXPECT_EQ(AKCore::Tasks().size(), 2u) << "its successor and the other widget's task";
    tickAt(1'020'000);
    EXPECT_EQ(completions, 2);
    // Both actions still run, but Item() is null in them, so an action has to check it before
    // touching the widget.
    EXPECT_FALSE(sawTheWidget);
    EXPECT_EQ(AKCore::Tasks().size(), 1u);
    // The value is from the frame at 1'000'000, 100 + 200 * 0.1; the two ticks after it fall
    // within one frame period.
    EXPECT_EQ(m_control.x(), 100 + 20) << "the other animation carries on";
}

TEST_F(AKCoreTest, AWindowClosedMidAnimationStillLandsHarmlessly)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 100);
    window.show();
    const AKRect target{150, 120, 300, 200};
    AKCore::Animate(window, target, 1.0, 15);
    tickAt(0);
    tickAt(400'000);
    // Closing only hides this window, which lives on the stack, so the task still has its item and
    // finishes normally.
    window.close();
    tickAt(800'000);
    tickAt(1'000'000);
    EXPECT_EQ(AKCore::AKBounds(window), target);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(AKCoreTest, AFrameWithoutWholePixelsNeverReachesTheWidget)
{
    // Qt holds back move and resize events while a widget is hidden, so without this the log would
    // stay empty and the loop below would check nothing.
    m_window.show();
    GeometryLog geometries(m_control);
    // A zero duration: the first frame's curve divides zero by zero.
    AKCore::Animate(m_control, {300, 60, 150, 30}, 0.0, 0);
    // One tick does it all: the task starts, its undefined frame is skipped, and a run time of 0
    // already meets the duration of 0, so it lands.
    tickAt(0);
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(m_control.geometry(), QRect(300, 60, 150, 30));
    for (const QRect& geometry : geometries.geometries)
        EXPECT_EQ(geometry, QRect(300, 60, 150, 30));
}

TEST_F(AKCoreTest, ANullTaskIsRefused)
{
    EXPECT_THROW(AKCore::Run(nullptr), NilObjectException);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_TRUE(AKCore::Tasks().empty());
}

namespace {

// The real clock and the real timer, driven by the event loop.
class AKCoreRealTimeTest : public ::testing::Test
{
protected:
    // This fixture does not derive from AnimationClockTest, so it clears AKCore's shared state
    // itself, before and after.
    void SetUp() override { AKCore::testing::reset(); }
    void TearDown() override { AKCore::testing::reset(); }
};

} // namespace

TEST_F(AKCoreRealTimeTest, TheTimerDrivesAnAnimationToItsTargetAndThenStops)
{
    QWidget window;
    QWidget control(&window);
    control.setGeometry(0, 0, 20, 20);
    const AKRect target{240, 120, 60, 40};
    AKCore::Animate(control, target, 0.3, 3); // easeInOutQuad never turns back

    std::vector<QRect> seen;
    // The geometry is sampled at each check of the condition, so the same rectangle may appear
    // several times in a row; hence the comparisons below allow equality.
    const bool finished = krax::test::pumpUntil([&] {
        seen.push_back(control.geometry());
        return AKCore::AnimTimer() == nullptr;
    });
    ASSERT_TRUE(finished);
    EXPECT_EQ(AKCore::AKBounds(control), target);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].x(), seen[i - 1].x());
        EXPECT_LE(seen[i].x(), 240);
        EXPECT_GE(seen[i].height(), seen[i - 1].height());
    }
}
