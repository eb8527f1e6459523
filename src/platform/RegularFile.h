#pragma once

#include <QByteArray>
#include <QString>

// Reading a whole file that came from outside the program (one the user chose,
// a settings file, a bundle's Info.plist). Only regular files are read, and
// only up to a bound: a FIFO would block the caller until some writer comes,
// and a device such as /dev/zero never ends. Links are followed; what counts
// is the file they lead to.
namespace krax::platform::RegularFile {

// The largest file read whole: far above any settings file, level set or log
// the program reads, far below what would exhaust memory.
inline constexpr qint64 kLargestSize = qint64(256) * 1024 * 1024;

enum class Failure
{
    None,
    Missing,    // no file at the path (or a link that leads nowhere)
    NotRegular, // a folder, FIFO, socket or device
    TooLarge,   // more than the bound given
    Unreadable, // opening or reading failed; `error` holds the errno
};

struct Contents
{
    QByteArray bytes;
    Failure failure = Failure::None;
    int error = 0;

    bool ok() const { return failure == Failure::None; }
};

// The file's bytes; fails at once, without waiting and without reading,
// for anything that is not a regular file of at most `largest` bytes.
Contents read(const QString& path, qint64 largest = kLargestSize);

} // namespace krax::platform::RegularFile
