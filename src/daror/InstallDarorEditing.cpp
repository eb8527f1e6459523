#include "daror/InstallDarorEditing.h"

#include "daror/DarorEditingStandIn.h"

namespace krax::daror {

void InstallDarorEditing()
{
    static DarorEditingStandIn service;
    app::DarorEditingServices::Install(&service);
}

} // namespace krax::daror
