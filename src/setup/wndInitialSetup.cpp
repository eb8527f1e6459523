/*
 * Walks the user through four panes in one window and keeps the window from closing until setup is
 * finished, abandoned or ended with the session. The constructor builds the controls,
 * ConfigureControls fills them and opens the first pane, and the two buttons then move through
 * ChangePane, which records the pane in currentIndex. Three panes are pages of m_panMain; the
 * release notes are an HTML view moved over the panel's place. HasAgreed, set by the consent
 * sheet, opens the way to the last pane, and Finished tells CancelClose that the close is a
 * success.
 */
#include "setup/wndInitialSetup.h"

#include "app/App.h"
#include "app/GlobalLocalization.h"
#include "app/ProgramPictures.h"
#include "app/ShellButtons.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/TextAreaUndo.h"
#include "foundation/files/SupportFiles.h"
#include "foundation/files/TextFileReading.h"
#include "foundation/net/MakerServer.h"
#include "foundation/preferences/CorePreferences.h"
#include "graphics/ApplicationIconCanvas.h"
#include "graphics/CanvasTVX.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/ExtensionRectControl.h"
#include "graphics/Graphics.h"
#include "platform/AppIdentity.h"
#include "platform/ModalSeam.h"
#include "platform/ResourceLocator.h"
#include "platform/UrlOpener.h"
#include "platform/WindowRegistry.h"
#include "setup/IndexedLabel.h"
#include "setup/wndAgreementConfirm.h"
#include "windows/LabelFit.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

#include <optional>

namespace krax::setup {
namespace {

namespace CorePreferences = foundation::CorePreferences;
using graphics::PictureTVX;

// InitialSetupAssistant reads this key by its own literal after the window closes, so both
// spellings have to stay the same.
const QString kCompletedInitialSetup = QStringLiteral("CompletedInitialSetup");
const QString kCheckUpdatesAtStartup = QStringLiteral("CheckUpdatesAtStartup");
const QString kShowDebugMenu = QStringLiteral("ShowDebugMenu");

const QString kReleaseNotesUnavailable =
    QStringLiteral("<html><head><title></title></head><body>Release notes are unavailable.</body></html>");

// The page panel's place in the window; the pages' controls are laid out in
// window coordinates and placed inside the panel by this offset.
const QRect kPanMain(181, 37, 418, 336);
// The HTML view has the size of the painted panel backdrop.
const QSize kHtmlPageSize(418, 331);

// The step labels run on to the panel's frame: a bold "License Agreement"
// at 12 points is wider than the 128 points of the design in the fonts of
// common Linux desktops.
constexpr int kStepLabelWidth = 138;

const QColor kHelpLinkColor(0x00, 0x00, 0xFF);
const QColor kHelpLinkPressedColor(0xFF, 0x00, 0x00);

// The label placed at window point (193, 122) lands at (193 - 181, 122 - 37) = (12, 85) inside its
// page.
QRect onPage(int left, int top, int width, int height)
{
    return QRect(left - kPanMain.left(), top - kPanMain.top(), width, height);
}

// Plain text keeps angle brackets from being read as markup, and AlignTop is added here so that
// callers pass the horizontal part only. The label is returned to let calls nest.
QLabel* makeLabel(QLabel* label, const QString& text, const QFont& font, Qt::Alignment alignment,
                  const QRect& place)
{
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QLabel* makeLabel(QWidget& parent, const char* name, const QString& text, const QFont& font,
                  Qt::Alignment alignment, const QRect& place)
{
    auto* label = new QLabel(&parent);
    label->setObjectName(QString::fromLatin1(name));
    return makeLabel(label, text, font, alignment, place);
}

QLabel* makeWrappingLabel(QLabel* label, const QString& text, const QFont& font, const QRect& place)
{
    makeLabel(label, text, font, Qt::AlignLeft, place);
    label->setWordWrap(true);
    return label;
}

void setTextColor(QWidget& control, const QColor& color)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, color);
    control.setPalette(palette);
}

// A step mark, made anew each time; none when neither picture can be read.
std::optional<PictureTVX> currentMark()
{
    return PictureTVX::fromPictures(app::ProgramPictures::picSetupActive(),
                                    app::ProgramPictures::picSetupActive2x());
}

std::optional<PictureTVX> finishedMark()
{
    return PictureTVX::fromPictures(app::ProgramPictures::picSetupFinished(),
                                    app::ProgramPictures::picSetupFinished2x());
}

std::optional<PictureTVX> pendingMark()
{
    return PictureTVX::fromPictures(app::ProgramPictures::picSetupFinishedNot(),
                                    app::ProgramPictures::picSetupFinishedNot2x());
}

// The licence agreement shipped with the program; empty when it cannot be read.
QString licenseText()
{
    const std::optional<platform::FolderItem> file =
        foundation::FolderItemExtension::GetLocalSupportFileTVX(false, QStringLiteral("License.txt"));
    foundation::Text text;
    // The file is tested first, so the reader is never handed an empty optional.
    if (!file ||
        !foundation::FolderItemExtension::ReadContentsSmartTVX(file, text, std::nullopt, false, true, true))
        return QString();
    return text.toString();
}

} // namespace

