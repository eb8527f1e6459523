/*
 * Registers one function-local static maker, so the installed pointer stays valid after the
 * function returns.
 */
#include "preferences/InstallPreferencesWindow.h"

#include "preferences/PreferencesWindowMaker.h"

namespace krax::preferences {

void InstallPreferencesWindow()
{
    static PreferencesWindowMaker service;
    app::PreferencesWindowServices::Install(&service);
}

} // namespace krax::preferences
