#pragma once

#include "windows/WindowDimensionsTVX.h"

#include <QPointer>
#include <QTimer>

#include <functional>

namespace krax::windows {

class WindowTVX;

// Puts a window at a requested rectangle and waits until it has arrived. The
// window system applies a new rectangle when it likes and may bend it, so the
// timer polls the window at every pass of the event loop until every requested
// value holds or five seconds have passed, and then tells the window that its
// positioning is complete.
class TimerWindowResizeWait : public QTimer
{
    Q_OBJECT

public:
    // The wall clock, in seconds.
    using Clock = std::function<double()>;

    // How long a wait lasts at most.
    static constexpr double kWaitLimitSeconds = 5.0;

    explicit TimerWindowResizeWait(QObject* owner = nullptr);
    ~TimerWindowResizeWait() override;

    // The window that owns the timer; cleared when the window closes, after
    // the timer has been stopped.
    QPointer<WindowTVX> wParent;

    // Applies the request to the window (height first, width last; a size
    // below the window's minimum is written even when not requested) and
    // starts the wait. A request during a wait replaces it and restarts the
    // five seconds. Raises graphics::NilObjectException without a window.
    void BeginWaitForSize(WindowDimensionsTVX request);
    // Ends the wait and reports the positioning complete to the window.
    void FinishUp();
    // One poll of the window; the timer runs it at every pass of the event loop.
    void Action();

    const WindowDimensionsTVX& DestinationDimensions() const { return m_destination; }

    // The clock the wait reads (tests move one by hand).
    void SetClock(Clock clock);

private:
    Clock m_clock;
    double m_startedTotalSeconds = 0.0;
    WindowDimensionsTVX m_destination;
};

} // namespace krax::windows
