#pragma once

#include "app/UpdateServices.h"

#include <memory>

namespace krax::platform {
struct AppcastFramework;
}

namespace krax::update {

class SparkleTVX;
class TarvioUpdates;
class TarvioWebNotices;
class TimerWebNoticeCheck;

// The program's update checks and web notices: the one entry point of an
// update check, the start-up step that makes the checkers, and the
// web-notice check.
//
// An update check goes through the appcast updater framework when it was
// found and loaded at start-up, else through the program's own version feed
// (TarvioUpdates). A manual check (the user asked) first makes sure there is
// a network connection (a server on this machine needs none) and tells every
// obstacle in a message box; an automatic one passes over most of them in
// silence.
//
// The checkers, the web-notice checker and its six-hour timer are made once
// during start-up and live until the program ends.
class UpdateCheckService : public app::UpdateServices
{
public:
    UpdateCheckService();
    ~UpdateCheckService() override;

    void StandardInitialize_ConfigureSU() override;
    void ShowCheckForUpdates(bool manual) override;
    bool HasAppcastUpdater() const override;
    void SetAppcastAutomaticChecks(bool enabled) override;
    void CreateWebNoticeChecker() override;
    void CheckForWebNotices() override;

    // What start-up made (none before, or when not allowed).
    TarvioUpdates* xUpdateChecker() const { return m_updateChecker.get(); }
    SparkleTVX* xSparkleChecker() const { return m_sparkleChecker.get(); }
    bool SparkleLoaded() const { return m_sparkleLoaded; }
    TarvioWebNotices* xWebNoticeChecker() const { return m_webNoticeChecker.get(); }
    TimerWebNoticeCheck* tmrWebNoticeCheck() const { return m_webNoticeTimer.get(); }

    static QString kLocal_CannotCheckUpdatesWhileInProgress();

    // The program ends: the checkers and the timer go, closing a request
    // still under way, while the application object still stands.
    void Release();

private:
    void LoadAppcastFramework(const platform::AppcastFramework& framework);

    std::unique_ptr<TarvioUpdates> m_updateChecker;
    std::unique_ptr<SparkleTVX> m_sparkleChecker;
    bool m_sparkleLoaded = false;
    std::unique_ptr<TarvioWebNotices> m_webNoticeChecker;
    std::unique_ptr<TimerWebNoticeCheck> m_webNoticeTimer;
};

} // namespace krax::update
