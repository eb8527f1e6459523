#pragma once

#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

namespace krax::test {

// Every path that the process asks the system about while the object lives,
// from any thread and any library: whether it exists or may be read
// (access), or its status (the stat calls). A test program that uses it takes
// those calls over itself, ahead of the C library, notes the path and hands
// the call on, so that a test sees what strace would show without running
// under it. One recording at a time.
class PathLookups
{
public:
    PathLookups();
    ~PathLookups();
    PathLookups(const PathLookups&) = delete;
    PathLookups& operator=(const PathLookups&) = delete;

    // The paths asked about so far, in order, as they were given.
    QStringList paths() const;

    // Called by the calls taken over.
    void note(const char* path);

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
};

} // namespace krax::test
