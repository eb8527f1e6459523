#pragma once

#include <QString>

namespace krax::platform {

// The path to give a local socket, server or client, for the socket file at
// a full path of any length. A socket's address holds a short path only, and
// a runtime folder deep in a home or a build leaves no room for the name
// beside it. Where the full path does not fit, the socket is reached through
// a descriptor of its folder, held open while this lives: /proc/self/fd/<n>/
// <name> is the same file in the same folder, made and reached under the
// same access checks as by the full path.
class LocalSocketPath
{
public:
    explicit LocalSocketPath(const QString& fullPath);
    ~LocalSocketPath();
    LocalSocketPath(const LocalSocketPath&) = delete;
    LocalSocketPath& operator=(const LocalSocketPath&) = delete;

    // Empty when the folder cannot be opened, or the socket's own name is
    // too long for any address.
    const QString& path() const { return m_path; }

private:
    int m_folder = -1;
    QString m_path;
};

} // namespace krax::platform
