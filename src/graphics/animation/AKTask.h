#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace krax::graphics {

// One unit of animation work, driven tick by tick by the kit's frame timer
// (AKCore) until it reports that it has completed. A subclass supplies the
// work of one frame (Perform) and the end test (HasCompleted).
//
// The animated item is watched, not owned: once the widget is destroyed, Item()
// answers null and the task must not reach for it again.
class AKTask
{
public:
    // Called once with the task after it has completed.
    using CompletionDelegate = std::function<void(AKTask& task)>;

    // Draws the task's identifier.
    AKTask();
    virtual ~AKTask();
    AKTask(const AKTask&) = delete;
    AKTask& operator=(const AKTask&) = delete;

    // Takes the clock reading as the task's start, then lets the subclass take
    // its starting state (Started). Calling it again restarts the clock.
    void Start();
    // The clock reading taken by Start, in microseconds; 0 before the task started.
    double StartTime() const;
    // Microseconds since StartTime, read afresh at every call.
    double RunTime() const;
    bool HasStarted() const;

    // Puts the task at the end of this task's chain: it runs after the last
    // task of the chain has completed, followed by its own chain. Null changes
    // nothing, and so does a task whose chain shares a task with this one's (a
    // chain holds each task once).
    void setNextTask(std::shared_ptr<AKTask> task);
    // The task that follows this one, or null.
    std::shared_ptr<AKTask> NextTask() const;

    // The animated widget; null once it has been destroyed.
    QWidget* Item() const;

    // Draws one frame: an intermediate one (false) or the completing one (true).
    virtual void Perform(bool completing) = 0;
    virtual bool HasCompleted() const = 0;

    // Twelve decimal digits, the first of them 1.
    qint64 UniqueID() const;

    // The clock reading taken right after the task's last intermediate frame;
    // none before the first. Kept by the frame timer.
    std::optional<double> lastFrameTime() const;
    void setLastFrameTime(double microseconds);

    const CompletionDelegate& onCompleteAction() const;
    void setOnCompleteAction(CompletionDelegate action);

protected:
    // For the constructors of subclasses.
    void setItem(QWidget& item);
    // Raised by Start once the start time is taken.
    virtual void Started() {}

private:
    double m_startTime = 0.0;
    bool m_started = false;
    std::optional<double> m_lastFrameTime;
    std::shared_ptr<AKTask> m_nextTask;
    QPointer<QWidget> m_item;
    CompletionDelegate m_onCompleteAction;
    qint64 m_identifier = 0;
};

} // namespace krax::graphics
