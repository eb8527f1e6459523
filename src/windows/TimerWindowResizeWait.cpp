/*
 * Writes the requested values to the window, then compares the window's rectangle with them at
 * each timer tick. BeginWaitForSize stores the request and the start time that Action reads.
 * Action goes on to FinishUp on a match or at the time limit, and FinishUp stops the timer and
 * notifies the window. wParent must be set before a wait begins.
 */
#include "windows/TimerWindowResizeWait.h"

#include "foundation/util/GlobalMethods.h"
#include "graphics/NilObjectException.h"
#include "platform/SystemLog.h"
#include "windows/WindowTVX.h"

#include <QDateTime>

namespace krax::windows {
namespace {

double wallClockSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

TimerWindowResizeWait::TimerWindowResizeWait(QObject* owner)
    : QTimer(owner)
    , m_clock(wallClockSeconds)
{
    connect(this, &QTimer::timeout, this, &TimerWindowResizeWait::Action);
}

TimerWindowResizeWait::~TimerWindowResizeWait()
{
    wParent = nullptr;
}

void TimerWindowResizeWait::SetClock(Clock clock)
{
    // An empty function brings the wall clock back, so m_clock can be called without a test.
    m_clock = clock ? std::move(clock) : Clock(wallClockSeconds);
}

void TimerWindowResizeWait::BeginWaitForSize(WindowDimensionsTVX request)
{
    // Checked before anything is stored, so a refused request leaves the former destination and a
    // running timer as they were.
    if (!wParent)
        throw graphics::NilObjectException("TimerWindowResizeWait has no window");
    WindowTVX& window = *wParent;
    m_destination = request;
    // Read before the window is touched, so time spent in the setters below counts towards the
    // limit.
    m_startedTotalSeconds = m_clock();
    if (request.HeightSet || window.Height() < window.minimumHeight())
        window.SetHeight(request.Height);
    if (request.TopSet)
        window.SetTop(request.Top);
    if (request.LeftSet)
        window.SetLeft(request.Left);
    if (request.WidthSet || window.Width() < window.minimumWidth())
        window.SetWidth(request.Width);
    // Poll at every pass of the event loop.
    setSingleShot(false);
    start(0);
}

void TimerWindowResizeWait::Action()
{
    // The window stops the timer before it lets go of it; a tick that still
    // finds none has nothing to poll (an error thrown here could not reach
    // any caller through the event loop).
    if (!wParent) {
        stop();
        return;
    }
    const double now = m_clock();
    qint32 top = 0;
    qint32 left = 0;
    qint32 width = 0;
    qint32 height = 0;
    wParent->GetWindowRect(top, left, width, height);
    const WindowDimensionsTVX& want = m_destination;
    // A wait begun at 100.0 still compares at 104.9; from 105.0 on it ends whatever the rectangle
    // is.
    if (now < m_startedTotalSeconds + kWaitLimitSeconds) {
        // A value that was not requested counts as arrived, so a request with no flags set
        // finishes at the first poll.
        const bool arrived = (!want.TopSet || want.Top == top) && (!want.LeftSet || want.Left == left) &&
                             (!want.WidthSet || want.Width == width) &&
                             (!want.HeightSet || want.Height == height);
        if (arrived)
            FinishUp();
        return;
    }
    if (foundation::GlobalMethods::DebuggingEnabledTVX()) {
        const auto pair = [](const char* name, qint32 desired, qint32 current) {
            return QStringLiteral("Desired/Current %1: %2/%3")
                .arg(QLatin1String(name))
                .arg(desired)
                .arg(current);
        };
        platform::SystemLog::write(
            QStringLiteral("Window did not get to desired position. Showing by default."));
        platform::SystemLog::write(pair("Top", want.Top, top));
        platform::SystemLog::write(pair("Left", want.Left, left));
        platform::SystemLog::write(pair("Width", want.Width, width));
        platform::SystemLog::write(pair("Height", want.Height, height));
    }
    FinishUp();
}

void TimerWindowResizeWait::FinishUp()
{
    // Stopped before the window is told: if the notification led to a new wait, a later stop would
    // end that one too.
    stop();
    if (!wParent)
        throw graphics::NilObjectException("TimerWindowResizeWait has no window");
    wParent->NotifyPositioningComplete();
}

} // namespace krax::windows
