#pragma once

#include <chrono>

namespace krax::platform::ProcessEnd::Testing {

// For tests only: how long the process waits for its threads as it ends,
// in place of kWaitBound. A test that has the process end during the wait
// (a signal, a thread waited for that calls exit()) sets it far longer than
// its own hang limit, so that the way it tests ends the process there,
// however long a loaded machine takes to get to it, and never the bound.
void SetWaitBound(std::chrono::milliseconds bound);

} // namespace krax::platform::ProcessEnd::Testing
