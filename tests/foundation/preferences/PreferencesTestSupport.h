#pragma once

#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "StandardErrorCapture.h"
#include "WithoutRootPowers.h"
#include "platform/PlistValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>

namespace krax::test {

inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline mode_t modeOf(const QString& path)
{
    struct stat info
    {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

inline void setMode(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// The value in binary property-list form.
inline QByteArray binaryPlist(const platform::PlistValue& value)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(value.get(), &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    std::free(bytes);
    return result;
}

} // namespace krax::test
