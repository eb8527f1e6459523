#pragma once

#include "windows/WindowTVX.h"

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace krax::windows {
class AnchoredContent;
}
namespace krax::graphics {
class ApplicationIconCanvas;
}
namespace krax::controls {
class HTMLViewerTVX;
}

namespace krax::update {

// The window that offers a newer version: the running and the offered
// version, the release notes, "Download" (which opens the download page in
// the browser), "Ignore", and two check boxes stored the moment they change:
// the update check at launch ("CheckUpdatesAtStartup", mirrored into an open
// Preferences window) and not to be reminded of this version
// ("SoftwareUpdateIgnoreVersion").
//
// A resizable document window whose content, below the menu bar, is 550 by
// 500 (at least 500 by 368; taller where its texts need more lines at the
// program's font), made hidden,
// centred on the screen of the frontmost window; it deletes itself when it
// closes. The update checker fills it and shows it; every offer has a window
// of its own. Return presses "Download", Escape "Ignore".
class wndUpdateAvailable : public windows::WindowTVX
{
    Q_OBJECT

public:
    wndUpdateAvailable();

    // The address of the download page; may be empty, then the maker's home
    // page opens instead.
    QString downloadURL;
    // While true, the check boxes' handlers store nothing.
    bool assigning_values = false;
    // The offered version, stored when the user asks not to be reminded of it.
    QString foundVersion;

    graphics::ApplicationIconCanvas* cvsAppIcon() const { return m_icon; }
    QLabel* lblMessage() const { return m_message; }
    QLabel* lblDetails() const { return m_details; }
    QLabel* lblThixVersionName() const { return m_thisVersion; }
    QLabel* lblCurrentVersion() const { return m_currentVersion; }
    QCheckBox* chkUpdates() const { return m_checkAtLaunch; }
    QCheckBox* chkDoNotRemind() const { return m_doNotRemind; }
    QPushButton* btnIgnore() const { return m_ignore; }
    QPushButton* btnClose() const { return m_download; }
    controls::HTMLViewerTVX* htmlReleaseNotes() const { return m_releaseNotes; }

    // The localisable texts, looked up under "wndUpdateAvailable." and the
    // constant's name.
    static QString kLocal_WindowTitle();
    static QString kLocalMsg_UpdateAvailable();
    static QString kLocal_BeforeDownloading();
    static QString kLocal_ThisVersion();
    static QString kLocalDyn_WhatsNewInVersion();
    static QString kGUI_CheckUpdatesLaunch();
    static QString kGUI_DoNotRemind();

    static constexpr int kDesignWidth = 550;
    static constexpr int kDesignHeight = 500;
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 368;

private:
    void chkUpdates_Open();
    void chkUpdates_Action();
    void chkDoNotRemind_Action();
    void btnIgnore_Action();
    void btnClose_Action();

    graphics::ApplicationIconCanvas* m_icon;
    QLabel* m_message;
    QLabel* m_details;
    QLabel* m_thisVersion;
    QLabel* m_currentVersion;
    QCheckBox* m_checkAtLaunch;
    QCheckBox* m_doNotRemind;
    QPushButton* m_ignore;
    QPushButton* m_download;
    QFrame* m_releaseNotesFrame;
    controls::HTMLViewerTVX* m_releaseNotes;
    windows::AnchoredContent* m_layout; // child of this window
};

} // namespace krax::update
