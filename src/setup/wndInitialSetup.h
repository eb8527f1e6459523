#pragma once

#include "platform/MenuCommandTarget.h"
#include "windows/WindowTVX.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace krax::controls {
class HTMLViewerTVX;
class TextAreaUndo;
} // namespace krax::controls

namespace krax::graphics {
class ApplicationIconCanvas;
class CanvasTVX;
} // namespace krax::graphics

namespace krax::setup {

// The first-run setup assistant: a window of 621 by 418 that walks the user
// through four steps, always in this order: Introduction, Release Notes,
// License Agreement, Additional. A step list at the left marks the step on
// display, the steps passed and the steps to come; the page panel at the
// right shows the Introduction, License Agreement and Additional pages, and
// the HTML view stands in its place on the Release Notes pane.
//
// Continue goes one pane on; on the License Agreement pane it first asks for
// consent through the consent sheet (wndAgreementConfirm) unless that was
// given already, and on the Additional pane it finishes setup. Go Back goes
// one pane back.
//
// Every close request (the close box, Escape, File > Close, the consent
// sheet's Disagree, the program quitting) goes through CancelClose: after
// Continue on the last pane it stores "CompletedInitialSetup" as true and
// lets the window close; otherwise it asks whether to quit setup or resume
// it. Quitting stores "CompletedInitialSetup" as false and closes the window;
// resuming keeps it as it was. A close request while that question is open
// is refused. When the session ends (log-out) there is nobody to answer:
// setup ends as Quit would, without the question, or with its Quit when it
// is open already.
//
// The two check boxes of the Additional page store their preferences the
// moment they change, except while ConfigureControls fills them.
class wndInitialSetup : public windows::WindowTVX, public platform::MenuCommandTarget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 621;
    static constexpr int kHeight = 418;

    // Panes, in the order of the steps.
    enum Pane : qint32
    {
        kIntroduction = 0,
        kReleaseNotes = 1,
        kLicenseAgreement = 2,
        kAdditional = 3,
    };

    wndInitialSetup();
    ~wndInitialSetup() override;

    // Fills the controls from the program and its preferences, titles the
    // window, resets the step list and shows the Introduction pane. Called
    // once, before the window is shown.
    void ConfigureControls();
    // Sets up the pane with that number; a number outside 0 to 3 changes no
    // control. The number is kept as the current pane either way.
    void ChangePane(qint32 index);

    qint32 CurrentIndex() const { return currentIndex; }
    // The licence agreement has been accepted in the consent sheet.
    bool HasAgreed = false;
    // The quit / resume question while it is open.
    QMessageBox* OpenQuestion() const;

    // --- Controls of the frame ---
    QLabel* lblIntroduction() const { return m_stepLabels[kIntroduction]; }
    QLabel* lblReleaseNotes() const { return m_stepLabels[kReleaseNotes]; }
    QLabel* lblLicenseAgreement() const { return m_stepLabels[kLicenseAgreement]; }
    QLabel* lblAdditional() const { return m_stepLabels[kAdditional]; }
    graphics::CanvasTVX* cvsIntroduction() const { return m_stepMarks[kIntroduction]; }
    graphics::CanvasTVX* cvsReleaseNotes() const { return m_stepMarks[kReleaseNotes]; }
    graphics::CanvasTVX* cvsLicenseAgreement() const { return m_stepMarks[kLicenseAgreement]; }
    graphics::CanvasTVX* cvsAdditional() const { return m_stepMarks[kAdditional]; }
    QLabel* StepLabel(qint32 step) const { return m_stepLabels[step]; }
    graphics::CanvasTVX* StepMark(qint32 step) const { return m_stepMarks[step]; }
    QStackedWidget* panMain() const { return m_panMain; }
    controls::HTMLViewerTVX* htmlPage() const { return m_htmlPage; }
    QPushButton* btnBack() const { return m_back; }
    QPushButton* btnForward() const { return m_forward; }

    // --- Controls of the pages ---
    controls::TextAreaUndo* txtSLA() const { return m_sla; }
    graphics::ApplicationIconCanvas* cvsAppIcon() const { return m_appIcon; }
    QLabel* lblApplicationName() const { return m_applicationName; }
    QLabel* lblAppVersion() const { return m_appVersion; }
    QLabel* lblHelpURL() const { return m_helpURL; }
    QLabel* lblSUDescrition() const { return m_suDescription; }
    QCheckBox* chkDebugEnabled() const { return m_debugEnabled; }
    QCheckBox* chkSUCheckAtStartup() const { return m_checkAtStartup; }
    QLabel* lblBigInfo(qint32 index) const;
    QLabel* lblSmallInfo(qint32 index) const;

    // The window's standard commands; of them only Close is enabled here.
    bool MenuHandler(const QString& itemName) override;

protected:
    void Paint(graphics::Graphics& g) override;
    bool CancelClose(bool appQuitting) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateIntroductionPage();
    QWidget* CreateLicensePage();
    QWidget* CreateAdditionalPage();
    void SetStepList(qint32 index);
    void LoadReleaseNotes();

    void btnForward_Action();
    void btnBack_Action();
    void chkSUCheckAtStartup_Action();
    void chkDebugEnabled_Action();
    bool lblHelpURL_MouseDown();
    void lblHelpURL_MouseUp();

    qint32 currentIndex = 0;
    bool assigning_values = false;
    QPointer<QMessageBox> wMsg;
    bool Finished = false;

    QWidget* m_content = nullptr;
    QLabel* m_stepLabels[4] = {};
    graphics::CanvasTVX* m_stepMarks[4] = {};
    QStackedWidget* m_panMain = nullptr;
    controls::HTMLViewerTVX* m_htmlPage = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    controls::TextAreaUndo* m_sla = nullptr;
    graphics::ApplicationIconCanvas* m_appIcon = nullptr;
    QLabel* m_applicationName = nullptr;
    QLabel* m_appVersion = nullptr;
    QLabel* m_helpURL = nullptr;
    QLabel* m_suDescription = nullptr;
    QCheckBox* m_debugEnabled = nullptr;
    QCheckBox* m_checkAtStartup = nullptr;
};

} // namespace krax::setup
