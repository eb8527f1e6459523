#pragma once

#include <QSize>

#include <functional>

class QWidget;

// The animated resize of a window: the window grows or shrinks to the new
// size over a short time, its top-left corner staying where it is, while the
// program goes on running. A window that the user cannot resize keeps that
// property at every step.
namespace krax::platform::SmoothWindowResize {

// Starts resizing the window to `target` (the same measure as the window's
// width and height) and calls `done` once it has arrived. A resize of the
// same window still under way stops where it is and its `done` is dropped.
// The resize belongs to the window: when the window goes first, `done` is
// never called. With a duration of 0 the window takes the size and `done`
// runs before this returns.
void Resize(QWidget& window, const QSize& target, std::function<void()> done);

// Whether a resize of the window is under way.
bool IsResizing(const QWidget& window);

// Ends a resize under way at once: the window takes its target size and its
// `done` runs. Nothing without one.
void Finish(QWidget& window);

// How long a resize takes, in milliseconds (200 unless set).
int Duration();
void SetDuration(int milliseconds);

} // namespace krax::platform::SmoothWindowResize
