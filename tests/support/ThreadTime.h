#pragma once

#include <chrono>
#include <ctime>

namespace krax::test {

// The processor time the calling thread has spent.
inline std::chrono::nanoseconds threadTime()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The processor time the whole process has spent, on every thread.
inline std::chrono::nanoseconds processTime()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Keeps the calling thread busy for so much of its processor time: work
// that costs that much, whatever else the machine does.
inline void spendThreadTime(std::chrono::nanoseconds time)
{
    const std::chrono::nanoseconds until = threadTime() + time;
    while (threadTime() < until) {
    }
}

} // namespace krax::test
