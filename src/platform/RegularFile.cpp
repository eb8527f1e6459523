#include "platform/RegularFile.h"

#include "platform/FileDescriptorIO.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace krax::platform::RegularFile {
namespace {

Contents failed(Failure failure, int error = 0)
{
    return {QByteArray(), failure, error};
}

// Why a file of this kind and size is not read; None when it may be.
Failure judge(const struct stat& info, qint64 largest)
{
    if (!S_ISREG(info.st_mode))
        return Failure::NotRegular;
    if (info.st_size > largest)
        return Failure::TooLarge;
    return Failure::None;
}

} // namespace

Contents read(const QString& path, qint64 largest)
{
    if (path.isEmpty())
        return failed(Failure::Missing, ENOENT);
    const QByteArray native = QFile::encodeName(path);

    // Look before opening: opening some devices has effects of its own.
    struct stat info
    {};
    if (::stat(native.constData(), &info) != 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? Failure::Missing : Failure::Unreadable, errno);
    if (const Failure failure = judge(info, largest); failure != Failure::None)
        return failed(failure);

    // Without O_NONBLOCK, a FIFO put in the file's place since the look above
    // would block the open until a writer comes.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return failed(errno == ENOENT ? Failure::Missing : Failure::Unreadable, errno);
    Contents contents;
    if (::fstat(descriptor, &info) != 0) {
        contents = failed(Failure::Unreadable, errno);
    } else if (const Failure failure = judge(info, largest); failure != Failure::None) {
        contents = failed(failure);
    } else {
        contents.bytes.reserve(qsizetype(info.st_size));
        // A file that grows while it is read is still cut off at the bound.
        bool complete = false;
        if (const int error = FileDescriptorIO::readAtMost(descriptor, largest, contents.bytes, complete);
            error != 0)
            contents = failed(Failure::Unreadable, error);
        else if (!complete)
            contents = failed(Failure::TooLarge);
    }
    ::close(descriptor);
    return contents;
}

} // namespace krax::platform::RegularFile
