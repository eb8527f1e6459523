#pragma once

#include <chrono>

namespace krax::test {

// Holds every thread that starts while the object lives at its very start,
// before its start routine runs, until release(): a test can then tell a
// function that makes a thread and goes on from one that waits for the thread
// to run. Every thread of the program prepares its signal stack first thing
// (SignalStack); a test program that uses this takes over the system call
// that does so, ahead of the C library, and holds the thread in its first
// call. The thread that made the object is never held. One at a time.
class HeldThreadStarts
{
public:
    // A thread is held no longer than `bound`, so that a thread waited for
    // fails a test rather than hangs it; outwaited() then tells.
    explicit HeldThreadStarts(std::chrono::milliseconds bound);
    // Lets the held threads go.
    ~HeldThreadStarts();
    HeldThreadStarts(const HeldThreadStarts&) = delete;
    HeldThreadStarts& operator=(const HeldThreadStarts&) = delete;

    // Lets the held threads go on, and those that start later too.
    void release();
    // How many threads have come to their start so far.
    int reached() const;
    // Whether a thread went on because it was held for the whole bound
    // before release() let it go.
    bool outwaited() const;
};

} // namespace krax::test