// Only builds and centres the window. The step marks, the program's name, the check box values and
// the first pane come from ConfigureControls, which has to run before the window is shown.
wndInitialSetup::wndInitialSetup()
    : WindowTVX(nullptr,
                Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("First Time Setup"));
    CreateControls();
    setFixedSize(kWidth, kHeight);
    app::ShellWindowPlacement::CenterOnFrontmostScreen(*this);
}

wndInitialSetup::~wndInitialSetup() = default;

void wndInitialSetup::CreateControls()
{
    m_content = new QWidget(this);
    // The window paints its own background under the controls.
    m_content->setAutoFillBackground(false);
    setCentralWidget(m_content);

    // Created in stacking order: a later control lies above an earlier one.
    m_forward = app::ShellButtons::MakePushButton(*m_content, "btnForward", QStringLiteral("Continue"),
                                                  QRect(506, 380, 93, 20));
    m_back = app::ShellButtons::MakePushButton(*m_content, "btnBack", QStringLiteral("Go Back"),
                                               QRect(406, 380, 88, 20));
    m_back->hide();

    const QFont stepFont = app::ShellFonts::SystemFontAtSize(12, true);
    // Rows are listed in creation order, not in the order the user meets them, so pane decides the
    // slot in m_stepLabels and m_stepMarks. SetStepList reads those slots as 0 to 3, which works
    // only while the Pane values follow the steps' order.
    struct Step
    {
        Pane pane;
        const char* label;
        const char* mark;
        const char* caption;
        int top;
    };
    // The Additional row stands 50 points below the License Agreement row.
    static constexpr Step kSteps[] = {
        {kIntroduction, "lblIntroduction", "cvsIntroduction", "Introduction", 60},
        {kLicenseAgreement, "lblLicenseAgreement", "cvsLicenseAgreement", "License Agreement", 110},
        {kAdditional, "lblAdditional", "cvsAdditional", "Additional", 160},
        {kReleaseNotes, "lblReleaseNotes", "cvsReleaseNotes", "Release Notes", 85},
    };
    const auto makeStep = [&](const Step& step) {
        // The label runs from 41 to 179, just short of the frame line that Paint draws at 180.
        QLabel* label = makeLabel(*m_content, step.label, QString::fromLatin1(step.caption), stepFont,
                                  Qt::AlignLeft, QRect(41, step.top, kStepLabelWidth, 17));
        setTextColor(*label, Qt::black);
        m_stepLabels[step.pane] = label;
    };
    const auto makeMark = [&](const Step& step) {
        auto* mark = new graphics::CanvasTVX(m_content);
        mark->setObjectName(QString::fromLatin1(step.mark));
        mark->setFocusPolicy(Qt::NoFocus);
        // An 11-point mark beside a 17-point label: (17 - 11) / 2 = 3 centres it.
        mark->setGeometry(23, step.top + 3, 11, 11);
        m_stepMarks[step.pane] = mark;
    };
    for (int index = 0; index < 3; ++index)
        makeStep(kSteps[index]);
    for (int index = 0; index < 3; ++index)
        makeMark(kSteps[index]);

    m_panMain = new QStackedWidget(m_content);
    m_panMain->setObjectName(QStringLiteral("panMain"));
    m_panMain->setGeometry(kPanMain);
    // Pages 0, 1 and 2 are the numbers ChangePane passes to setCurrentIndex, so this order must
    // not change alone. The Release Notes pane has no page of its own.
    m_panMain->addWidget(CreateIntroductionPage());
    m_panMain->addWidget(CreateLicensePage());
    m_panMain->addWidget(CreateAdditionalPage());
    m_panMain->setCurrentIndex(0);

    makeMark(kSteps[3]);
    makeStep(kSteps[3]);

    // A sibling of the panel, not a page in it, so it has to be moved in and out by ChangePane.
    // Being created later, it lies above the panel.
    m_htmlPage = new controls::HTMLViewerTVX(m_content);
    m_htmlPage->setObjectName(QStringLiteral("htmlPage"));
    // Out of sight below the window until the Release Notes pane moves it in.
    m_htmlPage->setGeometry(QRect(QPoint(0, 427), kHtmlPageSize));

    // Chained from panel to view to Go Back to Continue, since the buttons were created first and
    // would otherwise come first in the tab order.
    QWidget::setTabOrder(m_panMain, m_htmlPage);
    QWidget::setTabOrder(m_htmlPage, m_back);
    QWidget::setTabOrder(m_back, m_forward);

    connect(m_forward, &QPushButton::clicked, this, &wndInitialSetup::btnForward_Action);
    connect(m_back, &QPushButton::clicked, this, &wndInitialSetup::btnBack_Action);
}

