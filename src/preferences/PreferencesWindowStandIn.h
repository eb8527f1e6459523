#pragma once

#include "app/PreferencesWindowServices.h"

namespace krax::preferences {

// Makes the Preferences windows of this build (wndPreferences).
class PreferencesWindowStandIn : public app::PreferencesWindowServices
{
public:
    // A new hidden wndPreferences, which deletes itself when it closes.
    app::PreferencesWindowBase* NewPreferencesWindow() override;
};

} // namespace krax::preferences
