#pragma once

#include "platform/MenuCommandTarget.h"
#include "windows/WindowTVX.h"

#include <QPointer>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace krax::setup {

class wndInitialSetup;

// The sheet that asks for consent to the licence agreement before the setup
// assistant goes past its License Agreement pane. 505 by 178 (taller where
// its texts need more lines at the program's font), no close box, shown
// modally on the assistant:
//   - "Read License" closes the sheet and nothing else;
//   - "Agree" records the consent in the assistant (HasAgreed) and closes;
//   - "Disagree" stores "CompletedInitialSetup" as false, closes the sheet
//     and then asks the assistant to close, which brings its quit / resume
//     question.
// Consent is never stored. No button is the default or the cancel button,
// so Return and Escape press none of them and do not close the sheet. The
// window manager's close (Alt+F4) is refused too: the only ways out are the
// three buttons and the assistant's own closing.
class wndAgreementConfirm : public windows::WindowTVX, public platform::MenuCommandTarget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 505;
    static constexpr int kHeight = 178;

    static QString kGUI_ToContinue(const QString& language = {});
    static QString kGUI_ClickAgree(const QString& language = {});
    static QString kGUI_Agree(const QString& language = {});
    static QString kGUI_Disagree(const QString& language = {});
    static QString kGUI_ReadLicense(const QString& language = {});

    wndAgreementConfirm();

    // The assistant the sheet belongs to; set before the sheet is shown.
    QPointer<wndInitialSetup> wParent;

    QLabel* lblBigInfo(qint32 index) const;
    QPushButton* btnReadLicense() const { return m_readLicense; }
    QPushButton* btnAgree() const { return m_agree; }
    QPushButton* btnDisagree() const { return m_disagree; }

    // The window's standard commands; the sheet has no box for any of them,
    // so the enabling leaves them all off.
    bool MenuHandler(const QString& itemName) override;

    // Closes the sheet as its buttons do; the assistant, closing, takes its
    // sheets down with it this way.
    void CloseSheet();

protected:
    // Refuses every close but those of the buttons, the assistant and the
    // program quitting (which goes on to close the assistant).
    bool CancelClose(bool appQuitting) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnReadLicense_Action();
    void btnAgree_Action();
    void btnDisagree_Action();

    QWidget* m_content;
    QPushButton* m_readLicense;
    QPushButton* m_agree;
    QPushButton* m_disagree;
    bool m_closeAllowed = false;
};

} // namespace krax::setup
