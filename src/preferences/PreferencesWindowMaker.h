#pragma once

#include "app/PreferencesWindowServices.h"

namespace krax::preferences {

// Makes the program's Preferences windows (wndPreferences).
class PreferencesWindowMaker : public app::PreferencesWindowServices
{
public:
    // A new hidden wndPreferences, which deletes itself when it closes.
    app::PreferencesWindowBase* NewPreferencesWindow() override;
};

} // namespace krax::preferences
