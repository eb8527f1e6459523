#pragma once

#include "foundation/values/Date.h"

#include <optional>

namespace krax::app {

class App;

// The moment the program was built, as a new date value on every call (the
// caller may change it freely); none when the build recorded no date. The
// start-up checks refuse to go on without one; the crash report prints it.
std::optional<foundation::Date> BuildDate(const App& app);

} // namespace krax::app
