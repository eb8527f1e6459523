/*
 * Runs the bug report form and takes a submission through three stacked pages: form, submitting
 * and thank-you. The submit button checks the input, then starts a ThreadSystemReport worker and a
 * polling timer. The timer's handler repaints the window while the worker is suspended, lets it go
 * on and, once it has ended, posts the fields with the worker's result. The socket's reply or
 * error then leads to the thank-you page or back to the form with a message. m_fromCrash changes
 * the wording and the checks; Event_Close stops timer, worker and socket, once.
 */
#include "bugreport/ccBugReporter.h"

#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/MsgBoxTVX.h"
#include "app/ProgramPictures.h"
#include "app/ShellButtons.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "bugreport/SystemReport.h"
#include "bugreport/ThreadSystemReport.h"
#include "controls/text/TextAreaUndo.h"
#include "controls/text/TextFieldUndo.h"
#include "foundation/files/FileDialogs.h"
#include "foundation/files/SafeSave.h"
#include "foundation/files/TextFileReading.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/HTTPSocketTVX.h"
#include "foundation/net/MakerServer.h"
#include "foundation/util/OwnerInfo.h"
#include "foundation/util/UniversalExtension.h"
#include "graphics/CanvasTVX.h"
#include "graphics/PictureTVX.h"
#include "platform/AppIdentity.h"
#include "platform/SystemInformation.h"
#include "platform/UrlOpener.h"
#include "platform/XdgPaths.h"
#include "windows/LabelFit.h"
#include "windows/WindowTVX.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace krax::bugreport {
namespace {

// Sent to the server as "appname" besides being shown in the crash title and the suggested file
// name, so changing it changes what the server receives.
const QString kProgramName = QStringLiteral("KRAX Daror Editor");
const QString kPostPath = QStringLiteral("/support/autocrashreporter.php?method=post");
// Does two jobs in the server's reply: it marks the report as accepted and it encloses the ticket
// link. sktReport_PageReceived relies on both.
const QString kSuccess = QStringLiteral("success");
// Posted in place of an empty description, which only a crash report can have, as the other kind
// is stopped by the checks in btnSubmitReport_Action.
const QString kNoInformation = QStringLiteral("No information from the user provided.");
const QString kFailureHeading = QStringLiteral("Report failed to be submitted!");

// A localisable message of the form: what the translations hold under the
// class's name and the constant's, else the English heading, an empty line
// and the explanation.
QString message(const char* constant, const QString& language, const char* heading, const char* explanation)
{
    const QByteArray english = QByteArray(heading) + "\r\r" + explanation;
    return app::GlobalLocalization::ConstantText("ccBugReporter", constant, english.constData(), language);
}

void showMessage(const QString& text)
{
    app::MsgBoxTVX(text, false, true, false, nullptr);
}

QFont smallBold()
{
    QFont font = app::ShellFonts::SmallSystemFont();
    font.setBold(true);
    return font;
}

// Every label wraps, so that a text wider than its box at the program's font
// takes more lines (which FitLabelsToText makes room for) instead of being cut.
QLabel* makeLabel(QWidget& page, const char* name, const QString& text, const QFont& font, const QRect& place,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = new QLabel(text, &page);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // Keeps Qt from guessing at rich text, so a "<" in a text is shown as it stands.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

controls::TextFieldUndo* makeField(QWidget& page, const char* name, const QRect& place)
{
    auto* field = new controls::TextFieldUndo(&page);
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(app::ShellFonts::SystemFont());
    field->setGeometry(place);
    return field;
}

graphics::CanvasTVX* makePicture(QWidget& page, const char* name, const QRect& place,
                                 graphics::PictureRef normal, graphics::PictureRef doubled)
{
    auto* canvas = new graphics::CanvasTVX(&page);
    canvas->setObjectName(QString::fromLatin1(name));
    canvas->setFocusPolicy(Qt::NoFocus);
    canvas->setGeometry(place);
    // Without either picture the canvas stays empty.
    canvas->SetBackdropTVX(graphics::PictureTVX::fromPictures(std::move(normal), std::move(doubled)));
    return canvas;
}

// Base64 in lines of 76 characters.
QString base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QStringList lines;
    // 100 bytes encode to 136 characters and give lines of 76 and 60, as mid() stops at the end by
    // itself. Empty input gives no line and an empty string.
    for (qsizetype start = 0; start < encoded.size(); start += 76)
        lines.append(QString::fromLatin1(encoded.mid(start, 76)));
    return lines.join(u'\n');
}

} // namespace

