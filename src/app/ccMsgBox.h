#pragma once

#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace krax::graphics {
class ApplicationIconCanvas;
}

namespace krax::windows {
class WindowTVX;
}

namespace krax::app {

// The body of a message box: the program's icon on the left, a bold heading
// and an explanation in the small system font to its right, and one "OK"
// button, the default button, that closes the window holding the panel.
// Return presses "OK"; there is no cancel button, so Escape does nothing.
//
// The panel is made at its design size with its controls at their design
// places; MsgBoxTVX_Setup fills and lays it out. Its window is left out of the
// Window menu.
class ccMsgBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 475;
    static constexpr int kDesignHeight = 106;

    // The panel for the window, which will show it as its content.
    explicit ccMsgBox(windows::WindowTVX& window);

    graphics::ApplicationIconCanvas* cvsAppIcon() const { return m_appIcon; }
    QLabel* lblHeader() const { return m_header; }
    QLabel* lblDescription() const { return m_description; }
    QPushButton* btnDismiss() const { return m_dismiss; }
    // The window that holds the panel.
    windows::WindowTVX& HostWindow() const { return *m_window; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnDismiss_Action();

    windows::WindowTVX* m_window;
    graphics::ApplicationIconCanvas* m_appIcon;
    QLabel* m_header;
    QLabel* m_description;
    QPushButton* m_dismiss;
};

} // namespace krax::app
