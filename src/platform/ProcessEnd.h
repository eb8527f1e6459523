#pragma once

#include <memory>

class QThread;

// How the process ends when it ends in the ordinary way, running its exit
// handlers and the destructors of its static objects: Qt's font database and
// thread pool, the program's own read of the installed fonts. A thread the
// program starts as it launches and lets run on its own (InstalledFonts::
// ReadAhead, AddressSpaceUse::GrowPool) uses those objects; destroyed under
// it, they crash it or the process. Such a thread is handed over here, and
// the process sees it end before it destroys them: main after the event loop
// has returned, and Exit wherever the program ends without that loop (the
// start-up's warning, an early failure). ExitNow, which destroys nothing,
// waits for nothing.
namespace krax::platform::ProcessEnd {

// Takes the thread, started, which the process then waits for before it
// ends. The thread itself must never call WaitForThreads or Exit.
void WaitAtEnd(std::unique_ptr<QThread> thread);

// Waits for every thread handed over to end, however long it takes (each
// does a finite amount of work), and lets them go. Called meanwhile from
// another thread, it waits as well.
void WaitForThreads();

// Ends the process with `status` as std::exit does, once the threads handed
// over have ended; what is buffered for standard output and standard error
// is written first, should a destructor fail.
[[noreturn]] void Exit(int status);

} // namespace krax::platform::ProcessEnd