// Creates all three pages up front at fixed positions and connects the signals last, when every
// control that a handler touches exists.
ccBugReporter::ccBugReporter(QWidget* parent)
    : ContainerTVX(parent)
    , m_socket(std::make_unique<foundation::HTTPSocketTVX>())
{
    setObjectName(QStringLiteral("myBugReporter"));
    setFocusPolicy(Qt::NoFocus);
    resize(kWidth, kHeight);
    // The post always ends, with a reply or an error, while the submitting
    // page waits without a button.
    foundation::MakerServer::LimitRequests(*m_socket);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("panMain"));
    m_pages->setGeometry(0, 0, kWidth, kHeight);
    auto* form = new QWidget(m_pages);
    auto* submitting = new QWidget(m_pages);
    auto* thanks = new QWidget(m_pages);
    // The stack numbers its pages in the order they are added, from 0. FormPage, SubmittingPage
    // and ThankYouPage are used as these indexes, so the order here must match them.
    m_pages->addWidget(form);
    m_pages->addWidget(submitting);
    m_pages->addWidget(thanks);

    using app::ShellButtons::MakeCheckBox;
    using app::ShellButtons::MakePushButton;
    using app::ShellFonts::SmallSystemFont;
    using app::ShellFonts::SystemFont;
    namespace Pictures = app::ProgramPictures;

    // The form page, in tab order.
    m_bigBoldInfo = makeLabel(*form, "lblBigBoldInfo", QStringLiteral("Please let us know what went wrong!"),
                              SystemFont(true), QRect(96, 14, 407, 17));
    m_shortHelp =
        makeLabel(*form, "lblShortHelp",
                  QStringLiteral("Filling out this form as completely and accurately as possible will "
                                 "help ensure the issue is corrected as soon as possible."),
                  SmallSystemFont(), QRect(96, 39, 407, 28));
    m_appIcon = makePicture(*form, "cvsAppIcon", QRect(20, 14, 64, 64), Pictures::picReportABug(),
                            Pictures::picReportABug2x());
    makeLabel(*form, "Label2", QStringLiteral("Name"), smallBold(), QRect(96, 90, 286, 14));
    // Qt's default focus chain follows the order of construction. Moving the creation of a control
    // on this page therefore changes where the Tab key goes, even though its place on the page
    // stays the same.
    m_name = makeField(*form, "txtName", QRect(96, 108, 407, 22));
    makeLabel(*form, "Label3", QStringLiteral("E-Mail Address"), smallBold(), QRect(96, 136, 286, 14));
    m_email = makeField(*form, "txtEMail", QRect(96, 154, 407, 22));
    makeLabel(*form, "Label4",
              QStringLiteral("Describe the bug, how to reproduce it, and any suggestions for a fix."),
              smallBold(), QRect(96, 228, 407, 14));
    m_reproducing = new controls::TextAreaUndo(form);
    m_reproducing->setObjectName(QStringLiteral("txtReproducing"));
    m_reproducing->setFont(SystemFont());
    // The report is posted as plain text, so pasted formatting is dropped on entry. Tab moves on
    // to the next control instead of typing a tab character into the description.
    m_reproducing->setAcceptRichText(false);
    m_reproducing->setTabChangesFocus(true);
    m_reproducing->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_reproducing->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_reproducing->setGeometry(96, 246, 407, 137);
    makeLabel(*form, "Label5", QStringLiteral("Summary (or name of broken feature)"), smallBold(),
              QRect(96, 182, 341, 14));
    m_nameOfFeature = makeField(*form, "txtNameOfFeature", QRect(96, 200, 341, 22));
    m_idLabel = makeLabel(*form, "lblID", QStringLiteral("ID"), smallBold(), QRect(449, 182, 54, 14));
    m_featureId = makeField(*form, "txtFeatureID", QRect(449, 200, 54, 22));
    makeLabel(*form, "Label6", QStringLiteral("Optional"), SmallSystemFont(), QRect(380, 90, 123, 14),
              Qt::AlignRight)
        ->setEnabled(false);
    makeLabel(*form, "Label7", QStringLiteral("Optional"), SmallSystemFont(), QRect(380, 136, 123, 14),
              Qt::AlignRight)
        ->setEnabled(false);
    m_submit =
        MakePushButton(*form, "btnSubmitReport", QStringLiteral("Submit Report"), QRect(380, 459, 123, 20));
    m_alreadySubmitted = MakeCheckBox(*form, "chkAlreadySubmitted",
                                      QStringLiteral("I have already submitted another report for this bug"),
                                      QRect(96, 395, 407, 18));
    m_includeProfile =
        MakeCheckBox(*form, "chkIncludeProfile", QStringLiteral("Include system profiler report"),
                     QRect(96, 421, 407, 18));
    m_includeProfile->setChecked(true);
    m_closeQuitLeft =
        MakePushButton(*form, "btnCloseQuitLeft", QStringLiteral("Close"), QRect(96, 459, 80, 20));
    m_saveReport =
        MakePushButton(*form, "btnSaveReport", QStringLiteral("Save Report..."), QRect(250, 459, 118, 20));
    // Stays hidden until applyCrashWording shows it: what the button saves is the crash log,
    // together with the short system report.
    m_saveReport->setVisible(false);

    // The submitting page.
    m_busy = new QProgressBar(submitting);
    m_busy->setObjectName(QStringLiteral("arwBusy"));
    // No range: the bar shows that work goes on for as long as it is shown.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setGeometry(245, 210, 32, 32);
    makeLabel(*submitting, "Label8", QStringLiteral("Submitting report..."),
              app::ShellFonts::SystemFontAtSize(24, true), QRect(20, 254, 483, 34), Qt::AlignHCenter);

    // The thank-you page.
    m_smile = makePicture(*thanks, "cvsSmile", QRect(197, 114, 128, 128), Pictures::picSmile128(),
                          Pictures::picSmile1282x());
    makeLabel(*thanks, "Label9", QStringLiteral("Report submitted. Thank you!"),
              app::ShellFonts::SystemFontAtSize(24, true), QRect(20, 254, 483, 34), Qt::AlignHCenter);
    m_closeDone = MakePushButton(*thanks, "btnCloseDone", QStringLiteral("Done"), QRect(221, 332, 80, 20));
    m_viewTicket =
        MakePushButton(*thanks, "btnViewTicket", QStringLiteral("View Ticket"), QRect(208, 300, 106, 20));
    // Tab order on the thank-you page follows the table, not the placement.
    setTabOrder(m_closeDone, m_viewTicket);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrThreadCheckFinished"));
    m_timer->setInterval(kPollMilliseconds);
    // Has to repeat, because one submission needs several ticks: one that finds the worker
    // suspended, others while it is running, and one that finds it ended.
    m_timer->setSingleShot(false);

    m_pages->setCurrentIndex(FormPage);

    connect(m_submit, &QPushButton::clicked, this, &ccBugReporter::btnSubmitReport_Action);
    connect(m_closeQuitLeft, &QPushButton::clicked, this, &ccBugReporter::btnCloseQuitLeft_Action);
    connect(m_closeDone, &QPushButton::clicked, this, &ccBugReporter::btnCloseDone_Action);
    connect(m_saveReport, &QPushButton::clicked, this, &ccBugReporter::btnSaveReport_Action);
    connect(m_viewTicket, &QPushButton::clicked, this, &ccBugReporter::btnViewTicket_Action);
    connect(m_socket.get(), &foundation::HTTPSocketTVX::PageReceived, this,
            [this](const QString& url, qint32 status, const foundation::HTTPSocketTVX::Headers&,
                   const foundation::Text& content) { sktReport_PageReceived(url, status, content); });
    connect(m_socket.get(), &foundation::HTTPSocketTVX::Error, this, &ccBugReporter::sktReport_Error);
    connect(m_timer, &QTimer::timeout, this, &ccBugReporter::tmrThreadCheckFinished_Action);
}

