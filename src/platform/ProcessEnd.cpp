#include "platform/ProcessEnd.h"

#include "platform/ExitNow.h"
#include "platform/QuitSignalWatcher.h"
#include "platform/SystemLog.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QThread>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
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

// The threads handed over and not yet waited for. The lock is held while
// they are waited for, so that a second caller returns only once they have
// ended too.
struct Handed
{
    std::mutex lock;
    std::vector<std::unique_ptr<QThread>> owned;
    std::vector<Watched> watched;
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

} // namespace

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
    // Nothing reads the quit requests any longer: the event loop is over, or
    // is never to run again.
    QuitSignalWatcher::LetSignalsEnd();
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    const QDeadlineTimer deadline(kWaitBound);
    for (const Watched& watched : state.watched) {
        if (watched.stop)
            watched.stop();
    }
    const std::vector<QThread*> threads = allOf(state);
    const QStringList running = namesOfRunning(threads);
    if (!running.isEmpty()) {
        SystemLog::write(
            QStringLiteral("Waiting up to %1 seconds for threads still running before ending: %2.")
                .arg(seconds(kWaitBound), running.join(QStringLiteral(", "))));
        const QStringList stillRunning = stillRunningAt(threads, deadline);
        if (!stillRunning.isEmpty()) {
            SystemLog::write(
                QStringLiteral(
                    "Ending at once, destroying nothing, as threads still run after %1 seconds: %2.")
                    .arg(seconds(kWaitBound), stillRunning.join(QStringLiteral(", "))));
            ExitNow(status);
        }
    }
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
// handed on to, found after the executable's in the search order. The
// declaration, which makes it noreturn, is <cstdlib>'s.
extern "C" void exit(int status) noexcept
{
    krax::platform::ProcessEnd::WaitForThreadsOrEnd(status);
    using LibraryExit = void (*)(int);
    if (const auto libraryExit = reinterpret_cast<LibraryExit>(::dlsym(RTLD_NEXT, "exit")))
        libraryExit(status);
    // Without the C library's, nothing can run the handlers and destructors.
    krax::platform::ExitNow(status);
}
