/*
 * Registers a function-local static, so the installed pointer stays valid until program exit.
 */
#include "setup/InstallSetupAssistant.h"

#include "setup/InitialSetupAssistant.h"

namespace krax::setup {

void InstallSetupAssistant()
{
    static InitialSetupAssistant service;
    app::SetupAssistantServices::Install(&service);
}

} // namespace krax::setup