// Runs the closing steps while all members still exist. If they have run before, m_closed turns
// this call into a no-op.
ccBugReporter::~ccBugReporter()
{
    Event_Close();
}

ccBugReporter* ccBugReporter::EmbedIn(windows::WindowTVX& window)
{
    auto* form = new ccBugReporter(&window);
    window.setWindowTitle(QStringLiteral("Report a Bug"));
    window.setCentralWidget(form);
    form->setFixedSize(kWidth, kHeight);
    // Comes before adjustSize and the centring: longer labels raise the form's height, and the
    // window must have its final size before its position is worked out.
    form->FitLabelsToText();
    // The window keeps the form's size, and the menu bar's where it has one.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.adjustSize();
    app::ShellWindowPlacement::CenterOnFrontmostScreen(window);
    return form;
}

QString ccBugReporter::kLocal_BugReporterNeedsDetails(const QString& language)
{
    return message(
        "kLocal_BugReporterNeedsDetails", language,
        "Sorry, we cannot submit this report as you have not specified any details about this issue.",
        "Often reports are not enough just by themselves. We need a detailed explanation of what you "
        "were doing when this issue occurred. Every click and key press are important.");
}

QString ccBugReporter::kLocal_BugReporterNeedsEMail(const QString& language)
{
    return message(
        "kLocal_BugReporterNeedsEMail", language,
        "Sorry, we cannot submit this report as you have not specified an e-mail address, and we need "
        "it to process this request.",
        "If we cannot reproduce this issue from the details in the report, we may need to contact you "
        "for more information. Additionally, without specifying an e-mail address, we would not be able "
        "to contact you when this bug has been resolved.");
}

