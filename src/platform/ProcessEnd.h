#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QThread;

// How the process ends when it ends in the ordinary way, running its exit
// handlers and the destructors of its static objects: Qt's font database and
// thread pool, the program's own read of the installed fonts. A thread the
// program starts as it launches and lets run on its own (InstalledFonts::
// ReadAhead, AddressSpaceUse::GrowPool), and the rebuild of a page from the
// network, use those objects; destroyed under it, they crash it or the
// process. Such a thread is handed over here, and the process sees it end
// before it destroys them, however it ends: main after the event loop has
// returned, Exit wherever the program ends without that loop (the start-up's
// warning, an early failure), and exit() wherever a library calls it (Qt's
// X11 plugin does when the display's connection breaks, at log-out say):
// the program defines exit() itself, next to Exit, so that every library of
// the process calls the program's. ExitNow, which destroys nothing, waits
// for nothing.
//
// The wait is bounded: a thread that reads a font file on a network file
// system that no longer answers never ends. Once kWaitBound has passed the
// process ends at once (ExitNow), destroying nothing the threads still use.
// SIGTERM, SIGINT and SIGHUP, which the program otherwise turns into a quit
// request (QuitSignalWatcher), end it at once during the wait, as they end
// any program.
//
// The process ends once. The first of those ways to be taken ends it; a
// later one on another thread is held for good while the first runs the
// exit handlers and destructors, which it would otherwise cut short or run a
// second time, unless it is one of the threads the first waits for: that one
// would never be seen to end, and ends the process at once, destroying
// nothing, with the status the first was given.
namespace krax::platform::ProcessEnd {

// The longest the process waits, from the moment it begins to end, for the
// threads handed over. Reading a desktop's fonts (some 3,000 faces) takes
// well under a second, and a rebuild gives up as soon as it is cancelled:
// three seconds leave a loaded machine room to let them finish, and still
// end the program before a user who quit, or a session that logs out, takes
// it for hung. Ending at the bound loses nothing of the user's: files are
// written whole as they are saved, and only the destructors are skipped.
inline constexpr std::chrono::milliseconds kWaitBound{3000};

// Takes the thread, started, which the process then waits for before it
// ends. The thread cannot wait for itself: where it ends the process
// (WaitForThreadsOrEnd, Exit, exit()), it does so once the others have
// ended, destroying nothing.
void WaitAtEnd(std::unique_ptr<QThread> thread);

// Has the process wait for the thread, which it does not own, before it
// ends, once `stop` has asked the thread to give up its work; `stop` may be
// called from any thread. Until Forget, the thread must not be destroyed.
void WaitAtEnd(QThread& thread, std::function<void()> stop);
// The process no longer waits for the thread: called before it is destroyed.
void Forget(const QThread& thread);

// Has `stop` run as the process begins to end in the ordinary way, on the
// thread that ends it, before any thread is waited for: what the program
// takes in from outside (a later launch's documents) stops being taken in
// when nothing would handle it. Each runs once at most, and may wait for a
// thread of its own; registered under `owner`, which calls ForgetStop before
// it goes.
void StopAtEnd(const void* owner, std::function<void()> stop);
void ForgetStop(const void* owner);

// Waits for every thread handed over to end, however long it takes, and
// lets them go: for a caller that needs their work done (a test, the bench)
// and goes on. Called meanwhile from another thread, it waits as well. The
// process, as it ends, waits within a bound (WaitForThreadsOrEnd).
void WaitForThreads();

// Begins to end the process with `status`: runs what StopAtEnd registered,
// asks the threads handed over to stop where they can and waits for them to
// end, for kWaitBound at most, and lets them go; the caller then ends the
// process with `status` (returning from main, the C library's exit). Where
// one is still running then, logs which and ends the process at once with
// `status` (ExitNow). A second caller is the second way of ending: held for
// good, or (a thread waited for) ending the process at once; called again
// on the thread that ends the process, it returns at once. From the moment
// it is called, SIGTERM, SIGINT and SIGHUP end the process at once.
void WaitForThreadsOrEnd(int status);

// The callers held for good so far, the process being ended by another
// (tests).
int CallersHeld();

// Ends the process with `status` as std::exit does, once the threads handed
// over have ended (or, after kWaitBound, at once); what is buffered for
// standard output and standard error is written first, should a destructor
// fail.
[[noreturn]] void Exit(int status);

} // namespace krax::platform::ProcessEnd
