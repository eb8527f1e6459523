/*
 * Runs the setup window modally and answers from the stored preference; the inner block destroys
 * the window before that read.
 */
#include "setup/InitialSetupAssistant.h"

#include "foundation/preferences/CorePreferences.h"
#include "setup/wndInitialSetup.h"

namespace krax::setup {

bool InitialSetupAssistant::RunInitialSetupAssistant()
{
    {
        wndInitialSetup window;
        window.ConfigureControls();
        window.ShowModal();
    }
    return foundation::CorePreferences::GetPrefsBoolValue(QStringLiteral("CompletedInitialSetup"));
}

} // namespace krax::setup
