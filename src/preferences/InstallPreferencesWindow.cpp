#include "preferences/InstallPreferencesWindow.h"

#include "preferences/PreferencesWindowStandIn.h"

namespace krax::preferences {

void InstallPreferencesWindow()
{
    static PreferencesWindowStandIn service;
    app::PreferencesWindowServices::Install(&service);
}

} // namespace krax::preferences
