#pragma once

namespace krax::update {

// Makes this subsystem's implementation the program's update service
// (app::UpdateServices). Called once at start, before the event loop runs.
void InstallUpdateServices();

} // namespace krax::update
