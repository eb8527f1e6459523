#pragma once

// The calls that start-up makes into subsystems that have not landed yet:
// the crash reporter, the updaters, the web notices and the first-run
// assistant. Each is the least that lets start-up go on; the subsystem that
// owns the work replaces the body, keeping the name and the contract.
namespace krax::app::StartupServices {

// Sets aside the crash reporter's memory reserve. Stand-in: does nothing;
// the crash reporter replaces it.
void BugReporterInitialize();

// Makes the web-notice checker and its six-hour repeating timer. Stand-in:
// does nothing; the web-notice service replaces it.
void CreateWebNoticeChecker();

// Shows the first-run assistant modally and answers whether start-up may go
// on, that is whether setup has been completed once it has closed. Stand-in:
// with no assistant yet it shows nothing, records nothing (so setup stays
// incomplete and the next start calls it again) and answers true; the
// assistant replaces it.
bool RunInitialSetupAssistant();

// Whether the QuickTime media framework is installed: never on this platform.
bool IsQuickTimeInstalled();

// Sets up the update checkers. Stand-in: does nothing; the updater replaces it.
void ConfigureUpdaters();

// Offers the previous run's crash log. Stand-in: does nothing; the crash
// reporter replaces it.
void CrashLogCheck();

// Starts an update check; `manual` is false for the quiet one at start-up.
// Stand-in: does nothing; the updater replaces it.
void ShowCheckForUpdates(bool manual);

// Whether the appcast updater object exists, and its automatic-check setting.
// Stand-ins: there is no such object yet, so the setting is never stored.
bool HasAppcastUpdater();
void SetAppcastAutomaticChecks(bool enabled);

// The first web-notice check of the run. Stand-in: does nothing; the
// web-notice service replaces it.
void CheckForWebNotices();

// Opens the documents held back during start-up. Stand-in: does nothing;
// the application object replaces it with its own replay.
void EventLoadedPrefs();

} // namespace krax::app::StartupServices
