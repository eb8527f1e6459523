#include "platform/ProcessEnd.h"

#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace krax::platform::ProcessEnd {
namespace {

// The threads handed over and not yet waited for. The lock is held while
// they are waited for, so that a second caller returns only once they have
// ended too.
struct Handed
{
    std::mutex lock;
    std::vector<std::unique_ptr<QThread>> threads;
};

Handed& handed()
{
    static Handed threads;
    return threads;
}

} // namespace

void WaitAtEnd(std::unique_ptr<QThread> thread)
{
    if (!thread)
        return;
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    state.threads.push_back(std::move(thread));
}

void WaitForThreads()
{
    Handed& state = handed();
    const std::lock_guard held(state.lock);
    for (const std::unique_ptr<QThread>& thread : state.threads)
        thread->wait();
    state.threads.clear();
}

void Exit(int status)
{
    WaitForThreads();
    std::fflush(nullptr);
    std::exit(status);
}

} // namespace krax::platform::ProcessEnd
