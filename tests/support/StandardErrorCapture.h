#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace krax::test {

// Runs `action` with standard error sent to a temporary file and answers what
// was written there; the system log mirrors every line to standard error.
// When standard error cannot be captured, the test fails with the reason; the
// action still runs, its output going where it always goes, and nothing is
// answered.
template <typename Action>
QByteArray captureStandardError(Action action)
{
    QTemporaryFile capture;
    if (!capture.open()) {
        ADD_FAILURE() << "Standard error cannot be captured: no temporary file in "
                      << QDir::tempPath().toStdString() << " (" << capture.errorString().toStdString() << ")";
        action();
        return {};
    }
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    if (saved < 0 || ::dup2(capture.handle(), STDERR_FILENO) < 0) {
        ADD_FAILURE() << "Standard error cannot be captured: " << std::strerror(errno);
        if (saved >= 0)
            ::close(saved);
        action();
        return {};
    }
    action();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

} // namespace krax::test
