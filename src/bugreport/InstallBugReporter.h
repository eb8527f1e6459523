#pragma once

namespace krax::bugreport {

// Makes this subsystem's BugReporter the program's crash reporter
// (app::BugReporterServices), and has a fatal signal (a bad memory access, an
// abort and the like) leave a crash file in the DiagnosticReports folder,
// which the next start offers. Called once at start, before the event loop runs.
void InstallBugReporter();

} // namespace krax::bugreport
