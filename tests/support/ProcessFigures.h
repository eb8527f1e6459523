#pragma once

#include "platform/SystemInformation.h"

#include <QtGlobal>

#include <pthread.h>

namespace krax::test {

// The process's mapped address space (VmSize) in bytes; 0 when unreadable.
inline qint64 mappedBytes()
{
    return qint64(platform::SystemInformation::CurrentTaskInfo().virtualSize);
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
