#pragma once

#include <functional>

// For tests only: a clock that the test moves itself, and the timer's frame
// loop on call, so that an animation can be stepped through deterministically.
namespace krax::graphics::AKCore::testing {

using MicrosecondClock = std::function<double()>;

// From now on AKCore::Microseconds answers this clock.
void setMicrosecondClock(MicrosecondClock clock);
// Back to the real clock.
void useRealClock();
// One tick of the frame timer, run now.
void runFrameLoop();
// The kit as at program start: no timer, no task, the real clock.
void reset();

} // namespace krax::graphics::AKCore::testing
