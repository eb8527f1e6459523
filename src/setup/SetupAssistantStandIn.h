#pragma once

#include "app/SetupAssistantServices.h"

namespace krax::setup {

// The first-run assistant as it stands in this build: there is no assistant
// window yet, so nothing is shown and start-up goes on. Nothing is recorded
// either: "CompletedInitialSetup" stays unset, so a later build that has the
// assistant still runs it once.
class SetupAssistantStandIn : public app::SetupAssistantServices
{
public:
    // Shows nothing and answers true.
    bool RunInitialSetupAssistant() override;
};

} // namespace krax::setup
