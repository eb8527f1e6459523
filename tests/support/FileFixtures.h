#pragma once

#include "platform/FolderItem.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace krax::test {

// Creates an empty file (or empties an existing one).
inline void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A file reference or none, readable in a failure message.
inline std::string pathOf(const std::optional<platform::FolderItem>& item)
{
    return item ? item->path().toStdString() : "<none>";
}

// A FIFO for the life of the object. Code that waits on it for a writer
// would hang the test: every few seconds a writer opens and closes it, which
// lets such a reader go on (it then sees the end of the input), and
// `readerWasStuck()` tells the test.
class FifoGuard
{
public:
    explicit FifoGuard(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_watch = std::thread([this] { watch(); });
    }
    ~FifoGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_watch.joinable())
            m_watch.join();
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return m_made; }
    bool readerWasStuck() const
    {
        const std::lock_guard lock(m_mutex);
        return m_stuck;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_stopped; })) {
            // Opening for writing without waiting succeeds only while some reader has it open.
            const int writer = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                m_stuck = true;
                ::close(writer);
            }
        }
    }

    QByteArray m_path;
    bool m_made = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_stuck = false;
    std::thread m_watch;
};

} // namespace krax::test
