/*
 * Answers true at once, showing no window and storing nothing.
 */
#include "setup/SetupAssistantStandIn.h"

namespace krax::setup {

bool SetupAssistantStandIn::RunInitialSetupAssistant()
{
    return true;
}

} // namespace krax::setup
