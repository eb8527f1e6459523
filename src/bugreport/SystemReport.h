#pragma once

#include "foundation/values/Date.h"

#include <QString>

#include <optional>

namespace krax::bugreport::SystemReport {

// The plain-text report of the program, the computer, its memory and its
// network interfaces that goes with a bug report; `detailed` adds the tail of
// the program's system log and a report of the machine's hardware and
// software. Lines are joined with "\n", with none after the last. Keeps no
// state and touches no widget, so it may run on a worker; a failure message
// of the log's reading is then only logged, never shown.
QString GetSystemProfile(bool detailed);

// "n/a" for no date, else the abbreviated date, a blank and the long time.
QString DateString(const std::optional<foundation::Date>& date);

// The last `limit` characters of the log behind "...": the whole log when it
// is shorter; the dots are there in either case.
QString LogTail(const QString& log, qsizetype limit = 10000);

} // namespace krax::bugreport::SystemReport
