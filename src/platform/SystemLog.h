#pragma once

#include <QString>

// The system log: each line goes to syslog(3) under the program's name and is
// mirrored to standard error, where a user starting the program from a
// terminal sees it.
namespace krax::platform::SystemLog {

void write(const QString& line);

} // namespace krax::platform::SystemLog
