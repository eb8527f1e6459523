#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace krax::test {

// A named pipe that tells whether anything opened it for reading, without
// letting such a reader block. A thread of its own waits to open the write
// end; when a reader comes, it closes at once, so the reader sees the end of
// the data instead of waiting for ever, and the opening is counted.
class WatchedFifo
{
public:
    explicit WatchedFifo(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] { watch(); });
    }
    ~WatchedFifo() { stop(); }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return m_made; }
    QString path() const { return QFile::decodeName(m_path); }

    // Stops watching; answers how many times a reader opened the pipe.
    int readersSeen()
    {
        stop();
        return m_readers;
    }

private:
    void watch()
    {
        for (;;) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            ::close(fd);
            // Counted before the stop is looked at: a reader that came just
            // as the test asked must not go uncounted. The opening that
            // released the writer for the stop is taken off again there.
            ++m_readers;
            if (m_stopping) {
                m_releasedByStop = true;
                return;
            }
        }
    }

    void stop()
    {
        if (!m_writer.joinable())
            return;
        m_stopping = true;
        // A reader of our own releases the waiting writer; it never blocks.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // The pipe was removed under the waiting writer, which nothing can
            // release now: it is left waiting rather than the test.
            m_writer.detach();
            return;
        }
        m_writer.join();
        ::close(fd);
        if (m_releasedByStop)
            --m_readers;
    }

    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_readers{0};
    std::atomic<bool> m_releasedByStop{false};
    std::thread m_writer;
};

} // namespace krax::test
