#pragma once

#include "graphics/animation/AKRect.h"
#include "graphics/animation/AKTask.h"

#include <memory>
#include <vector>

class QTimer;
class QWidget;

namespace krax::graphics {

class AKMoveTask;

// The animation kit: the bounds of windows and controls as AKRect, and the
// scheduler that runs every animation task of the program on one shared frame
// timer. The timer exists only while tasks do: the first Run creates it, and
// the tick that leaves the task list empty discards it. Everything runs on the
// GUI thread, and an application object must exist.
namespace AKCore {

using AKCompletionDelegate = AKTask::CompletionDelegate;

// Bounds of a widget as Left, Top, Width, Height: for a window its content
// area on the screen (the frame not included), for a control its geometry in
// its parent.
AKRect AKBounds(const QWidget& item);
// Applies size and position together. The bounds are not read back: whatever
// the widget makes of them (a minimum size) is not seen.
void SetAKBounds(QWidget& item, const AKRect& rect);
// Note the argument order, which is not the field order.
AKRect CreateRect(qint32 top, qint32 left, qint32 height, qint32 width);

// A monotonic clock in microseconds, the kit's only notion of time.
double Microseconds();

// Frames a task draws at most per second, and the tick of the frame timer.
inline constexpr qint32 FPS = 32;
inline constexpr int kTimerPeriodMilliseconds = 10;
// 1,000,000 / FPS microseconds.
double FramePeriod();

// Enters a task: behind the chain of the task that already animates the same
// widget, else at the end of the task list. Starts the timer when none runs.
// A null task raises NilObjectException and changes nothing.
void Run(std::shared_ptr<AKTask> task);
// Creates the frame timer unless one runs.
void Start();
// Discards the running frame timer (NilObjectException when none runs); the
// task list is kept, and the next Run carries on with it.
void Stop();

// A move task for the widget that moves nothing yet (see AKMoveTask); not entered.
std::shared_ptr<AKMoveTask> NewMoveTask(QWidget& item);
// Moves and resizes the widget to the rectangle over the seconds along the
// easing curve of the index, after whatever animations of the same widget
// were entered before.
void Animate(QWidget& item, const AKRect& rect, double seconds, qint32 easingIndex);

// The running frame timer, or null.
const QTimer* AnimTimer();
// The tasks being animated, in the order they entered; successors waiting in
// a chain are not in it.
const std::vector<std::shared_ptr<AKTask>>& Tasks();

} // namespace AKCore

} // namespace krax::graphics
