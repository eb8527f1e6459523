#pragma once

#include <QtGlobal>

// Makes the process's address space follow what it uses, so that the memory
// a further window needs can be judged from what the process maps now. Left
// to itself, the C library gives every thread a stack as large as the stack
// limit (`ulimit -s 65536` makes each 64 MiB) and a thread that allocates
// while another does a malloc arena of its own (64 MiB reserved, kept after
// the thread ends), and Qt's pools make and end threads as they please.
// Where a limit on tasks leaves few threads, Qt's own threads of start-up
// come first, and the pool takes no more than leaves room for others.
namespace krax::platform::AddressSpaceUse {

// The stack of each thread started after Settle, whatever the stack limit:
// what the C library gives under the usual limit of 8 MiB.
inline constexpr qsizetype kThreadStackSize = qsizetype(8) << 20;
// The stack of each thread of Qt's global pool, which scales and converts
// pictures in stripes.
inline constexpr qsizetype kPoolThreadStackSize = qsizetype(1) << 20;
// Malloc arenas at most: the main one alone. Every thread allocates from it.
inline constexpr int kMallocArenas = 1;

// Threads the global pool leaves the system's limit on tasks room for
// beyond its own: those Qt makes once start-up's first window is up, such
// as an open panel's reader of file information, the network connections
// of the update check and the web notices, and their name lookups.
inline constexpr int kRoomForOtherThreads = 4;

// Sets the stack size of later threads and the number of malloc arenas.
// Called once, first thing in main, before any other thread is made.
void Settle();

// Gives Qt's global pool its first thread, which it keeps, without waiting
// for the thread to run. Called once Qt's own threads of start-up have been
// made, before the first window is painted. Answers false when the system
// refused the thread: the process cannot paint, and must end without
// waiting for the pool.
bool StartPool();

// Starts the pool's further threads, up to one per processor, from a thread
// of its own, each leaving room for kRoomForOtherThreads more. The process
// waits for that thread before it ends (ProcessEnd), as the pool goes then.
// Answers whether it started: the system may refuse it, and the pool runs
// on the thread it has.
bool GrowPool();

} // namespace krax::platform::AddressSpaceUse
