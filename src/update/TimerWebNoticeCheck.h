#pragma once

#include <QTimer>

#include <functional>

namespace krax::update {

// The repeating timer of the web-notice check: every six hours, counted from
// its making, it runs the check, whatever the preferences say (the check
// itself looks at "WebNoticesCheckEnabled").
class TimerWebNoticeCheck : public QTimer
{
    Q_OBJECT

public:
    static constexpr int kPeriodMilliseconds = 21600000;

    // Starts at once; `check` runs at every tick.
    explicit TimerWebNoticeCheck(std::function<void()> check, QObject* parent = nullptr);

    // What a tick does.
    void Action();

private:
    std::function<void()> m_check;
};

} // namespace krax::update
