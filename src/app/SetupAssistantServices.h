#pragma once

#include "app/InstalledService.h"

namespace krax::app {

// What the start-up sequence asks of the first-run setup assistant.
class SetupAssistantServices : public InstalledService<SetupAssistantServices>
{
public:
    static constexpr const char* kServiceName = "first-run assistant";

    virtual ~SetupAssistantServices() = default;

    // Prepares the assistant and runs it modally until it closes; answers
    // whether setup has been completed then (the assistant records that in
    // the preference "CompletedInitialSetup"). False ends the launch.
    virtual bool RunInitialSetupAssistant() = 0;
};

} // namespace krax::app
