/*
 * Reads the POSIX per-thread CPU clock and joins its seconds and nanoseconds into one duration.
 */
#include "controls/networkpage/ThreadClock.h"

#include <ctime>

namespace krax::controls::ThreadClock {

std::chrono::nanoseconds Now()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace krax::controls::ThreadClock