QWidget* wndInitialSetup::CreateIntroductionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageIntroduction"));
    m_appIcon = new graphics::ApplicationIconCanvas(page);
    m_appIcon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_appIcon->setFocusPolicy(Qt::NoFocus);
    m_appIcon->move(onPage(354, 49, 64, 64).topLeft());

    m_applicationName =
        makeLabel(*page, "lblApplicationName", QStringLiteral("APPLICATION NAME"),
                  app::ShellFonts::SystemFontAtSize(12, true), Qt::AlignHCenter, onPage(193, 122, 394, 16));
    setTextColor(*m_applicationName, Qt::black);
    makeWrappingLabel(
        new IndexedLabel(0, QStringLiteral("lblBigInfo"), page),
        QStringLiteral("This appears to be the first time this application has been launched on "
                       "this computer. Before we begin, please complete the steps in this setup "
                       "assistant."),
        app::ShellFonts::SystemFontAtSize(12, false), onPage(193, 170, 394, 48));
    makeWrappingLabel(
        new IndexedLabel(1, QStringLiteral("lblBigInfo"), page),
        QStringLiteral("Help is available at any time from the Help menu, and on our support web "
                       "site at the address below."),
        app::ShellFonts::SystemFontAtSize(12, false), onPage(193, 230, 394, 32));

    m_helpURL = new QLabel(page);
    m_helpURL->setObjectName(QStringLiteral("lblHelpURL"));
    QFont linkFont = app::ShellFonts::SystemFontAtSize(12, false);
    linkFont.setUnderline(true);
    makeWrappingLabel(m_helpURL, foundation::MakerServer::address(QStringLiteral("/support/")), linkFont,
                      onPage(193, 274, 394, 16));
    setTextColor(*m_helpURL, kHelpLinkColor);
    m_helpURL->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so presses and releases on the link are caught in
    // eventFilter.
    m_helpURL->installEventFilter(this);

    // Serves as a template: ConfigureControls passes this text on with the version number for ^0
    // and writes the result back.
    m_appVersion =
        makeLabel(*page, "lblAppVersion", QStringLiteral("Version ^0"),
                  app::ShellFonts::SmallSystemFontAtSize(10), Qt::AlignHCenter, onPage(193, 144, 394, 13));
    setTextColor(*m_appVersion, Qt::black);
    // Sweeps over the whole page, since the two information labels got no colour when made; the
    // link is excepted to stay blue.
    for (QLabel* label : page->findChildren<QLabel*>())
        setTextColor(*label, label == m_helpURL ? kHelpLinkColor : QColor(Qt::black));

    windows::LabelFit::FitLabelsToText(*page);
    return page;
}

