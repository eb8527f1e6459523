#pragma once

#include "app/SetupAssistantServices.h"

namespace krax::setup {

// The first-run assistant as start-up asks for it: the assistant window is
// made, prepared and shown modally; once it has closed, the stored
// "CompletedInitialSetup" is the answer. The window lives only for that call.
class InitialSetupAssistant : public app::SetupAssistantServices
{
public:
    bool RunInitialSetupAssistant() override;
};

} // namespace krax::setup
