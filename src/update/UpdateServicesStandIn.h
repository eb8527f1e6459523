#pragma once

#include "app/UpdateServices.h"

namespace krax::update {

// The update checks and web notices as they stand in this build: no version
// feed is asked and no notice is fetched. Start-up still takes the Help
// menu's "Check for Updates" item away when the start-up options do not
// allow update checking, so the menu never offers a check that cannot run.
//
// The appcast updater framework does not exist on Linux, so there is never
// an appcast updater object here.
class UpdateServicesStandIn : public app::UpdateServices
{
public:
    // Removes HelpCheckForUpdates unless update checking is allowed; with
    // checking allowed it makes nothing yet.
    void StandardInitialize_ConfigureSU() override;
    // Does nothing: there is no checker yet.
    void ShowCheckForUpdates(bool manual) override;
    // Always false.
    bool HasAppcastUpdater() const override;
    // Does nothing: there is no updater object whose setting it would be.
    void SetAppcastAutomaticChecks(bool enabled) override;
    // Does nothing: no checker and no timer are made yet.
    void CreateWebNoticeChecker() override;
    // Does nothing: no notice is fetched yet.
    void CheckForWebNotices() override;
};

} // namespace krax::update
