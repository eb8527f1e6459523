#include "graphics/animation/AKTask.h"

#include "foundation/util/GlobalMethods.h"
#include "graphics/animation/AKCore.h"

#include <QRandomGenerator>

namespace krax::graphics {

namespace {

// A whole number from minimum to maximum, both included, from the kit's own
// generator: made at the first draw, kept for the rest of the run and never
// seeded again, so the program's shared sequence is left alone.
qint32 Rand(qint32 minimum, qint32 maximum)
{
    static QRandomGenerator myrandom(QRandomGenerator::system()->generate());
    return foundation::GlobalMethods::InRange(myrandom, minimum, maximum);
}

// 1 followed by eleven drawn digits: twelve digits, hence 64 bits.
qint64 drawIdentifier()
{
    qint64 identifier = 1;
    for (int digit = 0; digit < 11; ++digit)
        identifier = identifier * 10 + Rand(0, 9);
    return identifier;
}

} // namespace

AKTask::AKTask()
    : m_identifier(drawIdentifier())
{}

AKTask::~AKTask() = default;

void AKTask::Start()
{
    m_startTime = AKCore::Microseconds();
    m_started = true;
    Started();
}

double AKTask::StartTime() const
{
    return m_startTime;
}

double AKTask::RunTime() const
{
    return AKCore::Microseconds() - m_startTime;
}

bool AKTask::HasStarted() const
{
    return m_started;
}

void AKTask::setNextTask(std::shared_ptr<AKTask> task)
{
    if (!task)
        return;
    // A task met twice would close the chain into a ring that never ends, so
    // the two chains must not share a task.
    AKTask* last = this;
    for (AKTask* link = this; link != nullptr; link = link->m_nextTask.get()) {
        for (const AKTask* joining = task.get(); joining != nullptr; joining = joining->m_nextTask.get()) {
            if (joining == link)
                return;
        }
        last = link;
    }
    last->m_nextTask = std::move(task);
}

std::shared_ptr<AKTask> AKTask::NextTask() const
{
    return m_nextTask;
}

QWidget* AKTask::Item() const
{
    return m_item.data();
}

void AKTask::setItem(QWidget& item)
{
    m_item = &item;
}

qint64 AKTask::UniqueID() const
{
    return m_identifier;
}

std::optional<double> AKTask::lastFrameTime() const
{
    return m_lastFrameTime;
}

void AKTask::setLastFrameTime(double microseconds)
{
    m_lastFrameTime = microseconds;
}

const AKTask::CompletionDelegate& AKTask::onCompleteAction() const
{
    return m_onCompleteAction;
}

void AKTask::setOnCompleteAction(CompletionDelegate action)
{
    m_onCompleteAction = std::move(action);
}

} // namespace krax::graphics
