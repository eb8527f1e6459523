#pragma once

// Only for tests: the preferences store's process-wide state, which the
// program itself never resets.
namespace krax::foundation::CorePreferences::internal {

// Returns the store to its state at program start: not loaded, no defaults
// table. The preference files are left alone.
void resetForTesting();

} // namespace krax::foundation::CorePreferences::internal
