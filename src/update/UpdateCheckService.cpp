/*
 * Makes the checkers and decides which of them handles a request. StandardInitialize_ConfigureSU
 * has to run before an update check, as it makes the feed checker and tries to load the appcast
 * framework; ShowCheckForUpdates then prefers the framework and otherwise uses the feed. Web
 * notices run separately: CreateWebNoticeChecker makes a socket and a timer, and the ticks lead to
 * CheckForWebNotices. Null pointers mark what was not made, and the methods test them before use.
 */
#include "update/UpdateCheckService.h"

#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/MenuMainItems.h"
#include "app/MsgBoxTVX.h"
#include "app/PreferencesWindowBase.h"
#include "app/Startup.h"
#include "app/UpdateCheckDisplay.h"
#include "app/menuMain.h"
#include "foundation/net/MakerServer.h"
#include "foundation/preferences/CorePreferences.h"
#include "platform/AppcastUpdater.h"
#include "platform/NetworkStatus.h"
#include "platform/SystemLog.h"
#include "update/MakerRequests.h"
#include "update/SparkleTVX.h"
#include "update/TarvioUpdates.h"
#include "update/TarvioWebNotices.h"
#include "update/TimerWebNoticeCheck.h"

#include <QAction>

namespace krax::update {
namespace {

const QString kBlankLine = QStringLiteral("\n\n");
const QString kNotFoundLine =
    QStringLiteral("Failed to load Sparkle updater framework as it could not be found!");
const QString kFailedLine = QStringLiteral("Failed to load Sparkle updater framework!");

void message(const QString& text)
{
    app::MsgBoxTVX(text, false, true, false, nullptr);
}

QString exceptionReport(const platform::NSExceptionMBS& error)
{
    const QChar end = u'\n';
    return kFailedLine + end + end + QStringLiteral("Error Name: ") + end + error.Name() + end + end +
           QStringLiteral("Error Message: ") + end + error.Message() + end + end +
           QStringLiteral("Error Reason: ") + end + error.Reason() + end + end +
           QStringLiteral("Program Stack: ") + end + error.Stack().join(end);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the checker
// types, and unique_ptr needs the complete type to delete them.
UpdateCheckService::UpdateCheckService() = default;
UpdateCheckService::~UpdateCheckService() = default;

QString UpdateCheckService::kLocal_CannotCheckUpdatesWhileInProgress()
{
    return app::GlobalLocalization::ConstantText(
        "CoreApplication", "kLocal_CannotCheckUpdatesWhileInProgress",
        "Cannot check for updates while an update is in progress.\r\r"
        "Please wait for the existing update check to complete and try "
        "again.");
}

void UpdateCheckService::StandardInitialize_ConfigureSU()
{
    // No options record means LoadEssentials has not run; its defaults allow nothing.
    const app::StartupOptionsTVX options = app::Startup::xStartupOptions().value_or(app::StartupOptionsTVX{});
    // When checking is not allowed, the menu item goes and the function leaves before making a
    // checker.
    if (!options.UpdateCheckingAllowed) {
        app::menuMain* menuBar = app::menuMain::Instance();
        QAction* item = app::HelpCheckForUpdates();
        if (menuBar && item)
            menuBar->RemoveItem(*item);
        return;
    }
    // Made before the framework is tried, so the feed is there to fall back on however the loading
    // ends. A repeated call keeps the existing checker.
    if (!m_updateChecker)
        m_updateChecker = std::make_unique<TarvioUpdates>();
    LoadAppcastFramework(platform::AppcastFramework::current());
}

void UpdateCheckService::LoadAppcastFramework(const platform::AppcastFramework& framework)
{
    const QString feedAddress = MakerRequests::AppcastFeedAddress();
    const std::optional<platform::FolderItem> bundle = framework.find(QStringLiteral("Sparkle.framework"));
    // A missing framework is only logged, since the feed can do the work; an exception while
    // loading is also shown in a message box.
    if (!bundle || !bundle->exists()) {
        platform::SystemLog::write(kNotFoundLine);
        return;
    }
    try {
        m_sparkleLoaded = framework.load(*bundle);
        if (!m_sparkleLoaded)
            return;
        // Held locally until it proves to have an updater, so that a non-null m_sparkleChecker
        // means a usable one, which HasAppcastUpdater relies on. m_sparkleLoaded alone does not
        // say this: it stays true when the framework loads but gives no updater.
        auto updater = std::make_unique<SparkleTVX>(framework);
        if (!updater->HasUpdater())
            return;
        m_sparkleChecker = std::move(updater);
        // Automatic checks stay off until SetAppcastAutomaticChecks turns them on. The interval is
        // in seconds, so 3600.0 is one hour.
        m_sparkleChecker->setAutomaticallyChecksForUpdates(false);
        m_sparkleChecker->setUpdateCheckInterval(3600.0);
        m_sparkleChecker->setFeedURL(feedAddress);
    } catch (const platform::NSExceptionMBS& error) {
        platform::SystemLog::write(kFailedLine);
        message(exceptionReport(error));
    }
}

void UpdateCheckService::ShowCheckForUpdates(bool manual)
{
    // A server on this machine is reached without any network, so only the
    // maker's own needs the system to report a connection.
    if (manual && !foundation::MakerServer::IsOnThisMachine() && !platform::NetworkStatus::IsConnected()) {
        message(QStringLiteral("Cannot check for updates without an internet connection.") + kBlankLine +
                QStringLiteral("Please connect to the internet and try again."));
        return;
    }

    // With the framework in place this branch returns on every path, so one request never starts a
    // feed check as well.
    if (m_sparkleChecker && m_sparkleLoaded) {
        if (m_sparkleChecker->updateInProgress()) {
            if (manual)
                message(kLocal_CannotCheckUpdatesWhileInProgress());
            return;
        }
        try {
            if (manual)
                m_sparkleChecker->checkForUpdates();
            else
                m_sparkleChecker->checkForUpdatesInBackground();
        } catch (const platform::NSExceptionMBS& error) {
            // A failed start becomes the last update status in the Preferences windows, for manual
            // and automatic checks alike, and no message box opens.
            m_sparkleChecker->UpdateGUI(error.Message());
        }
        return;
    }

    // Unlike the obstacles around it, this one is told on an automatic check too.
    if (!m_updateChecker) {
        message(QStringLiteral("Cannot check for updates as this copy of KRAX Daror Editor is damaged.") +
                kBlankLine + QStringLiteral("Please redownload this product from our web site."));
        return;
    }
    // Leaving here also protects the running check: its showAllNotices must not be overwritten by
    // a second request.
    if (m_updateChecker->IsConnected()) {
        if (manual)
            message(QStringLiteral(
                "Cannot check for updates while another update checking process is still active."));
        return;
    }
    for (app::PreferencesWindowBase* window : app::CoreApplication::OpenPreferencesWindows())
        window->UpdateCheckPanel().ShowCheckStarted();
    // Set before the request starts, because the answer is handled by this flag: with true, "no
    // new updates" also opens a message box; with false, it is only stored and shown in the
    // panels.
    m_updateChecker->showAllNotices = manual;
    m_updateChecker->Get(MakerRequests::VersionFeedAddress());
}

void UpdateCheckService::Release()
{
    // The timer goes first, as its ticks use the web-notice checker.
    m_webNoticeTimer.reset();
    m_webNoticeChecker.reset();
    m_sparkleChecker.reset();
    m_updateChecker.reset();
}

bool UpdateCheckService::HasAppcastUpdater() const
{
    return bool(m_sparkleChecker);
}

void UpdateCheckService::SetAppcastAutomaticChecks(bool enabled)
{
    if (!m_sparkleChecker)
        return;
    try {
        m_sparkleChecker->setAutomaticallyChecksForUpdates(enabled);
    } catch (const platform::NSExceptionMBS& error) {
        // There is no return value, so a refusal by the framework shows up only as the last update
        // status.
        m_sparkleChecker->UpdateGUI(error.Message());
    }
}

void UpdateCheckService::CreateWebNoticeChecker()
{
    if (m_webNoticeChecker)
        return;
    m_webNoticeChecker = std::make_unique<TarvioWebNotices>();
    // Making the timer sends no request; its first tick comes a full period later, so an earlier
    // check needs a direct call of CheckForWebNotices. Capturing this is sound because the service
    // owns the timer.
    m_webNoticeTimer = std::make_unique<TimerWebNoticeCheck>([this] { CheckForWebNotices(); });
}

void UpdateCheckService::CheckForWebNotices()
{
    // Read at every call, so switching the preference takes effect at the next tick without
    // touching the timer.
    if (!foundation::CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckEnabled")))
        return;
    // A check that falls while a request is still running is dropped, not queued; the next tick
    // asks again.
    if (!m_webNoticeChecker || m_webNoticeChecker->IsConnected())
        return;
    m_webNoticeChecker->Get(MakerRequests::WebNoticeAddress());
}

} // namespace krax::update
