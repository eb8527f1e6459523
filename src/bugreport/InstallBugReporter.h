#pragma once

namespace krax::bugreport {

// Makes this subsystem's implementation the program's crash reporter
// (app::BugReporterServices). Called once at start, before the event loop runs.
void InstallBugReporter();

} // namespace krax::bugreport
