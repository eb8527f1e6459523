#pragma once

namespace krax::daror {

// Makes this subsystem's implementation the program's level-editing service
// (app::DarorEditingServices). Called once at start, before the event loop runs.
void InstallDarorEditing();

} // namespace krax::daror
