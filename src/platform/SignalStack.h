#pragma once

#include <cstdint>

// What the fatal-signal handler needs of every thread: an alternate signal
// stack of the thread's own, so that a stack overflow can still be reported,
// and the bounds of the thread's call stack, so that the handler can walk the
// stack's frames without ever touching memory that is not there.
//
// Every thread the process starts gets both before its start routine runs:
// this unit puts itself in front of the C library's pthread_create, which
// std::thread, QThread and Qt's own threads all go through. The main thread
// gets them from FatalSignalReport::Install.
namespace krax::platform::SignalStack {

// The bounds of a thread's call stack: addresses from `low` up to, not
// including, `high`. Both are 0 for a thread that was never prepared.
struct Bounds
{
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
};

// Gives the calling thread an alternate signal stack, unless it has one (the
// sanitizers' runtime sets up its own), and records its stack's bounds.
// Calling it again does nothing. The stack is released when the thread ends.
void PrepareCurrentThread();

// The calling thread's recorded bounds. Async-signal-safe.
Bounds CurrentThreadBounds() noexcept;

} // namespace krax::platform::SignalStack
