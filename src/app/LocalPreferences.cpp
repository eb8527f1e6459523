/*
 * Implements the settings hooks as no-ops, so calling them changes nothing.
 */
#include "app/LocalPreferences.h"

namespace krax::app {

void LocalPreferences::SetupLocalDefaults() {}

void LocalPreferences::LoadLocalPreferences() {}

void LocalPreferences::SaveLocalPreferences() {}

} // namespace krax::app
