#pragma once

namespace krax::platform {

// Ends the process at once with `status`, after writing out what is still
// buffered for standard output and standard error. No destructor and no
// exit handler runs: this is for a process whose state can no longer be
// trusted, such as after the crash reporter has done its work.
[[noreturn]] void ExitNow(int status);

} // namespace krax::platform
