/*
 * Fails chosen pthread_create calls with EAGAIN and passes the others on to the next definition.
 * The constructor publishes an owner thread and a mode in process-wide atomics, and the interposed
 * call reads them on whichever thread asks. The destructor only resets the mode, so calls go
 * through again.
 */
#include "RefusedThreadStarts.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>

namespace {

enum Mode
{
    kNone,
    kThisThread,
    kOtherThreads,
};

std::atomic<int> g_mode = kNone;
std::atomic<pthread_t> g_owner{};
std::atomic<int> g_refused = 0;

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

bool refuses()
{
    const int mode = g_mode.load();
    if (mode == kNone)
        return false;
    const bool asker = ::pthread_equal(::pthread_self(), g_owner.load()) != 0;
    // With kOtherThreads a worker's request is refused while the owner's goes through; kThisThread
    // turns that round.
    return mode == kThisThread ? asker : !asker;
}

} // namespace

// Where the program's pthread_create goes on to: the next pthread_create in
// the lookup order after this program (the sanitizer's, or the C library's).
extern "C" int __interceptor_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                            void* (*routine)(void*), void* argument)
{
    if (refuses()) {
        ++g_refused;
        return EAGAIN;
    }
    // Looked up once, at the first call let through; with no next definition the caller gets
    // EAGAIN, uncounted.
    static const auto next = reinterpret_cast<CreateThread>(::dlsym(RTLD_NEXT, "pthread_create"));
    return next ? next(thread, attributes, routine, argument) : EAGAIN;
}

namespace krax::test {

RefusedThreadStarts::RefusedThreadStarts(AskedBy askedBy)
{
    g_refused = 0;
    g_owner = ::pthread_self();
    // Stored last, so a thread that sees the mode set also sees this owner and the count
    // restarted.
    g_mode = askedBy == AskedBy::ThisThread ? kThisThread : kOtherThreads;
}

RefusedThreadStarts::~RefusedThreadStarts()
{
    g_mode = kNone;
}

int RefusedThreadStarts::refused() const
{
    return g_refused.load();
}

} // namespace krax::test