QWidget* wndInitialSetup::CreateLicensePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageLicenseAgreement"));
    m_sla = new controls::TextAreaUndo(page);
    m_sla->setObjectName(QStringLiteral("txtSLA"));
    m_sla->SetMultiLine(true);
    m_sla->SetStyled(true);
    // setReadOnly() replaces the interaction flags of a QTextEdit, so it has to come before the
    // call that adds keyboard selection.
    m_sla->setReadOnly(true);
    // Selectable and scrollable, but never changed.
    m_sla->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_sla->setFrameShape(QFrame::NoFrame);
    m_sla->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_sla->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sla->setLineWrapMode(QTextEdit::WidgetWidth);
    m_sla->setTabChangesFocus(true);
    m_sla->SetKeepSelectionOnLosingFocus(false);
    m_sla->setFont(app::ShellFonts::SystemFont());
    QPalette palette = m_sla->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_sla->setPalette(palette);
    // Gives (0, 0) with 418 by 331: the size of the backdrop Paint fills, 5 points less than the
    // panel's height of 336.
    m_sla->setGeometry(onPage(181, 37, 418, 331));
    m_sla->setPlainText(licenseText());
    return page;
}

QWidget* wndInitialSetup::CreateAdditionalPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageAdditional"));
    // Created in this order; the tab order follows the rows.
    m_checkAtStartup = app::ShellButtons::MakeCheckBox(
        *page, "chkSUCheckAtStartup", QStringLiteral("Automatically check for product updates"),
        onPage(193, 112, 394, 20));
    m_suDescription = makeWrappingLabel(
        new QLabel(page),
        QStringLiteral(
            "Uses the active internet connection, if available, to contract our web site to inform you "
            "if a new version is available."),
        app::ShellFonts::SmallSystemFont(), onPage(213, 137, 374, 28));
    m_suDescription->setObjectName(QStringLiteral("lblSUDescrition"));
    // Index 4 is the only lblSmallInfo made here, so lblSmallInfo() finds nothing for 0 to 3.
    makeWrappingLabel(
        new IndexedLabel(4, QStringLiteral("lblSmallInfo"), page),
        QStringLiteral("May expose alpha/beta features, expose hidden features, log more information "
                       "to the console, and report more errors."),
        app::ShellFonts::SmallSystemFont(), onPage(213, 74, 374, 28));
    m_debugEnabled = app::ShellButtons::MakeCheckBox(
        *page, "chkDebugEnabled", QStringLiteral("Enable extra debugging options"), onPage(193, 49, 394, 20));
    for (QLabel* label : page->findChildren<QLabel*>())
        setTextColor(*label, Qt::black);
    // The debug box stands higher (49 against 112) but was created last, so without this Tab would
    // reach it second.
    QWidget::setTabOrder(m_debugEnabled, m_checkAtStartup);

    // toggled also fires when setChecked() changes a box from code, so both handlers check
    // assigning_values before they store anything.
    connect(m_checkAtStartup, &QCheckBox::toggled, this, &wndInitialSetup::chkSUCheckAtStartup_Action);
    connect(m_debugEnabled, &QCheckBox::toggled, this, &wndInitialSetup::chkDebugEnabled_Action);

    windows::LabelFit::FitLabelsToText(*page);
    return page;
}

QLabel* wndInitialSetup::lblBigInfo(qint32 index) const
{
    return IndexedLabel::Find(*m_panMain, QStringLiteral("lblBigInfo"), index);
}

QLabel* wndInitialSetup::lblSmallInfo(qint32 index) const
{
    return IndexedLabel::Find(*m_panMain, QStringLiteral("lblSmallInfo"), index);
}

// --- Preparing and changing panes ---

