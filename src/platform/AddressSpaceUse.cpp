/*
 * Applies process-wide thread and malloc limits, then fills Qt's global pool in two stages. Settle
 * must come first, since a new default stack size does not reach threads that already exist.
 * StartPool adds the one required thread, and GrowPool adds the others from a helper thread so
 * that its caller need not wait.
 */
#include "platform/AddressSpaceUse.h"

#include "platform/PoolThreads.h"
#include "platform/ProcessEnd.h"
#include "platform/ThreadCreation.h"
#include "platform/WorkerGuard.h"

#include <QThread>
#include <QThreadPool>

#include <malloc.h>
#include <pthread.h>

#include <memory>
#include <utility>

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
}

bool StartPool()
{
    return PoolThreads::StartFirst(*QThreadPool::globalInstance(), kPoolThreadStackSize);
}

bool GrowPool()
{
    // Memory running out while threads are added leaves the pool with those
    // it holds: painting is slower, and the program goes on.
    std::unique_ptr<QThread> thread(QThread::create([] {
        WorkerGuard::Run(u"PoolThreads", [] {
            PoolThreads::AddAndKeep(*QThreadPool::globalInstance(), QThread::idealThreadCount(),
                                    kRoomForOtherThreads);
        });
    }));
    thread->setObjectName(QStringLiteral("PoolThreads"));
    thread->start();
    // start() reports no failure itself, hence this test; on refusal the unique_ptr deletes the
    // thread object. Otherwise ownership passes to ProcessEnd.
    if (!ThreadCreation::WasMade(*thread))
        return false;
    ProcessEnd::WaitAtEnd(std::move(thread));
    return true;
}

} // namespace krax::platform::AddressSpaceUse
