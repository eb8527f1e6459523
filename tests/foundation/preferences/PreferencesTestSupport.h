/*
 * Helpers that read, write and change the mode of files by path, so that a test can stage and
 * check a file without going through the code under test.
 */
#pragma once

#include "PlistFixtures.h"
#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "StandardErrorCapture.h"
#include "WithoutRootPowers.h"
#include "foundation/values/Variant.h"
#include "platform/PlistValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <ostream>

namespace krax::test {

// A text value, from a literal.
inline foundation::Variant text(const char* value)
{
    return foundation::Variant(QString::fromUtf8(value));
}

// A file that cannot be opened gives the same empty bytes as an empty file.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates an existing file, which keeps its mode; the folder must already exist.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline mode_t modeOf(const QString& path)
{
    // Zeroed, so a path that stat cannot find gives mode 0.
    struct stat info
    {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

inline void setMode(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace krax::test
