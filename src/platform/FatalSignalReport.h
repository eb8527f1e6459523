#pragma once

#include <QString>

// Crashes that are no C++ exception (a bad memory access, an abort, a
// floating-point or illegal-instruction trap) never reach the crash
// reporter's window. For them the program leaves a crash file behind, as the
// system's crash reporter does elsewhere, and the next start offers it.
namespace krax::platform::FatalSignalReport {

// Installs the handler of SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL, and
// creates `folder` when it is missing. When one of those signals arrives the
// handler writes a new file "<programName>_<seconds since 1970>_<pid>.crash"
// (created exclusively, readable by the user alone) into the folder:
//     Process: <programName> [<pid>]
//     Version: <shortVersion> (<version>)
//     Signal: <number> (<name>)
//     Thread: <thread id>
//
//     Backtrace:
//     <one line per frame>
// and then lets the signal's default action end the process. The handler
// does only async-signal-safe work; everything it writes is prepared here.
// A later call replaces the texts; answers false when the handler could not
// be installed (the texts are then too long, or the system refused).
bool Install(const QString& folder, const QString& programName, const QString& shortVersion,
             const QString& version);

} // namespace krax::platform::FatalSignalReport
