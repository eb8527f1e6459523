/*
 * Registers a function-local static object, so the installed pointer stays valid while the event
 * loop runs.
 */
#include "daror/InstallDarorEditing.h"

#include "daror/DarorEditing.h"

namespace krax::daror {

void InstallDarorEditing()
{
    static DarorEditing service;
    app::DarorEditingServices::Install(&service);
}

} // namespace krax::daror
