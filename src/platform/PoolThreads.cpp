#include "platform/PoolThreads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <pthread.h>

#include <algorithm>
#include <memory>

namespace krax::platform::PoolThreads {
namespace {

// Far above what a thread takes to start on a loaded machine; reached only
// when a thread the checks let through could not start after all.
constexpr int kStartWaitMilliseconds = 20000;

void* doNothing(void*)
{
    return nullptr;
}

// Whether a thread with this stack can be made now. The C library keeps the
// stack of the thread that ended for the next thread of its size, the pool's.
bool threadCanStart(qsizetype stackSize)
{
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread{};
    const bool made = ::pthread_attr_setstacksize(&attributes, std::size_t(stackSize)) == 0 &&
                      ::pthread_create(&thread, &attributes, doNothing, nullptr) == 0;
    ::pthread_attr_destroy(&attributes);
    if (made)
        ::pthread_join(thread, nullptr);
    return made;
}

} // namespace

int StartAndKeep(QThreadPool& pool, int count, qsizetype stackSize)
{
    pool.setExpiryTimeout(-1);
    pool.setStackSize(uint(stackSize));
    pool.setMaxThreadCount(std::max(count, 1));
    // Each task holds its thread until all have started, so that the next
    // task needs a thread of its own. The semaphores are shared with the
    // tasks: a task that starts only after the wait for it gave up still
    // finds them.
    const auto started = std::make_shared<QSemaphore>();
    const auto released = std::make_shared<QSemaphore>();
    int held = 0;
    bool allStarted = true;
    while (held < count && allStarted) {
        if (!threadCanStart(stackSize))
            break;
        pool.start([started, released] {
            started->release();
            released->acquire();
        });
        ++held;
        allStarted = started->tryAcquire(1, kStartWaitMilliseconds);
    }
    released->release(held);
    // Never fewer than one: the pool makes a first thread whatever its limit.
    pool.setMaxThreadCount(std::max(held, 1));
    return held;
}

} // namespace krax::platform::PoolThreads
