#pragma once

#include <QtGlobal>

// Makes the process's address space follow what it uses, so that the memory
// a further window needs can be judged from what the process maps now. Left
// to itself, the C library gives every thread a stack as large as the stack
// limit (`ulimit -s 65536` makes each 64 MiB) and a thread that allocates
// while another does a malloc arena of its own (64 MiB reserved, kept after
// the thread ends), and Qt's pools make and end threads as they please.
namespace krax::platform::AddressSpaceUse {

// The stack of each thread started after Settle, whatever the stack limit:
// what the C library gives under the usual limit of 8 MiB.
inline constexpr qsizetype kThreadStackSize = qsizetype(8) << 20;
// The stack of each thread of Qt's global pool, which scales and converts
// pictures in stripes.
inline constexpr qsizetype kPoolThreadStackSize = qsizetype(1) << 20;
// Malloc arenas at most: the main one alone. Every thread allocates from it.
inline constexpr int kMallocArenas = 1;

// Sets the stack size of later threads and the number of malloc arenas, and
// starts every thread of Qt's global pool (one per processor) and keeps it.
// Called once, first thing in main, before any other thread is made.
void Settle();

} // namespace krax::platform::AddressSpaceUse
