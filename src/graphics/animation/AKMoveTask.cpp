/*
 * Animates a widget from the bounds captured at start to a target rectangle. Started takes the
 * snapshot, and each intermediate Perform adds an eased share of Delta to it, rounds to whole
 * pixels and applies the result through SetRectNow. The target is read afresh each frame, so
 * changing it mid-run bends the path while the starting bounds stay fixed. HasCompleted compares
 * the same microsecond clock with the duration, and the completing Perform bypasses the curve.
 */
#include "graphics/animation/AKMoveTask.h"

#include "graphics/animation/AKCore.h"
#include "graphics/animation/AKEasing.h"

#include <cmath>
#include <optional>

namespace krax::graphics {

namespace {

constexpr double kMicrosecondsPerSecond = 1000000.0;

qint32 wrappingDifference(qint32 minuend, qint32 subtrahend)
{
    // Unsigned subtraction wraps where signed overflow would be undefined: 2147483647 minus -1
    // gives -2147483648.
    return static_cast<qint32>(static_cast<quint32>(minuend) - static_cast<quint32>(subtrahend));
}

// The fraction dropped toward zero, for a value that has a whole 32-bit part.
std::optional<qint32> wholePixels(double value)
{
    // Converting a double outside the 32-bit range is undefined, so it is refused first. The lower
    // bound is one below the minimum because -2147483648.5 still truncates to a valid value.
    if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0)
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

AKMoveTask::AKMoveTask(QWidget& item)
{
    setItem(item);
    m_newRect = AKCore::AKBounds(item);
}

AKMoveTask::AKMoveTask(QWidget& item, const AKRect& newRect, double seconds, qint32 easingMethod)
    : m_duration(seconds)
    , m_easingMethod(easingMethod)
    , m_newRect(newRect)
{
    setItem(item);
}

double AKMoveTask::duration() const
{
    return m_duration;
}

void AKMoveTask::setDuration(double seconds)
{
    m_duration = seconds;
}

qint32 AKMoveTask::easingMethod() const
{
    return m_easingMethod;
}

void AKMoveTask::setEasingMethod(qint32 index)
{
    m_easingMethod = index;
}

AKRect AKMoveTask::newRect() const
{
    return m_newRect;
}

void AKMoveTask::setNewRect(const AKRect& rect)
{
    m_newRect = rect;
}

AKRect AKMoveTask::GetCurrentRect() const
{
    if (QWidget* item = Item())
        return AKCore::AKBounds(*item);
    return {};
}

AKRect AKMoveTask::OriginalRect() const
{
    return m_startRect;
}

AKRect AKMoveTask::Delta() const
{
    const AKRect start = OriginalRect();
    return {wrappingDifference(m_newRect.Left, start.Left), wrappingDifference(m_newRect.Top, start.Top),
            wrappingDifference(m_newRect.Width, start.Width),
            wrappingDifference(m_newRect.Height, start.Height)};
}

void AKMoveTask::SetRectNow(const AKRect& rect)
{
    if (QWidget* item = Item())
        AKCore::SetAKBounds(*item, rect);
}

void AKMoveTask::Perform(bool completing)
{
    if (completing) {
        SetRectNow(m_newRect);
        return;
    }
    const AKRect start = OriginalRect();
    const AKRect change = Delta();
    const double duration = m_duration * kMicrosecondsPerSecond;
    // With linearTween, Left going from 100 to 300 over 2 seconds gives 100 + 200 * 500000 /
    // 2000000 = 150 after half a second.
    const auto eased = [&](qint32 from, qint32 by) {
        return wholePixels(AKEasing::getEaseValue(m_easingMethod, RunTime(), from, by, duration));
    };
    const std::optional<qint32> top = eased(start.Top, change.Top);
    const std::optional<qint32> left = eased(start.Left, change.Left);
    const std::optional<qint32> width = eased(start.Width, change.Width);
    const std::optional<qint32> height = eased(start.Height, change.Height);
    if (!top || !left || !width || !height)
        return;
    SetRectNow({*left, *top, *width, *height});
}

bool AKMoveTask::HasCompleted() const
{
    if (Item() == nullptr)
        return true;
    // The negated comparison also ends the task for a NaN duration, and a duration of 0 is already
    // met at elapsed time 0.
    return !(RunTime() < m_duration * kMicrosecondsPerSecond);
}

void AKMoveTask::Started()
{
    m_startRect = GetCurrentRect();
}

} // namespace krax::graphics
