#pragma once

#include "windows/WindowTVX.h"

#include <functional>

class QCheckBox;
class QKeyEvent;
class QPushButton;

namespace krax::app {

// The warning shown at start-up on a system older than the oldest supported
// one: the user quits at once or continues the launch, and decides with the
// check box whether the warning comes again at later starts.
//
// A movable modal window of 458 by 188 (taller where its texts need more
// lines at the program's font) without a close box, not resizable,
// made hidden and centred on the screen of the frontmost window; the start-up
// shows it modally and goes on when it has closed.
//   - "Quit" ends the process with status 0 (once the threads it started
//     as it launched have ended, for a while at most, ProcessEnd): nothing
//     else of the start-up runs, the window does not close, and the
//     preference is left as it was.
//   - "Continue" closes the window.
//   - Whatever closes the window stores the check box's state as the
//     preference "ShowUnsupportedWarning". The box is not ticked when the
//     window opens, so continuing without ticking it turns the warning off.
// Neither button is the default or the cancel button: Return and Escape
// press neither and do not close the window.
class wndSuggestUpgrade : public windows::WindowTVX
{
    Q_OBJECT

public:
    // How the process is ended: ProcessEnd::Exit unless a test passes its own.
    using ExitProcess = std::function<void(int status)>;

    explicit wndSuggestUpgrade(ExitProcess exitProcess = {});

    QCheckBox* chkTigerWarning() const { return m_showAgain; }
    QPushButton* btnQuit() const { return m_quit; }
    QPushButton* btnSubmitReport() const { return m_continue; }

protected:
    bool CancelClose(bool appQuitting) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnQuit_Action();
    void btnSubmitReport_Action();

    ExitProcess m_exitProcess;
    QCheckBox* m_showAgain;
    QPushButton* m_quit;
    QPushButton* m_continue;
};

} // namespace krax::app