QString ccBugReporter::kLocal_BugReporterNeedsUnique(const QString& language)
{
    return message(
        "kLocal_BugReporterNeedsUnique", language, "Please only submit the same bug report once.",
        "Thank you for your interest in improving our products; however, unfortunately, additional "
        "identical bug reports cannot help us resolve the bug. If you have information you would like "
        "to add to your other bug report, please visit the applicable support ticket and append a "
        "reply.");
}

QString ccBugReporter::PostAddress()
{
    return foundation::MakerServer::address(kPostPath);
}

int ccBugReporter::FitLabelsToText()
{
    // Fixed layouts drawn for one font: a text may need more lines in another.
    int growth = 0;
    // All pages share the height of the stack, so the page that needs the most room decides.
    // Growths of 0, 14 and 28 make the stack and the form 28 taller. The growth is added to the
    // present height, so a later call builds on what an earlier one gave.
    for (int index = 0; index < m_pages->count(); ++index)
        growth = std::max(growth, windows::LabelFit::FitLabelsToText(*m_pages->widget(index)));
    if (growth > 0) {
        m_pages->resize(m_pages->width(), m_pages->height() + growth);
        setFixedSize(width(), height() + growth);
    }
    return growth;
}

// Fills in the owner's details and, for a crash, the other wording. The members it depends on,
// m_fromCrash above all, have to be set before the call.
void ccBugReporter::ConfigureControls()
{
    const QStringList owner = foundation::GlobalMethods::GetUserInfo();
    // value() answers an empty string for an index the list does not have, so with no owner
    // details the fields simply stay blank.
    m_name->setText(owner.value(0));
    m_email->setText(owner.value(1));
    if (m_fromCrash)
        applyCrashWording();
    // The opener's texts and the crash wording are in place now.
    FitLabelsToText();
}

void ccBugReporter::applyCrashWording()
{
    m_bigBoldInfo->setText(QStringLiteral("This program has become unstable and must be closed."));
    m_closeQuitLeft->setVisible(true);
    m_closeQuitLeft->setText(QStringLiteral("Quit Now"));
    // The longer caption needs more than the 80 pixels given at construction. From its left edge
    // at 96 the button now ends at 191, still clear of the save button that starts at 250.
    m_closeQuitLeft->resize(95, m_closeQuitLeft->height());
    if (QWidget* holder = window())
        holder->setWindowTitle(
            app::GlobalLocalization::LocalizeTVX(QStringLiteral("^0 has crashed!"), {kProgramName}));
    m_closeDone->setText(QStringLiteral("Quit"));
    m_saveReport->setVisible(true);
}

void ccBugReporter::closeHostWindow()
{
    // The window that holds the form, also while a modal host dialog holds it.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* host = qobject_cast<windows::WindowTVX*>(ancestor)) {
            host->close();
            return;
        }
    }
    // Reached when no WindowTVX lies above the form. window() then gives the topmost widget, which
    // is the form itself when it has no parent.
    window()->close();
}

// Does no more than close the window, also when the caption reads "Quit Now": ending the program
// after a crash is left to whoever showed the window.
void ccBugReporter::btnCloseQuitLeft_Action()
{
    closeHostWindow();
}

void ccBugReporter::btnCloseDone_Action()
{
    closeHostWindow();
}

