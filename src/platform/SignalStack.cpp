#include "platform/SignalStack.h"

#include "platform/ThreadCreation.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace krax::platform::SignalStack {
namespace {

// Room for the fatal-signal handler, which keeps its buffers on the stack.
constexpr std::size_t kAlternateStackSize = 64 * 1024;

std::size_t pageSize()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The alternate stack's mapping: the stack, with an inaccessible page below
// it so that an overflow of the handler faults at once rather than writing
// over whatever lies there.
std::size_t mappingLength()
{
    const std::size_t page = pageSize();
    return (kAlternateStackSize + page - 1) / page * page + page;
}

// At the thread's end the stack is taken from the thread before its memory
// goes. A thread that ends from inside a signal handler keeps it.
void releaseAlternateStack(void* mapping)
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_ONSTACK) != 0)
        return;
    if ((current.ss_flags & SS_DISABLE) == 0 && current.ss_sp == static_cast<char*>(mapping) + pageSize()) {
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        if (::sigaltstack(&disable, nullptr) != 0)
            return;
    }
    ::munmap(mapping, mappingLength());
}

// The key whose destructor releases a thread's alternate stack. A key, not a
// thread_local object: registering the destructor of one takes the loader's
// lock, and a thread must be able to start while another loads a library.
struct StackKey
{
    pthread_key_t key{};
    bool created = ::pthread_key_create(&key, releaseAlternateStack) == 0;
};

const StackKey& stackKey()
{
    static const StackKey key;
    return key;
}

void installAlternateStack()
{
    const StackKey& key = stackKey();
    if (!key.created)
        return;
    const std::size_t length = mappingLength();
    void* mapping =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + pageSize();
    stack.ss_size = length - pageSize();
    if (::mprotect(mapping, pageSize(), PROT_NONE) != 0 || ::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(mapping, length);
        return;
    }
    if (::pthread_setspecific(key.key, mapping) != 0)
        releaseAlternateStack(mapping);
}

// Read by the signal handler: the initial-exec model makes the access a plain
// load from the thread's block, with no call into the loader.
[[gnu::tls_model("initial-exec")]] thread_local Bounds t_bounds;
[[gnu::tls_model("initial-exec")]] thread_local bool t_prepared = false;

} // namespace

void PrepareCurrentThread()
{
    if (t_prepared)
        return;
    t_prepared = true;
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) == 0) {
        void* lowest = nullptr;
        std::size_t size = 0;
        if (::pthread_attr_getstack(&attributes, &lowest, &size) == 0)
            t_bounds = {reinterpret_cast<std::uintptr_t>(lowest),
                        reinterpret_cast<std::uintptr_t>(lowest) + size};
        ::pthread_attr_destroy(&attributes);
    }
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return;
    installAlternateStack();
}

Bounds CurrentThreadBounds() noexcept
{
    return t_bounds;
}

} // namespace krax::platform::SignalStack

// Every thread's start goes through here: the program's own workers, Qt's
// threads and those of any library. The new thread is prepared before its
// start routine runs, and the call goes on to the next pthread_create in the
// lookup order: the C library's, or a sanitizer runtime's that wraps it.

// A sanitizer runtime linked into the executable itself (clang's) defines
// its wrapper of pthread_create as a weak symbol that this definition
// overrides; the wrapper stays reachable under its own name, and is the one
// to call, so that the sanitizer still learns of every thread.
extern "C" [[gnu::weak]] int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                                          void*);

namespace {

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct ThreadStart
{
    void* (*routine)(void*);
    void* argument;
};

void* startPrepared(void* opaque)
{
    const ThreadStart start = *static_cast<ThreadStart*>(opaque);
    std::free(opaque);
    krax::platform::SignalStack::PrepareCurrentThread();
    return start.routine(start.argument);
}

CreateThread nextCreateThread()
{
    static const auto next = __interceptor_pthread_create
                                 ? &__interceptor_pthread_create
                                 : reinterpret_cast<CreateThread>(::dlsym(RTLD_NEXT, "pthread_create"));
    return next;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) noexcept
{
    const CreateThread next = nextCreateThread();
    if (!next) {
        krax::platform::ThreadCreation::NoteFailure(EAGAIN);
        return EAGAIN;
    }
    // malloc, not new: this must answer an error, never throw one.
    auto* start = static_cast<ThreadStart*>(std::malloc(sizeof(ThreadStart)));
    int result = 0;
    if (start) {
        *start = {routine, argument};
        result = next(thread, attributes, &startPrepared, start);
        if (result != 0)
            std::free(start);
    } else {
        result = next(thread, attributes, routine, argument);
    }
    if (result != 0)
        krax::platform::ThreadCreation::NoteFailure(result);
    return result;
}
