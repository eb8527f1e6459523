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
//     <one line per frame: "module(+0xoffset)[0xaddress]", or "[0xaddress]">
// and then lets the signal's default action end the process. The handler
// does only async-signal-safe work (no lock, no allocation, no unwinder):
// everything it writes is prepared here, and the backtrace follows the frame
// pointers within the crashed thread's own stack. It runs on the thread's
// alternate signal stack, which every thread has (SignalStack), so a stack
// overflow is reported too. A later call replaces the texts; answers false
// when the handler could not be installed (the texts are then too long, or
// the system refused).
bool Install(const QString& folder, const QString& programName, const QString& shortVersion,
             const QString& version);

// Leaves the same crash file for an error that ends the process without a
// signal, one that the crash reporter's window cannot show (an exception
// that nobody caught on a worker thread): the lines of `cause` stand in the
// place of the "Signal:" line, and the backtrace starts at the caller.
// Answers false when Install has not been called or the file could not be
// made.
bool WriteCrashFile(const QString& cause);

} // namespace krax::platform::FatalSignalReport