// Checks first, then starts the work; a failed check shows its message and returns with the form
// still in place and nothing started. A crash report may lack address and description, but the box
// for an earlier report stops it too. Blanks alone count as no entry, since both texts are trimmed
// for the test.
void ccBugReporter::btnSubmitReport_Action()
{
    if (!m_fromCrash) {
        if (m_email->text().trimmed().isEmpty()) {
            showMessage(kLocal_BugReporterNeedsEMail());
            return;
        }
        if (m_reproducing->toPlainText().trimmed().isEmpty()) {
            showMessage(kLocal_BugReporterNeedsDetails());
            return;
        }
    }
    if (m_alreadySubmitted->isChecked()) {
        showMessage(kLocal_BugReporterNeedsUnique());
        return;
    }
    // Switching first takes the submit button out of sight, so a second click cannot start another
    // submission while this one is under way.
    m_pages->setCurrentIndex(SubmittingPage);
    // The worker of an earlier attempt has ended; its thread is waited for here.
    m_worker = std::make_unique<ThreadSystemReport>();
    // Must be set before start(), as work() reads it near its beginning. With the box unticked the
    // worker ends without building anything, and an empty "systemprofile" is posted.
    m_worker->SetObtainProfile(m_includeProfile->isChecked());
    m_worker->start();
    // The handler takes a worker that is not running for one that has finished, so the timer is
    // started only after the worker.
    m_timer->start();
}

// Follows the worker from the GUI thread, one state per tick. work() first suspends itself for a
// display update, which is answered here with a repaint and a resume; ticks during the running
// state do nothing; the ended state stops the polling and posts the report.
void ccBugReporter::tmrThreadCheckFinished_Action()
{
    // Event_Close discards the worker, so a tick without one has nothing to wait for and ends the
    // polling.
    if (!m_worker) {
        m_timer->stop();
        return;
    }
    switch (m_worker->state()) {
    case foundation::ThreadTVX::State::Suspended:
        // A suspension whose reason is already dealt with is left alone, so that the same pause is
        // not answered twice.
        if (m_worker->suspendReasonFinished())
            return;
        // repaint() draws at once, where update() would wait for the event loop. The submitting
        // page is thus on screen before the worker begins its long part.
        if (m_worker->suspendReason() == foundation::ThreadTVX::kDisplayUpdateReason)
            repaint();
        // Done for any reason of suspension, not just the display update: a worker left suspended
        // would never end, and the submitting page has no button to leave it by.
        m_worker->ResumeAfterHandling();
        return;
    case foundation::ThreadTVX::State::NotRunning:
        // Stopped before posting, because the worker stays in this state afterwards: each further
        // tick, even one that comes while a message box is open, would post the report again.
        m_timer->stop();
        PostReport();
        return;
    case foundation::ThreadTVX::State::Running:
        return;
    }
}

// Needs an ended worker in m_worker, since its result is read without a null check and is final
// only then. The timer's handler calls it in that state.
void ccBugReporter::PostReport()
{
    const QString description = m_reproducing->toPlainText();
    // These fields are sent even when they are empty; only the two of the preferences file can be
    // absent. The description is tested untrimmed, so one made of blanks is sent as typed.
    foundation::HTTPSocketTVX::FormFields fields{
        {QStringLiteral("systemprofile"), m_worker->SystemProfileResult()},
        {QStringLiteral("appname"), kProgramName},
        {QStringLiteral("appversion"), platform::AppIdentity::shortVersion()},
        {QStringLiteral("sysversion"),
         platform::SystemInformation::OSName() + u' ' + platform::SystemInformation::OSVersionString()},
        {QStringLiteral("name"), m_name->text()},
        {QStringLiteral("email"), m_email->text()},
        {QStringLiteral("reporttype"), QStringLiteral("bugreport")},
        {QStringLiteral("crashlog"), m_crashLog},
        {QStringLiteral("featurebroken"), m_nameOfFeature->text()},
        {QStringLiteral("featurebrokenid"), m_featureId->text()},
        {QStringLiteral("message"), description.isEmpty() ? kNoInformation : description},
    };
    // The preferences go along when they can be read; the file is only read.
    const platform::FolderItem preferences(
        platform::XdgPaths::preferencesFile(platform::AppIdentity::bundleIdentifier()));
    // If the file is missing or cannot be read, the report goes out without it. The first false
    // after std::nullopt keeps a failed read from opening a message box in the middle of a
    // submission.
    foundation::Text contents;
    if (preferences.exists() && preferences.isReadable() &&
        foundation::FolderItemExtension::ReadContentsSmartTVX(preferences, contents, std::nullopt, false,
                                                              false, false)) {
        // Base64 carries the file's bytes through a text field unchanged. Data and name are added
        // together or not at all.
        fields.append({QStringLiteral("filedata"), base64Lines(contents.bytes())});
        fields.append({QStringLiteral("filename"), preferences.name()});
    }
    // A report holds personal details: it crosses networks only encrypted,
    // plain http goes only to a server on this machine (the tests' stand-in
    // for the maker's).
    const QString address = PostAddress();
    if (!platform::UrlOpener::isSecureWebAddress(QUrl(address))) {
        // Takes the same way as a network failure, so the user comes back to the form with an
        // error code instead of staying on the submitting page.
        sktReport_Error(foundation::ErrorCodeHandler::socketErrorCode(QNetworkReply::ProtocolUnknownError));
        return;
    }
    // The fields have to be in place before Post sends them. The outcome arrives later through
    // PageReceived or Error, so nothing is decided after this call.
    m_socket->SetFormData(fields);
    m_socket->Post(address);
}

