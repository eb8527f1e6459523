#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>

class QCloseEvent;

namespace krax::windows {

class WindowTVX;

// The dialog in which a window is shown modally: the window's own kind of
// widget cannot run a modal loop, so for as long as it is shown modally it
// sits inside this dialog, which the modal seam runs. The dialog has the
// window's frame: its title bar buttons, and its size when that is fixed.
// Closing the dialog closes the window (which may refuse); the dialog ends
// when the window has closed or been hidden. The window goes back to its
// former parent, hidden, when the dialog is destroyed.
class ModalWindowHost : public QDialog
{
    Q_OBJECT

public:
    // `parent` is the window a sheet belongs to, or null for a dialog modal
    // to the whole program.
    ModalWindowHost(WindowTVX& window, QWidget* parent);
    ~ModalWindowHost() override;

    WindowTVX* HostedWindow() const { return m_window; }

    // Runs the dialog through the modal seam.
    int Run();

public slots:
    // Escape closes the window, as its close box would.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<WindowTVX> m_window;
    QPointer<QWidget> m_formerParent;
    Qt::WindowFlags m_formerFlags;
    QRect m_formerGeometry;
};

} // namespace krax::windows
