#pragma once

#include <QDialog>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace krax::graphics {
class ApplicationIconCanvas;
}

namespace krax::daror {

// The dialog that start-up shows at every launch to have the user point at
// the installed game. "Locate Manually..." asks for the game's bundle with
// the open panel, starting in the folder of an installed game when one is
// found, and stores the answer as the application object's KRAXApp (also
// when the user cancels, which clears it); when the chosen item exists the
// dialog sets AllowContinue and closes, otherwise it stays open for another
// try. "Quit" sets AskedQuit and closes. Both flags are false while it is open.
//
// A fixed 475 x 158 dialog (taller where its texts need more lines at the
// program's font) without title-bar buttons: it closes only through
// its two buttons. Return presses "Locate Manually...", Escape presses "Quit".
// It is made hidden; the caller runs it modally.
class wndLocateKRAX : public QDialog
{
    Q_OBJECT

public:
    explicit wndLocateKRAX(QWidget* parent = nullptr);

    bool AllowContinue() const { return m_allowContinue; }
    bool AskedQuit() const { return m_askedQuit; }

    graphics::ApplicationIconCanvas* ApplicationIconCanvas1() const { return m_icon; }
    QLabel* lblBigBoldInfo() const { return m_bigBoldInfo; }
    QLabel* lblSmallInfo() const { return m_smallInfo; }
    QPushButton* btnLocateManually() const { return m_locateManually; }
    QPushButton* btnKeepOpen() const { return m_keepOpen; }

    // The buttons' actions.
    void btnLocateManually_Action();
    void btnKeepOpen_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CloseFromButton(int result);

    bool m_allowContinue = false;
    bool m_askedQuit = false;
    bool m_closingFromButton = false;
    graphics::ApplicationIconCanvas* m_icon;
    QLabel* m_bigBoldInfo;
    QLabel* m_smallInfo;
    QPushButton* m_locateManually;
    QPushButton* m_keepOpen;
};

} // namespace krax::daror
