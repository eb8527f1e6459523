/*
 * Connects the timer's timeout to its own empty Action on construction.
 */
#include "windows/TimerWindowResizeRefresh.h"

namespace krax::windows {

TimerWindowResizeRefresh::TimerWindowResizeRefresh(QObject* owner)
    : QTimer(owner)
{
    connect(this, &QTimer::timeout, this, &TimerWindowResizeRefresh::Action);
}

} // namespace krax::windows
