#pragma once

#include <QString>

// The system log: each line goes to syslog(3) under the program's name and is
// mirrored to standard error, where a user starting the program from a
// terminal sees it.
namespace krax::platform::SystemLog {

void write(const QString& line);

// Writes a line given as UTF-8 text, building nothing on the heap: for a
// program that has no memory left to build a line with.
void writeFixed(const char* line) noexcept;

} // namespace krax::platform::SystemLog
