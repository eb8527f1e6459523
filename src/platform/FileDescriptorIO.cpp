#include "platform/FileDescriptorIO.h"

#include <unistd.h>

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
        if (const int error = writeAll(to, buffer, got); error != 0)
            return error;
    }
}

} // namespace krax::platform::FileDescriptorIO
