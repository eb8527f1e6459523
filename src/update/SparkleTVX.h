#pragma once

#include "platform/AppcastUpdater.h"

#include <QString>

#include <functional>
#include <memory>

namespace krax::update {

// The program's side of the appcast updater framework: the updater of the
// run, configured by the update check service, and the four framework events
// it answers. A check's outcome becomes the same last update status that the
// version feed keeps ("SoftwareUpdateLastMsg", "SoftwareUpdateLastCheck"),
// shown in every open Preferences window.
//
// The framework does not exist on Linux, so the running program never makes
// one of these; the class is kept whole all the same.
class SparkleTVX : public platform::SUUpdaterEvents
{
public:
    // Closes the program's windows before a relaunch; answers false when one
    // refused, which leaves it and the windows not yet asked open.
    using AlmostQuit = std::function<bool()>;

    // The updater is made by the framework, reporting to this object;
    // `almostQuit` defaults to the application object's.
    explicit SparkleTVX(const platform::AppcastFramework& framework, AlmostQuit almostQuit = {});
    ~SparkleTVX() override;

    // Whether the framework gave an updater.
    bool HasUpdater() const { return bool(m_updater); }

    // The framework's operations (each may raise NSExceptionMBS).
    void setAutomaticallyChecksForUpdates(bool on);
    void setUpdateCheckInterval(double seconds);
    void setFeedURL(const QString& address);
    bool updateInProgress() const;
    void checkForUpdates();
    void checkForUpdatesInBackground();

    // The framework's events.
    void updaterDidNotFindUpdate() override;
    void didFindValidUpdate(const platform::SUAppcastItemMBS& item) override;
    void didFinishLoadingAppcast(const platform::SUAppcastMBS& appcast) override;
    void updaterWillRelaunchApplication() override;

    // Records the message as the outcome of the latest check, now: stored
    // (an empty message removes the key, so its default shows) and shown in
    // every open Preferences window with the bare date and time.
    void UpdateGUI(const QString& message);

    static QString kLocal_NoUpdates();
    static QString kLocal_UpdateAvailable();
    static QString kLocal_MissingSoftwareUpdateInfo();

private:
    std::unique_ptr<platform::SUUpdaterMBS> m_updater;
    AlmostQuit m_almostQuit;
};

} // namespace krax::update
