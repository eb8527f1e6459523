#pragma once

namespace krax::setup {

// Makes this subsystem's implementation the program's first-run assistant
// (app::SetupAssistantServices). Called once at start, before the event loop runs.
void InstallSetupAssistant();

} // namespace krax::setup
