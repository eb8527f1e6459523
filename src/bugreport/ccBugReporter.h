#pragma once

#include "windows/ContainerTVX.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace krax::controls {
class TextAreaUndo;
class TextFieldUndo;
} // namespace krax::controls

namespace krax::foundation {
class HTTPSocketTVX;
class Text;
} // namespace krax::foundation

namespace krax::graphics {
class CanvasTVX;
}

namespace krax::windows {
class WindowTVX;
}

namespace krax::bugreport {

class ThreadSystemReport;

// The bug-report form that fills each bug-report window: three pages
// (the form, "Submitting report...", the thank-you page) that only its own
// handlers switch between.
//
// Its opener chooses the use (a crash of this run, the previous run's crash
// file, a general or a feature report) by setting FromCrash, TheCrashLog and
// a few controls, then calls ConfigureControls before showing the window.
//
// Submit Report checks the form, shows the submitting page, builds the
// system report on a worker that a 25 ms timer polls, and then sends one
// form post to the maker's server. A reply holding "success" leads to the
// thank-you page, which offers the ticket the reply names; any other reply,
// or no reply, leads back to the form with a message. The post only goes out
// over https (or, for a test server named by KRAX_EDITOR_SERVER_URL, plain
// http to this machine), and a transfer that stops moving for 60 seconds
// ends as a failure. Closing the window stops the timer, the worker and the
// socket; nothing of a submission under way reaches the form afterwards.
class ccBugReporter : public windows::ContainerTVX
{
    Q_OBJECT

public:
    static constexpr int kWidth = 523;
    static constexpr int kHeight = 499;
    static constexpr int kPollMilliseconds = 25;
    // The pages of panMain.
    enum Page
    {
        FormPage = 0,
        SubmittingPage = 1,
        ThankYouPage = 2,
    };

    explicit ccBugReporter(QWidget* parent = nullptr);
    ~ccBugReporter() override;

    // Makes a form the whole content of the window, which is then titled
    // "Report a Bug", sized to the form and not resizable, and centred on
    // the screen of the frontmost window.
    static ccBugReporter* EmbedIn(windows::WindowTVX& window);

    bool FromCrash() const { return m_fromCrash; }
    void SetFromCrash(bool fromCrash) { m_fromCrash = fromCrash; }
    QString TheCrashLog() const { return m_crashLog; }
    void SetTheCrashLog(const QString& log) { m_crashLog = log; }
    // The ticket address of the last accepted report; empty until then.
    QString SupportTicketLink() const { return m_supportTicketLink; }
    // The worker of the latest submission; null before the first and after closing.
    ThreadSystemReport* SystemProfilerThread() const { return m_worker.get(); }

    // Fills in the owner's name and e-mail address; in crash mode also gives
    // the form and its window the crash wording and shows Save Report.
    void ConfigureControls();
    // Grows the labels whose text needs more room at the program's font (and
    // moves what lies below them, and the form's bottom with them); answers
    // how much taller the form became. ConfigureControls runs it last.
    int FitLabelsToText();

    // The form's message texts: a heading, two carriage returns, an explanation.
    static QString kLocal_BugReporterNeedsDetails(const QString& language = {});
    static QString kLocal_BugReporterNeedsEMail(const QString& language = {});
    static QString kLocal_BugReporterNeedsUnique(const QString& language = {});
    // Where the report is posted.
    static QString PostAddress();

    QStackedWidget* panMain() const { return m_pages; }
    QLabel* lblBigBoldInfo() const { return m_bigBoldInfo; }
    QLabel* lblShortHelp() const { return m_shortHelp; }
    graphics::CanvasTVX* cvsAppIcon() const { return m_appIcon; }
    controls::TextFieldUndo* txtName() const { return m_name; }
    controls::TextFieldUndo* txtEMail() const { return m_email; }
    controls::TextAreaUndo* txtReproducing() const { return m_reproducing; }
    controls::TextFieldUndo* txtNameOfFeature() const { return m_nameOfFeature; }
    QLabel* lblID() const { return m_idLabel; }
    controls::TextFieldUndo* txtFeatureID() const { return m_featureId; }
    QPushButton* btnSubmitReport() const { return m_submit; }
    QCheckBox* chkAlreadySubmitted() const { return m_alreadySubmitted; }
    QProgressBar* arwBusy() const { return m_busy; }
    graphics::CanvasTVX* cvsSmile() const { return m_smile; }
    QCheckBox* chkIncludeProfile() const { return m_includeProfile; }
    QPushButton* btnCloseQuitLeft() const { return m_closeQuitLeft; }
    QPushButton* btnCloseDone() const { return m_closeDone; }
    QPushButton* btnSaveReport() const { return m_saveReport; }
    QPushButton* btnViewTicket() const { return m_viewTicket; }
    foundation::HTTPSocketTVX* sktReport() const { return m_socket.get(); }
    QTimer* tmrThreadCheckFinished() const { return m_timer; }

    // Stops the timer, the worker and the socket. Runs when the window
    // closes, and at the latest when the form is destroyed.
    void Event_Close();

private:
    void btnSubmitReport_Action();
    void btnCloseQuitLeft_Action();
    void btnCloseDone_Action();
    void btnSaveReport_Action();
    void btnViewTicket_Action();
    void sktReport_PageReceived(const QString& url, qint32 httpStatus, const foundation::Text& content);
    void sktReport_Error(qint32 code);
    void tmrThreadCheckFinished_Action();
    void applyCrashWording();
    void PostReport();
    void closeHostWindow();

    bool m_fromCrash = false;
    QString m_crashLog;
    std::unique_ptr<ThreadSystemReport> m_worker;
    QString m_supportTicketLink;
    bool m_closed = false;

    QStackedWidget* m_pages;
    QLabel* m_bigBoldInfo;
    QLabel* m_shortHelp;
    graphics::CanvasTVX* m_appIcon;
    controls::TextFieldUndo* m_name;
    controls::TextFieldUndo* m_email;
    controls::TextAreaUndo* m_reproducing;
    controls::TextFieldUndo* m_nameOfFeature;
    QLabel* m_idLabel;
    controls::TextFieldUndo* m_featureId;
    QPushButton* m_submit;
    QCheckBox* m_alreadySubmitted;
    QProgressBar* m_busy;
    graphics::CanvasTVX* m_smile;
    QCheckBox* m_includeProfile;
    QPushButton* m_closeQuitLeft;
    QPushButton* m_closeDone;
    QPushButton* m_saveReport;
    QPushButton* m_viewTicket;
    std::unique_ptr<foundation::HTTPSocketTVX> m_socket;
    QTimer* m_timer;
};

} // namespace krax::bugreport
