/*
 * Takes the update item out of the Help menu at start-up when the options do not allow checks; the
 * other requests return at once and change nothing.
 */
#include "update/UpdateServicesStandIn.h"

#include "app/MenuMainItems.h"
#include "app/Startup.h"
#include "app/menuMain.h"

#include <QAction>

namespace krax::update {

void UpdateServicesStandIn::StandardInitialize_ConfigureSU()
{
    // No options record means LoadEssentials has not run; its defaults allow nothing.
    const app::StartupOptionsTVX options = app::Startup::xStartupOptions().value_or(app::StartupOptionsTVX{});
    if (options.UpdateCheckingAllowed)
        return;
    // Either pointer may be null, in which case there is nothing to remove and the call ends
    // quietly.
    app::menuMain* menuBar = app::menuMain::Instance();
    QAction* item = app::HelpCheckForUpdates();
    if (menuBar && item)
        menuBar->RemoveItem(*item);
}

void UpdateServicesStandIn::ShowCheckForUpdates(bool /*manual*/) {}

bool UpdateServicesStandIn::HasAppcastUpdater() const
{
    return false;
}

void UpdateServicesStandIn::SetAppcastAutomaticChecks(bool /*enabled*/) {}

void UpdateServicesStandIn::CreateWebNoticeChecker() {}

void UpdateServicesStandIn::CheckForWebNotices() {}

} // namespace krax::update