// The body alone decides; the address and the HTTP status are not looked at.
void ccBugReporter::sktReport_PageReceived(const QString&, qint32, const foundation::Text& content)
{
    const QString body = foundation::UniversalExtension::EnsureUTF8EncodingTVX(content).toString();
    const qsizetype first = body.indexOf(kSuccess);
    if (first >= 0) {
        const qsizetype start = first + kSuccess.size();
        const qsizetype next = body.indexOf(kSuccess, start);
        // The link is the text between the first marker and the second, or up to the end without a
        // second, as mid() with -1 takes the rest. For "success A17 success" start is 7 and next
        // is 12, so the five characters " A17 " are cut out and trimmed to "A17".
        m_supportTicketLink = body.mid(start, next < 0 ? -1 : next - start).trimmed();
        m_pages->setCurrentIndex(ThankYouPage);
        return;
    }
    // Turning back comes before the message, so the form lies behind it with its entries intact
    // and can be submitted again. The server's own words are shown as the explanation.
    m_pages->setCurrentIndex(FormPage);
    showMessage(kFailureHeading + QStringLiteral("\n\n") + body);
}

void ccBugReporter::sktReport_Error(qint32 code)
{
    m_pages->setCurrentIndex(FormPage);
    showMessage(
        kFailureHeading + QStringLiteral("\n\n") +
        app::GlobalLocalization::LocalizeTVX(QStringLiteral("Error Code: ^0"), {QString::number(code)}));
}

void ccBugReporter::btnSaveReport_Action()
{
    const QString program =
        kProgramName + QStringLiteral(" (") + platform::AppIdentity::shortVersion() + u')';
    const QString suggested =
        app::GlobalLocalization::LocalizeTVX(QStringLiteral("Crash log for ^0"), {program}) +
        QStringLiteral(".txt");
    const std::optional<platform::FolderItem> file = foundation::FolderItemExtension::GetSaveFileTVX(
        QString(), QString(), suggested, std::nullopt, QList<foundation::FileType>{});
    // No file means that the dialog was cancelled; the report is not even built then.
    if (!file)
        return;
    // The short report is used because this runs on the GUI thread: false leaves out the log
    // reading and the command-line tools, which could hold up the window.
    const QString content = SystemReport::GetSystemProfile(false) + QStringLiteral("\n\n") + m_crashLog;
    foundation::FolderItemExtension::SaveInfoToFileTVX(file, foundation::Text::fromString(content), true);
}

void ccBugReporter::btnViewTicket_Action()
{
    // The address comes from the network: only a web page is opened, and
    // over plain http only one on this machine.
    const QUrl ticket(m_supportTicketLink, QUrl::StrictMode);
    // A link that does not pass is dropped without a message, and the button then does nothing.
    // Strict parsing makes a malformed link an invalid QUrl instead of a repaired one.
    if (platform::UrlOpener::isSecureWebAddress(ticket))
        app::CoreApplication::OpenWithDefaultHandler(ticket);
}

// The timer goes first so that no tick meets a worker that is being taken down, and the socket
// last, which gives up a post still under way. m_closed lets the steps run a single time.
void ccBugReporter::Event_Close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_timer->stop();
    if (m_worker) {
        m_worker->KillTVX();
        // The worker's destructor waits for its thread. work() looks for a stop request only after
        // the whole report is built, so closing in the middle of it can take as long as the rest
        // of the building.
        m_worker.reset();
    }
    m_socket->CloseTVX();
}

} // namespace krax::bugreport