void wndInitialSetup::ConfigureControls()
{
    // The old value is put back at the end rather than false, so a call made while values are
    // already being assigned does not lift the guard early.
    const bool wasAssigning = assigning_values;
    assigning_values = true;
    m_applicationName->setText(platform::AppIdentity::programName());
    m_appVersion->setText(
        app::GlobalLocalization::LocalizeTVX(m_appVersion->text(), {platform::AppIdentity::shortVersion()}));
    // Without the guard, a stored true would switch the box on and its handler would at once write
    // the same preference back.
    m_debugEnabled->setChecked(CorePreferences::GetPrefsBoolValue(kShowDebugMenu));
    m_checkAtStartup->setChecked(CorePreferences::GetPrefsBoolValue(kCheckUpdatesAtStartup));
    SetWindowFileTVX(platform::FolderItem(platform::ResourceLocator::installPrefix()));
    // Marked as changed: leaving now abandons setup. Desktops here have no
    // unsaved mark on the close box, so only the flag is set and the title
    // stays as it is.
    setAttribute(Qt::WA_WindowModified, true);
    setWindowTitle(platform::AppIdentity::programName() + QStringLiteral(" Setup"));
    for (qint32 step = 0; step < 4; ++step) {
        m_stepMarks[step]->SetBackdropTVX(pendingMark());
        m_stepLabels[step]->setEnabled(false);
    }
    ResetUndo();
    ChangePane(kIntroduction);
    assigning_values = wasAssigning;
}

void wndInitialSetup::SetStepList(qint32 index)
{
    // Recomputes the four rows from the index alone, so going back works without any history. With
    // index 2, rows 0 and 1 get the finished mark, 2 the current one and 3 the pending one, and
    // only row 3 is disabled.
    for (qint32 step = 0; step < 4; ++step) {
        m_stepMarks[step]->SetBackdropTVX(step < index    ? finishedMark()
                                          : step == index ? currentMark()
                                                          : pendingMark());
        m_stepLabels[step]->setEnabled(step <= index);
    }
}

void wndInitialSetup::ChangePane(qint32 index)
{
    // The HTML view is parked beyond a corner instead of being hidden: at the lower right for the
    // introduction, which comes before the notes, and at the upper left for the panes after them.
    const QPoint outsideAfter(width(), height());
    const QPoint outsideBefore(-m_htmlPage->width(), -m_htmlPage->height());
    switch (index) {
    case kIntroduction:
        m_panMain->setCurrentIndex(0);
        m_back->hide();
        m_forward->setText(QStringLiteral("Continue"));
        m_forward->setDefault(false);
        SetStepList(index);
        m_htmlPage->move(outsideAfter);
        m_panMain->show();
        break;
    case kReleaseNotes:
        // Hidden, because the view laid in its place covers only 331 of the panel's 336 points.
        // The panel's geometry survives hiding, and pos() here and the backdrop in Paint still
        // rely on it.
        m_panMain->hide();
        m_htmlPage->move(m_panMain->pos());
        LoadReleaseNotes();
        m_back->show();
        m_forward->setText(QStringLiteral("Continue"));
        m_forward->setDefault(false);
        SetStepList(index);
        break;
    case kLicenseAgreement:
    case kAdditional:
        m_htmlPage->move(outsideBefore);
        m_panMain->show();
        m_panMain->setCurrentIndex(index == kLicenseAgreement ? 1 : 2);
        m_back->show();
        m_forward->setText(QStringLiteral("Continue"));
        m_forward->setDefault(index == kAdditional);
        SetStepList(index);
        break;
    default:
        break;
    }
    currentIndex = index;
}

// Runs on each visit to the pane, so the page is loaded anew each time. Without a usable view
// nothing is loaded; a missing or unreadable file gives the short substitute page instead.
void wndInitialSetup::LoadReleaseNotes()
{
    if (!m_htmlPage->IsAvailable())
        return;
    const std::optional<platform::FolderItem> notes = foundation::FolderItemExtension::GetLocalSupportFileTVX(
        false, QStringLiteral("HTML"), QStringLiteral("releasenotes.html"));
    if (!notes || !notes->exists() || !notes->isReadable()) {
        m_htmlPage->LoadTemporaryPageTVX(kReleaseNotesUnavailable);
        return;
    }
    m_htmlPage->LoadPage(*notes);
}

