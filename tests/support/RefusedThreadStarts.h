#pragma once

namespace krax::test {

// Refuses the threads asked for while the object lives, as a system at its
// limit on tasks does (pthread_create answers EAGAIN and no thread is made):
// those asked for by the thread that made the object, or those asked for by
// any other thread. The program's own pthread_create (SignalStack) goes on
// to the sanitizer's wrapper of the call where there is one, else to the C
// library's; a test program that uses this takes that wrapper's place, and
// refuses there. One at a time.
class RefusedThreadStarts
{
public:
    enum class AskedBy
    {
        ThisThread,
        OtherThreads,
    };

    explicit RefusedThreadStarts(AskedBy askedBy);
    ~RefusedThreadStarts();
    RefusedThreadStarts(const RefusedThreadStarts&) = delete;
    RefusedThreadStarts& operator=(const RefusedThreadStarts&) = delete;

    // How many threads were refused so far.
    int refused() const;
};

} // namespace krax::test
