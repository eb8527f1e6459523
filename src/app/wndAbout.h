#pragma once

#include "windows/WindowTVX.h"

class QKeyEvent;
class QLabel;

namespace krax::app {

// The about box: the program's icon, name, version, a one-line description
// and the maker's rights notice with the current year. A window with a close
// box, 284 by 226 (taller where its texts need more lines at the program's
// font), not resizable, without minimise or zoom buttons and with an empty
// title; never listed in the Window menu and without the menu bar. Escape
// closes it. It is destroyed when it closes.
class wndAbout : public windows::WindowTVX
{
    Q_OBJECT

public:
    // The template of the version label.
    static const QString kLocal_Version;
    // The rights notice; "[THIS_YEAR]" stands for the year in four digits.
    static const QString kCopyrightTemplate;

    // Brings the open about box forward, or makes and shows a new one when
    // none is open; then, when asked, brings all of the program's windows to
    // the front. Answers the about box.
    static wndAbout& ShowAboutWindow(bool bringAllToFront);

    wndAbout();

    QLabel* lblAppName() const { return m_name; }
    QLabel* lblAppVersion() const { return m_version; }
    QLabel* lblAppInfo() const { return m_info; }
    QLabel* lblCopyright() const { return m_copyright; }

protected:
    void Open() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_name;
    QLabel* m_version;
    QLabel* m_info;
    QLabel* m_copyright;
};

} // namespace krax::app
