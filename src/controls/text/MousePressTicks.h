#pragma once

#include <functional>

namespace krax::controls {

// The press times behind the drawn and text controls' double-click
// detection, in ticks (sixtieths of a second of a clock that only runs
// forward). A press counts as a double click when it follows the one before
// within the control's interval (one second unless it says otherwise); the
// press after a double click starts afresh, so a third quick press is not a
// second double click.
class MousePressTicks
{
public:
    using TickSource = std::function<double()>;

    static constexpr double kDoubleClickTicks = 60.0;

    explicit MousePressTicks(double intervalTicks = kDoubleClickTicks)
        : m_interval(intervalTicks)
    {}

    // The system's tick counter.
    static double SystemTicks();

    // Tests install their own clock; empty restores the system's.
    void setTickSource(TickSource source) { m_source = std::move(source); }

    // The time of the last press; -1 right after a double click.
    double lastPressTicks() const { return m_last; }
    void setLastPressTicks(double ticks) { m_last = ticks; }

    // Stores the time of a new press and answers the time of the press before it.
    double recordPress();
    // Whether the press just recorded completes a double click with the one
    // before (`previous`, as recordPress answered it); if so, the next press
    // starts afresh.
    bool completesDoubleClick(double previous);

private:
    TickSource m_source;
    double m_interval;
    double m_last = 0.0;
};

} // namespace krax::controls
