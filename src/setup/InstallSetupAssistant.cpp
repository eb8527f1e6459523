#include "setup/InstallSetupAssistant.h"

#include "setup/SetupAssistantStandIn.h"

namespace krax::setup {

void InstallSetupAssistant()
{
    static SetupAssistantStandIn service;
    app::SetupAssistantServices::Install(&service);
}

} // namespace krax::setup
