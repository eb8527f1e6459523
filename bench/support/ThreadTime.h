#pragma once

#include <chrono>
#include <ctime>

namespace krax::bench {

// The processor time the calling thread has spent: what a page costs the
// thread that shows it, whatever else the machine does. Read by the
// benchmarks and the fuzz targets alone; the program and its tests count.
inline std::chrono::nanoseconds threadTime()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace krax::bench
