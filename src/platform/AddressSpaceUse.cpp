#include "platform/AddressSpaceUse.h"

#include "platform/PoolThreads.h"

#include <QThread>
#include <QThreadPool>

#include <malloc.h>
#include <pthread.h>

namespace krax::platform::AddressSpaceUse {

void Settle()
{
    ::mallopt(M_ARENA_MAX, kMallocArenas);
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        if (::pthread_attr_setstacksize(&attributes, std::size_t(kThreadStackSize)) == 0)
            ::pthread_setattr_default_np(&attributes);
        ::pthread_attr_destroy(&attributes);
    }
    PoolThreads::StartAndKeep(*QThreadPool::globalInstance(), QThread::idealThreadCount(),
                              kPoolThreadStackSize);
}

} // namespace krax::platform::AddressSpaceUse
