/*
 * Sits between the program and the appcast framework's updater. Requests go out through small
 * forwarding methods that do nothing when the framework gave no updater. Events about a check's
 * result come back through the overrides and go on to UpdateGUI, which stores message and time in
 * the preferences and shows them in the open Preferences windows, while the relaunch event runs
 * the almost-quit callback.
 */
#include "update/SparkleTVX.h"

#include "app/App.h"
#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/PreferencesWindowBase.h"
#include "app/UpdateCheckDisplay.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/ExtensionDate.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/values/Date.h"
#include "platform/SystemLog.h"

#include <utility>

namespace krax::update {
namespace {

// TarvioUpdates.cpp writes the same two keys, so a change here has to be made there too, or the
// two kinds of check would keep separate results.
const QString kLastMsgKey = QStringLiteral("SoftwareUpdateLastMsg");
const QString kLastCheckKey = QStringLiteral("SoftwareUpdateLastCheck");

QString text(const char* name, const char* english)
{
    return app::GlobalLocalization::ConstantText("SparkleTVX", name, english);
}

void debugLine(const char* line)
{
    if (foundation::GlobalMethods::DebuggingEnabledTVX())
        platform::SystemLog::write(QString::fromLatin1(line));
}

bool applicationAlmostQuit()
{
    app::App* application = app::App::Instance();
    return !application || application->PerformAlmostQuit();
}

} // namespace

QString SparkleTVX::kLocal_NoUpdates()
{
    return text("kLocal_NoUpdates", "No updates are available.");
}

QString SparkleTVX::kLocal_UpdateAvailable()
{
    return text("kLocal_UpdateAvailable", "Update to version ^0 available!");
}

QString SparkleTVX::kLocal_MissingSoftwareUpdateInfo()
{
    return text("kLocal_MissingSoftwareUpdateInfo", "Software update information not found!");
}

// An empty callback is replaced here, so m_almostQuit can be called later without a test.
SparkleTVX::SparkleTVX(const platform::AppcastFramework& framework, AlmostQuit almostQuit)
    : m_almostQuit(almostQuit ? std::move(almostQuit) : AlmostQuit(applicationAlmostQuit))
{
    // Assigned in the body because m_updater is declared before m_almostQuit: in the initializer
    // list it would be made first, handing the framework an object whose callback did not exist
    // yet.
    m_updater = framework.makeUpdater(*this);
}

SparkleTVX::~SparkleTVX() = default;

void SparkleTVX::setAutomaticallyChecksForUpdates(bool on)
{
    if (m_updater)
        m_updater->setAutomaticallyChecksForUpdates(on);
}

void SparkleTVX::setUpdateCheckInterval(double seconds)
{
    if (m_updater)
        m_updater->setUpdateCheckInterval(seconds);
}

void SparkleTVX::setFeedURL(const QString& address)
{
    if (m_updater)
        m_updater->setFeedURL(address);
}

bool SparkleTVX::updateInProgress() const
{
    return m_updater && m_updater->updateInProgress();
}

void SparkleTVX::checkForUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

void SparkleTVX::checkForUpdatesInBackground()
{
    if (m_updater)
        m_updater->checkForUpdatesInBackground();
}

void SparkleTVX::updaterDidNotFindUpdate()
{
    debugLine("updaterDidNotFindUpdate");
    UpdateGUI(kLocal_NoUpdates());
}

void SparkleTVX::didFindValidUpdate(const platform::SUAppcastItemMBS& item)
{
    debugLine("didFindValidUpdate");
    UpdateGUI(app::GlobalLocalization::LocalizeTVX(kLocal_UpdateAvailable(), {item.displayVersionString}));
}

void SparkleTVX::didFinishLoadingAppcast(const platform::SUAppcastMBS& appcast)
{
    // Only an appcast without items sets a status here; otherwise the found and not-found events
    // supply it.
    if (!appcast.items)
        UpdateGUI(kLocal_MissingSoftwareUpdateInfo());
}

void SparkleTVX::updaterWillRelaunchApplication()
{
    // Windows whose user keeps them open (a cancelled save question) stay
    // open with their changes: unsaved work is never thrown away for a
    // relaunch.
    m_almostQuit();
}

void SparkleTVX::UpdateGUI(const QString& message)
{
    // Taken once, so the stored seconds and the displayed time are the same instant.
    const foundation::Date now;
    foundation::CorePreferences::SetPrefsValue(kLastMsgKey, message);
    foundation::CorePreferences::SetPrefsValue(kLastCheckKey, now.totalSeconds(), false);
    // Read back so that the windows show what the preference now answers, which for an empty
    // message is not the message itself.
    const QString stored = foundation::CorePreferences::GetPrefsStrValue(kLastMsgKey);
    const QString when = foundation::ExtensionDate::NiceDateTVX(now, true, true);
    for (app::PreferencesWindowBase* window : app::CoreApplication::OpenPreferencesWindows())
        window->UpdateCheckPanel().ShowCheckFinished(stored, when);
}

} // namespace krax::update
