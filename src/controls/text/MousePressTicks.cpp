#include "controls/text/MousePressTicks.h"

#include <chrono>

namespace krax::controls {

double MousePressTicks::SystemTicks()
{
    // The monotonic clock counts from the system's start, like a tick counter,
    // so a first press never pairs with the initial time of 0.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceStart).count() * 60.0;
}

double MousePressTicks::recordPress()
{
    const double previous = m_last;
    m_last = m_source ? m_source() : SystemTicks();
    return previous;
}

bool MousePressTicks::completesDoubleClick(double previous)
{
    if (m_last - previous > m_interval)
        return false;
    m_last = -1.0;
    return true;
}

} // namespace krax::controls
