#pragma once

#include <QFile>
#include <QtGlobal>

#include <pthread.h>

namespace krax::test {

// The process's mapped address space (VmSize) in bytes; 0 when unreadable.
inline qint64 mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The stack of the calling thread in bytes; 0 when unreadable.
inline qsizetype currentStackSize()
{
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
        return 0;
    std::size_t size = 0;
    ::pthread_attr_getstacksize(&attributes, &size);
    ::pthread_attr_destroy(&attributes);
    return qsizetype(size);
}

} // namespace krax::test
