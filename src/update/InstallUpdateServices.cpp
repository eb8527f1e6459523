#include "update/InstallUpdateServices.h"

#include "update/UpdateServicesStandIn.h"

namespace krax::update {

void InstallUpdateServices()
{
    static UpdateServicesStandIn service;
    app::UpdateServices::Install(&service);
}

} // namespace krax::update
