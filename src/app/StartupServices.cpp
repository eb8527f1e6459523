/*
 * Gives start-up fixed answers without side effects or shared state, so these calls may come in
 * any order and be repeated.
 */
#include "app/StartupServices.h"

namespace krax::app::StartupServices {

void BugReporterInitialize() {}

void CreateWebNoticeChecker() {}

bool RunInitialSetupAssistant()
{
    // False would tell start-up that it may not go on.
    return true;
}

bool IsQuickTimeInstalled()
{
    return false;
}

void ConfigureUpdaters() {}

void CrashLogCheck() {}

void ShowCheckForUpdates(bool /*manual*/) {}

bool HasAppcastUpdater()
{
    return false;
}

void SetAppcastAutomaticChecks(bool /*enabled*/) {}

void CheckForWebNotices() {}

void EventLoadedPrefs() {}

} // namespace krax::app::StartupServices
