#pragma once

#include "app/InstalledService.h"

namespace krax::app {

// What the shell asks of the update checks and the web notices.
class UpdateServices : public InstalledService<UpdateServices>
{
public:
    static constexpr const char* kServiceName = "update checks";

    virtual ~UpdateServices() = default;

    // Start-up: makes the update checkers when the start-up options allow
    // update checking, else removes the Help menu's HelpCheckForUpdates item.
    virtual void StandardInitialize_ConfigureSU() = 0;
    // Starts an update check; `manual` is true when the user asked for it
    // (results and errors are shown) and false for the quiet start-up check.
    virtual void ShowCheckForUpdates(bool manual) = 0;
    // Whether the appcast updater object exists, and its own periodic checks.
    virtual bool HasAppcastUpdater() const = 0;
    virtual void SetAppcastAutomaticChecks(bool enabled) = 0;
    // Start-up: makes the web-notice checker and its six-hour repeating timer.
    virtual void CreateWebNoticeChecker() = 0;
    // Sends the web-notice request when notices are wanted and none is running.
    virtual void CheckForWebNotices() = 0;
};

} // namespace krax::app
