#pragma once

#include <QPointer>
#include <QTimer>

namespace krax::windows {

class WindowTVX;

// The second timer of a window: restarted for one 1-millisecond shot at every
// resize of its window. Its shot does nothing; it stays as the place where a
// window could refresh itself once a burst of resizes has passed.
class TimerWindowResizeRefresh : public QTimer
{
    Q_OBJECT

public:
    explicit TimerWindowResizeRefresh(QObject* owner = nullptr);

    // The window that owns the timer; cleared when the window closes.
    QPointer<WindowTVX> wParent;

    // The shot: nothing.
    void Action() {}
};

} // namespace krax::windows
