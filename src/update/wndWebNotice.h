#pragma once

#include "windows/WindowTVX.h"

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

// The window of one web notice from the maker: its page, whether notices
// are wanted at all ("WebNoticesCheckEnabled", stored the moment the box
// changes), and three ways to close it. "Done" and "Ignore" add the notice's
// number to "WebNoticesAcknowledged" or "WebNoticesIgnored", so that it never
// comes back; "Remind Me Later" (and any other close) stores nothing.
//
// A resizable document window whose content, below the menu bar, is 640 by
// 475 at least (taller where its heading needs more lines at the program's
// font), made hidden, centred on
// the main screen; it deletes itself when it closes. Return presses "Done",
// Escape "Remind Me Later".
class wndWebNotice : public windows::WindowTVX
{
    Q_OBJECT

public:
    wndWebNotice();

    // While true, the check box's handler stores nothing.
    bool assigning_values = false;
    // The number of the notice on display.
    qint32 ThisUUID = 0;

    graphics::ApplicationIconCanvas* cvsAppIcon() const { return m_icon; }
    QPushButton* btnDone() const { return m_done; }
    QPushButton* btnRemindMeLater() const { return m_remindMeLater; }
    QPushButton* btnIgnore() const { return m_ignore; }
    QCheckBox* chkShowAnnouncements() const { return m_showAnnouncements; }
    QLabel* lblBigInfo() const { return m_bigInfo; }
    QFrame* Rectangle1() const { return m_rectangle; }
    controls::HTMLViewerTVX* htmlMessage() const { return m_message; }

    static QString kGUI_Alert();
    static QString kGUI_KeepShowingNotices();

    // Not while its page is still on its way (rebuilt, its fonts loaded):
    // the user has seen nothing of the notice yet, and closing the last
    // other window ends the program as it would without the notice, which
    // is then dropped.
    bool KeepsProgramRunning() const override;

    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 475;

private:
    void btnDone_Action();
    void btnRemindMeLater_Action();
    void btnIgnore_Action();
    void chkShowAnnouncements_Action();
    // Adds this notice's number to the list under the key, unless it is there.
    void Record(const QString& key);

    graphics::ApplicationIconCanvas* m_icon;
    QPushButton* m_done;
    QPushButton* m_remindMeLater;
    QPushButton* m_ignore;
    QCheckBox* m_showAnnouncements;
    QLabel* m_bigInfo;
    QFrame* m_rectangle;
    controls::HTMLViewerTVX* m_message;
    windows::AnchoredContent* m_layout; // child of this window
};

} // namespace krax::update
