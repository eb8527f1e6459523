#include "platform/PoolThreads.h"

#include "platform/ThreadCreation.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include <pthread.h>

#include <memory>
#include <vector>

namespace krax::platform::PoolThreads {
namespace {

void* waitForRelease(void* released)
{
    static_cast<QSemaphore*>(released)->acquire();
    return nullptr;
}

} // namespace

bool CanStartAtOnce(int count, qsizetype stackSize)
{
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    QSemaphore released;
    std::vector<pthread_t> made;
    if (::pthread_attr_setstacksize(&attributes, std::size_t(stackSize)) == 0) {
        made.reserve(std::size_t(count));
        for (int index = 0; index < count; ++index) {
            pthread_t thread{};
            if (::pthread_create(&thread, &attributes, waitForRelease, &released) != 0)
                break;
            made.push_back(thread);
        }
    }
    ::pthread_attr_destroy(&attributes);
    released.release(int(made.size()));
    for (const pthread_t thread : made)
        ::pthread_join(thread, nullptr);
    return made.size() == std::size_t(count);
}

bool StartFirst(QThreadPool& pool, qsizetype stackSize)
{
    pool.setExpiryTimeout(-1);
    pool.setStackSize(uint(stackSize));
    pool.setMaxThreadCount(1);
    const int failures = ThreadCreation::FailuresOnThisThread();
    pool.start([] {});
    return ThreadCreation::FailuresOnThisThread() == failures;
}

int AddAndKeep(QThreadPool& pool, int count, int room)
{
    int held = pool.maxThreadCount();
    while (held < count && CanStartAtOnce(room + 1, qsizetype(pool.stackSize()))) {
        // One task more than the pool has threads, each holding its thread
        // until all have been handed out: the pool makes exactly one thread,
        // for one of them or for a task of somebody else's given meanwhile.
        // The tasks share the semaphore: one may still be leaving it when
        // this has gone on.
        const auto released = std::make_shared<QSemaphore>();
        const int failures = ThreadCreation::FailuresOnThisThread();
        pool.setMaxThreadCount(held + 1);
        {
            // Should a task not be handed over (no memory for it), those
            // handed over already are let go all the same, or they would
            // hold the pool's threads for ever; the limit goes back to the
            // threads known to run.
            bool handedOver = false;
            const auto releaseAll = qScopeGuard([&] {
                released->release(held + 1);
                if (!handedOver)
                    pool.setMaxThreadCount(held);
            });
            for (int index = 0; index <= held; ++index)
                pool.start([released] { released->acquire(); });
            handedOver = true;
        }
        // A thread refused after all stays counted in the limit, as busy.
        if (ThreadCreation::FailuresOnThisThread() != failures)
            break;
        ++held;
    }
    return held;
}

} // namespace krax::platform::PoolThreads
