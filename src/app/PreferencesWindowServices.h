#pragma once

#include "app/InstalledService.h"

namespace krax::app {

class PreferencesWindowBase;

// Makes new Preferences windows for the shell.
class PreferencesWindowServices : public InstalledService<PreferencesWindowServices>
{
public:
    static constexpr const char* kServiceName = "preferences window";

    virtual ~PreferencesWindowServices() = default;

    // A new Preferences window, hidden. It deletes itself when closed.
    virtual PreferencesWindowBase* NewPreferencesWindow() = 0;
};

} // namespace krax::app
