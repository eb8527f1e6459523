#include "platform/ProcessEnd.h"

#include "platform/ExitNow.h"
#include "platform/ProcessEndTesting.h"
#include "platform/QuitSignalWatcher.h"
#include "platform/SystemLog.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace krax::platform::ProcessEnd {
namespace {

// A thread waited for but not owned, and what asks it to stop.
struct Watched
{
    QThread* thread;
    std::function<void()> stop;
};

// What stops taking work in as the process begins to end, by its owner.
struct Stop
{
    const void* owner;
    std::function<void()> stop;
};

// The threads handed over and not yet waited for. The lock is held while
// they are waited for, so that a second caller returns only once they have
// ended too.
struct Handed
{
    std::mutex lock;
    std::vector<std::unique_ptr<QThread>> owned;
    std::vector<Watched> watched;
    std::vector<Stop> stops;
};

Handed& handed()
{
    static Handed threads;
    return threads;
}

// Every thread handed over, owned or not; the lock held.
std::vector<QThread*> allOf(const Handed& state)
{
    std::vector<QThread*> threads;
    for (const std::unique_ptr<QThread>& thread : state.owned)
        threads.push_back(thread.get());
    for (const Watched& watched : state.watched)
        threads.push_back(watched.thread);
    return threads;
}

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(std::chrono::duration<double>(duration).count());
}

// The names of the threads still running. A thread cannot wait for itself
// to end: one that ends the process is counted as running.
QStringList namesOfRunning(const std::vector<QThread*>& threads)
{
    QStringList running;
    for (const QThread* thread : threads) {
        if (thread == QThread::currentThread() || thread->isRunning())
            running << thread->objectName();
    }
    return running;
}

// Waits for each thread until the deadline; answers the names of those
// still running then.
QStringList stillRunningAt(const std::vector<QThread*>& threads, QDeadlineTimer deadline)
{
    for (QThread* thread : threads) {
        if (thread != QThread::currentThread())
            thread->wait(deadline);
    }
    return namesOfRunning(threads);
}

// Which thread ends the process, and with what status: the process ends
// once. Never destroyed, so that it still serves a thread that calls exit()
// while the one that ends the process destroys the static objects.
struct Ending
{
    std::mutex lock;
    bool begun = false;
    int status = 0;
    Qt::HANDLE ender = nullptr;
    // While the ender waits for them: the threads it waits for (its own).
    const std::vector<QThread*>* awaited = nullptr;
};
static_assert(std::is_trivially_destructible_v<Ending>);
constinit Ending g_ending;

// The callers held for good, the process being ended by another.
std::atomic<int> g_held = 0;

// How long the ending waits: kWaitBound but in tests (ProcessEndTesting).
std::atomic<std::chrono::milliseconds::rep> g_waitBound = kWaitBound.count();

// A caller that came after the process began to end on another thread:
// that thread is running the exit handlers and destructors, or is about
// to, and ends the process with its status once they are done. Ending it
// from here would cut them short; running them again from here would run
// them twice, at the same time.
[[noreturn]] void holdForGood()
{
    ++g_held;
    for (;;)
        ::pause();
}

// Takes the ending for the calling thread, which then waits for the threads
// handed over and ends the process with `status`: true. False for the thread
// that ends it already (from an exit handler or a destructor of its), which
// goes on without waiting again. Any other caller does not return.
bool takeTheEnding(int status)
{
    const Qt::HANDLE self = QThread::currentThreadId();
    std::unique_lock held(g_ending.lock);
    if (!g_ending.begun) {
        g_ending.begun = true;
        g_ending.status = status;
        g_ending.ender = self;
        return true;
    }
    if (g_ending.ender == self)
        return false;
    // One of the threads the ender waits for would never be seen to end:
    // the process ends now, with the ender's status, as it would at the
    // bound, and the ender has destroyed nothing yet.
    if (g_ending.awaited &&
        std::ranges::find(*g_ending.awaited, QThread::currentThread()) != g_ending.awaited->end()) {
        const int first = g_ending.status;
        const QString name = QThread::currentThread()->objectName();
        held.unlock();
        SystemLog::write(
            QStringLiteral("Ending at once, destroying nothing, as a thread it waits for ends it too: %1.")
                .arg(name));
        ExitNow(first);
    }
    held.unlock();
    holdForGood();
}

