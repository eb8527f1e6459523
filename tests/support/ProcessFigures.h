#pragma once

#include "platform/SystemInformation.h"

#include <QtGlobal>

#include <pthread.h>
#include <sys/resource.h>

namespace krax::test {

// The process's mapped address space (VmSize) in bytes; 0 when unreadable.
inline qint64 mappedBytes()
{
    return qint64(platform::SystemInformation::CurrentTaskInfo().virtualSize);
}

// Limits the process's address space to what it maps now and `room` bytes
// more; answers false when the limit could not be set. For a process of a
// test's own: the limit stays.
inline bool limitAddressSpaceTo(qint64 room)
{
    const qint64 mapped = mappedBytes();
    rlimit limit{};
    if (mapped == 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = rlim_t(mapped + room);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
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
