#pragma once

#include <QtGlobal>

class QThreadPool;

// Starting the threads of a thread pool and keeping them. Qt's image code
// hands the stripes of a picture to the global pool and waits for all of
// them: were a thread it needs made only then, when the address space or the
// system's limit on tasks has no room left for it, its creation would fail
// and the waiting thread, the GUI's, would wait for ever. A pool that already
// holds every thread it may run never makes another.
//
// A thread the system refuses stays in the pool for good, counted as busy:
// the pool then never finishes its work, and the process must end without
// waiting for it. Hence the first thread is made at once and its refusal
// reported, and every further one only once a thread like it was made and
// has ended.
namespace krax::platform::PoolThreads {

// Makes the first and, for now, only thread of `pool`, which holds none yet,
// with a stack of `stackSize` bytes; it never expires. Nothing waits for the
// thread to run. Answers false when the system refused the thread: the pool
// then runs no task, and the process must end without waiting for it.
bool StartFirst(QThreadPool& pool, qsizetype stackSize);

// Adds threads to a pool that StartFirst started, one at a time, until it
// holds `count`. Each is added only after `room` + 1 threads with the pool's
// stack size could be made at once and have ended, so that a failure shows
// before the pool counts on the thread, and the threads others make later
// still find room; the first such failure ends the adding. Waits for
// threads to start and end: for a thread other than the GUI's. Answers how
// many threads the pool holds. Should memory run out meanwhile
// (std::bad_alloc, passed on), every task handed to the pool still ends.
int AddAndKeep(QThreadPool& pool, int count, int room);

// Whether `count` threads with stacks of `stackSize` bytes can be made at
// once now. They have all ended again when this answers; the C library
// keeps the stack of a thread that ended for the next thread of its size.
bool CanStartAtOnce(int count, qsizetype stackSize);

} // namespace krax::platform::PoolThreads
