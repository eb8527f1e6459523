#pragma once

#include <QtGlobal>

// Whole-buffer writes and copies on open file descriptors, retrying after
// interrupted calls and short writes. Each answers 0 or the errno of the failure.
namespace krax::platform::FileDescriptorIO {

int writeAll(int descriptor, const char* data, qsizetype size);
// Copies from `from`'s position to its end into `to`.
int copyContents(int from, int to);

} // namespace krax::platform::FileDescriptorIO
