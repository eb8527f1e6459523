#pragma once

#include <QtGlobal>

class QThreadPool;

// Starting the threads of a thread pool while memory is plentiful, and
// keeping them. Qt's image code hands the stripes of a picture to the global
// pool and waits for all of them: were a thread it needs made later, when the
// address space is short, its creation would fail and the waiting thread, the
// GUI's, would wait for ever. A pool that already holds every thread it may
// run never makes another.
namespace krax::platform::PoolThreads {

// Starts up to `count` threads in `pool`, each with a stack of `stackSize`
// bytes, and keeps them for the pool's lifetime: they never expire, and the
// pool runs no more threads than it holds. A thread is started only after a
// thread of that stack size has been made and has ended, so that a failure
// shows here, before the pool counts on the thread; the first failure ends
// the starting. Answers how many threads the pool now holds.
int StartAndKeep(QThreadPool& pool, int count, qsizetype stackSize);

} // namespace krax::platform::PoolThreads