// --- Buttons ---

void wndInitialSetup::btnForward_Action()
{
    // Moves one step along Introduction, Release Notes, License Agreement, Additional; on the last
    // pane it closes the window. Only the licence step can hold the user back.
    switch (currentIndex) {
    case kIntroduction:
        ChangePane(kReleaseNotes);
        break;
    case kReleaseNotes:
        ChangePane(kLicenseAgreement);
        break;
    case kLicenseAgreement: {
        // Consent lasts as long as the window: once given, going back and forward again opens no
        // second sheet.
        if (!HasAgreed) {
            // A new sheet for every question; it returns once it has closed.
            wndAgreementConfirm sheet;
            // Set before the sheet is shown: its buttons act through it, and CancelClose uses it
            // to tell this window's sheets from others.
            sheet.wParent = this;
            sheet.ShowModalWithin(*this);
        }
        // Disagree may have closed this window meanwhile: then nothing changes.
        if (HasAgreed && !ClosedForSureTVX())
            ChangePane(kAdditional);
        break;
    }
    case kAdditional:
        // Has to precede close(), as CancelClose decides by this flag whether to store success or
        // ask about quitting.
        Finished = true;
        close();
        break;
    default:
        break;
    }
}

// The reverse of the forward path; Introduction has no case because the button is hidden there.
// HasAgreed is left as it is.
void wndInitialSetup::btnBack_Action()
{
    switch (currentIndex) {
    case kReleaseNotes:
        ChangePane(kIntroduction);
        break;
    case kLicenseAgreement:
        ChangePane(kReleaseNotes);
        break;
    case kAdditional:
        ChangePane(kLicenseAgreement);
        break;
    default:
        break;
    }
}

// --- Pages ---

void wndInitialSetup::chkSUCheckAtStartup_Action()
{
    if (assigning_values)
        return;
    CorePreferences::SetPrefsValue(kCheckUpdatesAtStartup, m_checkAtStartup->isChecked(), false);
}

void wndInitialSetup::chkDebugEnabled_Action()
{
    if (assigning_values)
        return;
    CorePreferences::SetPrefsValue(kShowDebugMenu, m_debugEnabled->isChecked(), false);
}

bool wndInitialSetup::lblHelpURL_MouseDown()
{
    setTextColor(*m_helpURL, kHelpLinkPressedColor);
    return true;
}

// The label's own text is opened as the address, so changing what it displays changes where it
// leads. The blue comes back after the opening call.
void wndInitialSetup::lblHelpURL_MouseUp()
{
    // Where the button is released does not matter: the press began on the link.
    platform::UrlOpener::open(QUrl(m_helpURL->text()));
    setTextColor(*m_helpURL, kHelpLinkColor);
}

// Returning true ends an event's handling here; other events of the link, and those of other
// watched objects, go on to the base class.
bool wndInitialSetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_helpURL) {
        if (event->type() == QEvent::MouseButtonPress)
            return lblHelpURL_MouseDown();
        if (event->type() == QEvent::MouseButtonRelease) {
            lblHelpURL_MouseUp();
            return true;
        }
    }
    return WindowTVX::eventFilter(watched, event);
}

// --- Window ---

QMessageBox* wndInitialSetup::OpenQuestion() const
{
    return wMsg.data();
}

bool wndInitialSetup::MenuHandler(const QString& itemName)
{
    return HandleMenuAction(itemName);
}

