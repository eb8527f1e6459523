#include "update/TimerWebNoticeCheck.h"

#include <utility>

namespace krax::update {

TimerWebNoticeCheck::TimerWebNoticeCheck(std::function<void()> check, QObject* parent)
    : QTimer(parent)
    , m_check(std::move(check))
{
    setInterval(kPeriodMilliseconds);
    setSingleShot(false);
    // Six hours to the millisecond matter less than the machine's sleep.
    setTimerType(Qt::VeryCoarseTimer);
    connect(this, &QTimer::timeout, this, &TimerWebNoticeCheck::Action);
    start();
}

void TimerWebNoticeCheck::Action()
{
    if (m_check)
        m_check();
}

} // namespace krax::update
