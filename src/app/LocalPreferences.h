#pragma once

#include "foundation/preferences/LocalPreferencesHooks.h"

namespace krax::app {

// The program's own part of the settings store. The editor has no settings
// of its own beyond those the shared code registers, so each hook is empty;
// this is where further defaults and settings would be handled.
class LocalPreferences : public foundation::LocalPreferencesHooks
{
public:
    void SetupLocalDefaults() override;
    void LoadLocalPreferences() override;
    void SaveLocalPreferences() override;
};

} // namespace krax::app
