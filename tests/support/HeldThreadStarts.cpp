#include "HeldThreadStarts.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace krax::test {
namespace {

// Process-wide, as the call taken over is. Threads test `armed` first, so
// that none touches the gate while no object lives.
constinit std::atomic<bool> armed{false};

struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    std::thread::id owner;
    std::chrono::milliseconds bound{};
    bool open = false;
    bool outwaited = false;
    int reached = 0;
    // Threads still held, which the object waits for as it goes.
    int inside = 0;
};
Gate gate;

// Whether the calling thread has been through the call taken over: its first
// call is at its start; it calls again only as it ends.
[[gnu::tls_model("initial-exec")]] thread_local bool t_started = false;

void holdStartingThread()
{
    if (std::exchange(t_started, true) || !armed.load())
        return;
    std::unique_lock lock(gate.mutex);
    if (!armed.load() || std::this_thread::get_id() == gate.owner)
        return;
    ++gate.reached;
    ++gate.inside;
    if (!gate.changed.wait_for(lock, gate.bound, [] { return gate.open; }))
        gate.outwaited = true;
    --gate.inside;
    gate.changed.notify_all();
}

} // namespace

HeldThreadStarts::HeldThreadStarts(std::chrono::milliseconds bound)
{
    const std::lock_guard lock(gate.mutex);
    if (armed.load())
        std::abort();
    gate.owner = std::this_thread::get_id();
    gate.bound = bound;
    gate.open = false;
    gate.outwaited = false;
    gate.reached = 0;
    armed.store(true);
}

HeldThreadStarts::~HeldThreadStarts()
{
    std::unique_lock lock(gate.mutex);
    armed.store(false);
    gate.open = true;
    gate.changed.notify_all();
    gate.changed.wait(lock, [] { return gate.inside == 0; });
}

void HeldThreadStarts::release()
{
    const std::lock_guard lock(gate.mutex);
    gate.open = true;
    gate.changed.notify_all();
}

int HeldThreadStarts::reached() const
{
    const std::lock_guard lock(gate.mutex);
    return gate.reached;
}

bool HeldThreadStarts::outwaited() const
{
    const std::lock_guard lock(gate.mutex);
    return gate.outwaited;
}

} // namespace krax::test

// Defined in the program, this takes the place of the C library's, which is
// the system call alone, for every caller but the C library itself.
extern "C" int sigaltstack(const stack_t* stack, stack_t* old) noexcept
{
    krax::test::holdStartingThread();
    return int(::syscall(SYS_sigaltstack, stack, old));
}
