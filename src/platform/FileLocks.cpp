#include "platform/FileLocks.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace krax::platform::FileLocks {

bool IsLocked(const FolderItem& item)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; a link answers for its
    // target, as the permissions do.
    const int descriptor =
        ::open(QFile::encodeName(item.path()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    const bool known = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(descriptor);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}

} // namespace krax::platform::FileLocks
