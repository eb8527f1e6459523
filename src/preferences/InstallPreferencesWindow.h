#pragma once

namespace krax::preferences {

// Makes this subsystem's implementation the maker of the program's
// Preferences windows (app::PreferencesWindowServices). Called once at
// start, before the event loop runs.
void InstallPreferencesWindow();

} // namespace krax::preferences
