#include "graphics/animation/AKCore.h"

#include "graphics/NilObjectException.h"
#include "graphics/animation/AKCoreTesting.h"
#include "graphics/animation/AKMoveTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace krax::graphics::AKCore {

namespace {

// The kit's state. The timer belongs to the application object, so that it
// goes with it even when animations are still running at the end.
struct Kit
{
    QPointer<QTimer> animTimer;
    std::vector<std::shared_ptr<AKTask>> tasks;
    testing::MicrosecondClock clock;
};

Kit& kit()
{
    static Kit instance;
    return instance;
}

// One tick: start what has not started, draw the frames that are due, then
// retire what has completed, newest first, handing on successors.
void frameLoop()
{
    std::vector<std::shared_ptr<AKTask>>& tasks = kit().tasks;
    // Frames may send events whose handlers enter tasks: the end of the list
    // is read afresh, and each task is held while it works.
    for (std::size_t position = 0; position < tasks.size(); ++position) {
        const std::shared_ptr<AKTask> task = tasks[position];
        if (!task->HasStarted())
            task->Start();
        const std::optional<double> lastFrame = task->lastFrameTime();
        if (!lastFrame || Microseconds() - *lastFrame >= FramePeriod()) {
            task->Perform(false);
            task->setLastFrameTime(Microseconds());
        }
    }
    // Tasks entered from here on are appended beyond the position reached, so
    // they are first visited at the next tick.
    for (std::size_t position = tasks.size(); position-- > 0;) {
        const std::shared_ptr<AKTask> task = tasks[position];
        if (!task->HasCompleted())
            continue;
        task->Perform(true);
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(position));
        if (std::shared_ptr<AKTask> next = task->NextTask())
            Run(std::move(next));
        // A copy: the action may give the task another one.
        if (const AKCompletionDelegate action = task->onCompleteAction())
            action(*task);
    }
    // The timer is there whenever it runs this; only a test steps without one.
    if (tasks.empty() && !kit().animTimer.isNull())
        Stop();
}

} // namespace

AKRect AKBounds(const QWidget& item)
{
    const QRect bounds = item.geometry();
    return {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
}

void SetAKBounds(QWidget& item, const AKRect& rect)
{
    // Size and position change in one step: no frame shows the new size at the
    // old place, and a window is not asked twice. For a window this places
    // its content area (move() would place its frame).
    item.setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
}

AKRect CreateRect(qint32 top, qint32 left, qint32 height, qint32 width)
{
    return {left, top, width, height};
}

double Microseconds()
{
    if (kit().clock)
        return kit().clock();
    static const QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(since.nsecsElapsed()) / 1000.0;
}

double FramePeriod()
{
    return 1000000.0 / FPS;
}

void Run(std::shared_ptr<AKTask> task)
{
    if (!task)
        throw NilObjectException();
    if (kit().animTimer.isNull())
        Start();
    std::vector<std::shared_ptr<AKTask>>& tasks = kit().tasks;
    if (QWidget* item = task->Item()) {
        for (const std::shared_ptr<AKTask>& entry : tasks) {
            if (entry->Item() == item) {
                entry->setNextTask(std::move(task));
                return;
            }
        }
    }
    tasks.push_back(std::move(task));
}

void Start()
{
    if (!kit().animTimer.isNull())
        return;
    Q_ASSERT(QCoreApplication::instance() != nullptr);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kTimerPeriodMilliseconds);
    QObject::connect(timer, &QTimer::timeout, timer, frameLoop);
    kit().animTimer = timer;
    timer->start();
}

void Stop()
{
    QTimer* timer = kit().animTimer.data();
    if (timer == nullptr)
        throw NilObjectException();
    kit().animTimer = nullptr;
    timer->stop();
    // Stop runs inside the timer's own timeout.
    timer->deleteLater();
}

std::shared_ptr<AKMoveTask> NewMoveTask(QWidget& item)
{
    return std::make_shared<AKMoveTask>(item);
}

void Animate(QWidget& item, const AKRect& rect, double seconds, qint32 easingIndex)
{
    const std::shared_ptr<AKMoveTask> task = NewMoveTask(item);
    task->setDuration(seconds);
    task->setNewRect(rect);
    task->setEasingMethod(easingIndex);
    Run(task);
}

const QTimer* AnimTimer()
{
    return kit().animTimer.data();
}

const std::vector<std::shared_ptr<AKTask>>& Tasks()
{
    return kit().tasks;
}

namespace testing {

void setMicrosecondClock(MicrosecondClock clock)
{
    kit().clock = std::move(clock);
}

void useRealClock()
{
    kit().clock = nullptr;
}

void runFrameLoop()
{
    frameLoop();
}

void reset()
{
    if (!kit().animTimer.isNull())
        Stop();
    kit().tasks.clear();
    useRealClock();
}

} // namespace testing

} // namespace krax::graphics::AKCore