// Tells a thread that ends the process too whether the ender waits for it;
// only while it does.
void publishAwaited(const std::vector<QThread*>* threads)
{
    const std::lock_guard held(g_ending.lock);
    g_ending.awaited = threads;
}

// Stops what takes work in for the program, once: taken out of the list
// before they run, since a step may take a while (it waits for a thread of
// its own).
void runStops(Handed& state)
{
    std::vector<Stop> stops;
    {
        const std::lock_guard held(state.lock);
        stops.swap(state.stops);
    }
    for (const Stop& stop : stops)
        stop.stop();
}

} // namespace

void Testing::SetWaitBound(std::chrono::milliseconds bound)
{
    g_waitBound = bound.count();
}

int CallersHeld()
{
    return g_held.load();
}

void StopAtEnd(const void* owner, std::function<void()> stop)
{
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    state.stops.push_back({owner, std::move(stop)});
}

void ForgetStop(const void* owner)
{
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    std::erase_if(state.stops, [owner](const Stop& stop) { return stop.owner == owner; });
}

void WaitAtEnd(std::unique_ptr<QThread> thread)
{
    if (!thread)
        return;
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    state.owned.push_back(std::move(thread));
}

void WaitAtEnd(QThread& thread, std::function<void()> stop)
{
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    state.watched.push_back({&thread, std::move(stop)});
}

void Forget(const QThread& thread)
{
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    std::erase_if(state.watched, [&thread](const Watched& watched) { return watched.thread == &thread; });
}

void WaitForThreads()
{
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    for (QThread* thread : allOf(state))
        thread->wait();
    state.owned.clear();
    state.watched.clear();
}

void WaitForThreadsOrEnd(int status)
{
    if (!takeTheEnding(status))
        return;
    // Nothing reads the quit requests any longer: the event loop is over, or
    // is never to run again.
    QuitSignalWatcher::LetSignalsEnd();
    const std::chrono::milliseconds bound(g_waitBound.load());
    const QDeadlineTimer deadline(bound);
    Handed& state = handed();
    // Before the wait: what the program would be handed now, nothing would
    // do.
    runStops(state);
    const std::lock_guard held(state.lock);
    const std::vector<QThread*> threads = allOf(state);
    publishAwaited(&threads);
    for (const Watched& watched : state.watched) {
        if (watched.stop)
            watched.stop();
    }
    const QStringList running = namesOfRunning(threads);
    if (!running.isEmpty()) {
        SystemLog::write(
            QStringLiteral("Waiting up to %1 seconds for threads still running before ending: %2.")
                .arg(seconds(bound), running.join(QStringLiteral(", "))));
        const QStringList stillRunning = stillRunningAt(threads, deadline);
        if (!stillRunning.isEmpty()) {
            SystemLog::write(
                QStringLiteral(
                    "Ending at once, destroying nothing, as threads still run after %1 seconds: %2.")
                    .arg(seconds(bound), stillRunning.join(QStringLiteral(", "))));
            ExitNow(status);
        }
    }
    publishAwaited(nullptr);
    state.owned.clear();
    state.watched.clear();
}

void Exit(int status)
{
    std::fflush(nullptr);
    // The program's exit() (below), which waits for the threads first.
    std::exit(status);
}

} // namespace krax::platform::ProcessEnd

// The program's own exit(), which stands in for the C library's for the
// whole process: the executable exports it (platform/CMakeLists.txt), and
// the dynamic linker looks a name up in the executable before any library,
// so a library that calls exit() (Qt's X11 plugin when the display's
// connection breaks) calls this one. A handler registered with atexit()
// would run too late: the C library runs such handlers and destructors in
// the reverse order of their registration, and the objects the threads
// build as they run (Qt's font database, the read of the fonts) come after
// any handler the program could register first. Here the threads are waited
// for before anything is destroyed, and then the C library's exit() is
// handed on to, found after the executable's in the search order. It is
// taken once (WaitForThreadsOrEnd): a second caller never reaches the C
// library's, which destroys the static objects once. The declaration, which
// makes it noreturn, is <cstdlib>'s.
extern "C" void exit(int status) noexcept
{
    krax::platform::ProcessEnd::WaitForThreadsOrEnd(status);
    using LibraryExit = void (*)(int);
    if (const auto libraryExit = reinterpret_cast<LibraryExit>(::dlsym(RTLD_NEXT, "exit")))
        libraryExit(status);
    // Without the C library's, nothing can run the handlers and destructors.
    krax::platform::ExitNow(status);
}
