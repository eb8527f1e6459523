/*
 * Loops over read(2) and write(2) until the data is done, the limit is passed or a call fails with
 * anything but EINTR. The descriptors stay open, and their positions move on even when an error
 * ends the loop.
 */
#include "platform/FileDescriptorIO.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace krax::platform::FileDescriptorIO {

int writeAll(int descriptor, const char* data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t put = ::write(descriptor, data + done, std::size_t(size - done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += put;
    }
    return 0;
}

int copyContents(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A read may fill only part of the buffer, so just the bytes it got are passed on.
        if (const int error = writeAll(to, buffer, got); error != 0)
            return error;
    }
}

int readAtMost(int descriptor, qint64 limit, QByteArray& bytes, bool& complete)
{
    complete = false;
    char buffer[64 * 1024];
    for (qint64 taken = 0;;) {
        // One byte beyond the limit tells a file that is too long from one that ends there.
        const qint64 wanted = std::min<qint64>(qint64(sizeof buffer), limit - taken + 1);
        const ssize_t got = ::read(descriptor, buffer, std::size_t(wanted));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0) {
            complete = true;
            return 0;
        }
        // Too long is not an error: the answer is 0 with `complete` still false, so callers must
        // check both. The chunk that crosses the limit is dropped whole: with limit 10, an 11-byte
        // read appends nothing.
        if (taken + got > limit)
            return 0;
        bytes.append(buffer, got);
        taken += got;
    }
}

} // namespace krax::platform::FileDescriptorIO