void wndInitialSetup::Paint(graphics::Graphics& g)
{
    g.setForeColor(QColor(232, 232, 232));
    g.fillRect(0, 0, g.width() - 1, g.height() - 1);

    const QRect panel = m_panMain->geometry();
    g.setForeColor(QColor(245, 245, 245));
    g.fillRect(panel.left(), panel.top(), panel.width(), panel.height() - 5);

    // The program's icon, faded, behind the step list; a damaged resources
    // folder only leaves it out.
    if (const std::optional<PictureTVX> icon = PictureTVX::fromPictures(
            app::ProgramPictures::picAppIcon_384x384(), app::ProgramPictures::picAppIcon_384x3842x())) {
        // Starting at -114, the 384-point picture is cut off on the left and reaches x = 270; the
        // next argument centres it vertically.
        const PictureTVX faded = icon->MakeDisabledTVX(1);
        graphics::ExtensionGraphics::DrawPictureTVX(
            g, &faded, -114, (height() - 384) / 2,
            qint32(graphics::ExtensionRectControl::BackingScaleFactorTVX(this)));
    }

    // A one-point frame around the panel's fill.
    g.setForeColor(palette().color(QPalette::Dark));
    // For the panel at (181, 37) sized 418 by 336 these give left 180, top 36, right 599 and
    // bottom 368. The fill covers 181 to 598 and 37 to 367, so the lines lie just outside it.
    const int left = panel.left() - 1;
    const int top = panel.top() - 1;
    const int right = left + panel.width() + 2 - 1;
    const int bottom = top + panel.height() - 3 - 1;
    g.drawLine(left, top, right, top);
    g.drawLine(left, bottom, right, bottom);
    g.drawLine(left, top, left, bottom);
    g.drawLine(right, top, right, bottom);
}

// A result of true keeps the window open. The checks run in a fixed order: a question already open
// refuses, then the sheets close, then a finished setup, an ending session and finally the user's
// answer decide.
bool wndInitialSetup::CancelClose(bool appQuitting)
{
    // When the session ends (log-out) nobody is there to answer the
    // question: setup ends as its Quit would.
    const app::App* application = app::App::Instance();
    const bool sessionEnding = appQuitting && application && application->SessionEnding();

    // The question is open already: no second one.
    if (wMsg)
        return true;

    // Consent sheets of this window close first, newest first.
    const QList<QWidget*> windows = platform::WindowRegistry::instance().windows();
    for (qsizetype index = windows.size() - 1; index >= 0; --index) {
        auto* sheet = qobject_cast<wndAgreementConfirm*>(windows.at(index));
        if (sheet && sheet->wParent == this)
            sheet->CloseSheet();
    }

    // Tested before the session's end, so a finished setup is recorded as done even during
    // log-out.
    if (Finished) {
        CorePreferences::SetPrefsValue(kCompletedInitialSetup, true, false);
        return false;
    }
    if (sessionEnding) {
        // RunInitialSetupAssistant reads this value once the window has gone, so start-up learns
        // that setup was not completed.
        CorePreferences::SetPrefsValue(kCompletedInitialSetup, false, false);
        return false;
    }

    QMessageBox question(QMessageBox::Critical, platform::AppIdentity::programName(),
                         QStringLiteral("If you cancel setup this software will exit."),
                         QMessageBox::NoButton, this);
    question.setInformativeText(QStringLiteral("Setup will resume next time this software is launched."));
    QPushButton* quit = question.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    QPushButton* resume = question.addButton(QStringLiteral("Resume Setup"), QMessageBox::AcceptRole);
    // Return resumes setup, while Escape counts as Quit.
    question.setDefaultButton(resume);
    question.setEscapeButton(quit);
    question.setWindowModality(Qt::WindowModal);
    // Set before the dialog's event loop starts and cleared right after it: a further close
    // request in between finds it and is refused, and the pointer never outlasts this local
    // object.
    wMsg = &question;
    // The session ending while the question is open answers it with Quit.
    // The window is closing already, so the quit's own close request does
    // not reach this window: the question has to end first.
    if (application)
        connect(application, &app::App::sessionQuitStarted, &question, [quit] { quit->click(); });
    platform::ModalSeam::current().runDialog(question);
    wMsg = nullptr;

    // Only Quit, by click or by Escape, lets the window go and stores false; another end of the
    // dialog leaves setup open on the same pane.
    if (question.clickedButton() == quit) {
        CorePreferences::SetPrefsValue(kCompletedInitialSetup, false, false);
        return false;
    }
    return true;
}

} // namespace krax::setup
