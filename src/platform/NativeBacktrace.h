#pragma once

#include <QStringList>

namespace krax::platform::NativeBacktrace {

// The native call stack at the moment of the call, innermost frame first,
// one text per frame (module, symbol where known, offset and address). The
// first `skip` frames (this function's own and its callers' that the caller
// leaves out) are dropped; at most `maximum` frames are given.
QStringList Capture(int skip = 0, int maximum = 128);

} // namespace krax::platform::NativeBacktrace
