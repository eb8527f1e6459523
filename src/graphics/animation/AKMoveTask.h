#pragma once

#include "graphics/animation/AKRect.h"
#include "graphics/animation/AKTask.h"

namespace krax::graphics {

// Moves and resizes a window or a control from the bounds it has when the task
// starts to NewRect over a number of seconds, along the easing curve of
// EasingMethod (an AKEasing::getEaseValue index). The completing frame puts the
// widget exactly on NewRect, whatever the curve gave last.
class AKMoveTask final : public AKTask
{
public:
    // NewRect is the widget's bounds now; Duration and EasingMethod are 0, so
    // the task moves nothing until they are set.
    explicit AKMoveTask(QWidget& item);
    // The widget's bounds are not read.
    AKMoveTask(QWidget& item, const AKRect& newRect, double seconds, qint32 easingMethod);

    // The length of the animation in seconds.
    double duration() const;
    void setDuration(double seconds);
    qint32 easingMethod() const;
    void setEasingMethod(qint32 index);
    // The bounds the widget has when the task completes.
    AKRect newRect() const;
    void setNewRect(const AKRect& rect);

    // The widget's bounds now; all zero once it has been destroyed.
    AKRect GetCurrentRect() const;
    // The bounds the widget had when the task started; all zero before.
    AKRect OriginalRect() const;
    // NewRect minus OriginalRect, field by field, in wrapping 32-bit arithmetic.
    AKRect Delta() const;
    // Gives the widget these bounds; nothing once it has been destroyed.
    void SetRectNow(const AKRect& rect);

    // An intermediate frame takes each field, in the order Top, Left, Width,
    // Height, from the curve at the elapsed time (read afresh for each). A
    // curve answer that is not finite or does not fit 32 bits (a zero
    // duration, a circular curve past its end) skips the whole frame.
    void Perform(bool completing) override;
    // Once the duration has elapsed (or cannot be compared, a NaN duration),
    // and at once when the widget has been destroyed.
    bool HasCompleted() const override;

protected:
    void Started() override;

private:
    double m_duration = 0.0;
    qint32 m_easingMethod = 0;
    AKRect m_newRect;
    AKRect m_startRect;
};

} // namespace krax::graphics
