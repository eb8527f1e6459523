#pragma once

#include <chrono>

namespace krax::controls::ThreadClock {

// The processor time of the calling thread: a loaded machine does not make
// a page look costlier than it is.
std::chrono::nanoseconds Now();

} // namespace krax::controls::ThreadClock
