#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace krax::test {

// Ends the whole test program when what it guards has not finished within
// the limit: for code that, broken, would block the GUI thread for good (a
// read of an endless device, say), so that the suite fails instead of
// hanging. The limit is far beyond what the guarded work takes when sound.
class HangWatchdog
{
public:
    HangWatchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(60))
        : m_thread([this, what = std::move(what), limit] {
            std::unique_lock lock(m_mutex);
            if (m_finishedChanged.wait_for(lock, limit, [this] { return m_finished; }))
                return;
            std::fprintf(stderr, "%s has not finished after %lld seconds: stopping the tests\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        })
    {}
    ~HangWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_finishedChanged.notify_all();
        m_thread.join();
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace krax::test
