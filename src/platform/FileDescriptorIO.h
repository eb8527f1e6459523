#pragma once

#include <QByteArray>
#include <QtGlobal>

// Whole-buffer reads, writes and copies on open file descriptors, retrying after
// interrupted calls and short writes. Each answers 0 or the errno of the failure.
namespace krax::platform::FileDescriptorIO {

int writeAll(int descriptor, const char* data, qsizetype size);
// Copies from `from`'s position to its end into `to`.
int copyContents(int from, int to);
// Appends what is left to read of `descriptor`, up to `limit` bytes, to
// `bytes`; `complete` tells whether its end was reached within the limit.
int readAtMost(int descriptor, qint64 limit, QByteArray& bytes, bool& complete);

} // namespace krax::platform::FileDescriptorIO
