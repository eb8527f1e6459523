/*
 * Builds the window that offers a newer version and carries out the user's choice. The constructor
 * places the controls by fixed coordinates, reads the launch setting into its check box, connects
 * the handlers, fits the labels and then anchors the controls, in that order. The offer itself is
 * not known at that point: downloadURL and foundVersion are public fields to be filled before the
 * user acts. Each check box writes its preference as soon as it is toggled, unless
 * assigning_values is set, while both buttons end by closing the window.
 */
#include "update/wndUpdateAvailable.h"

#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/PreferencesWindowBase.h"
#include "app/ShellButtons.h"
#include "app/ShellFonts.h"
#include "app/ShellWindowPlacement.h"
#include "app/UpdateCheckDisplay.h"
#include "controls/text/HTMLViewerTVX.h"
#include "foundation/net/MakerServer.h"
#include "foundation/preferences/CorePreferences.h"
#include "graphics/ApplicationIconCanvas.h"
#include "platform/AppIdentity.h"
#include "platform/UrlOpener.h"
#include "update/UpdateWindowControls.h"
#include "windows/AnchoredContent.h"
#include "windows/LabelFit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace krax::update {
namespace {

using app::GlobalLocalization::LocalizeTVX;
using Edge = windows::ControlAnchors::Edge;
using app::ShellButtons::MakeCheckBox;
using app::ShellButtons::MakePushButton;
using UpdateWindowControls::MakeLabel;

const QString kCheckAtStartupKey = QStringLiteral("CheckUpdatesAtStartup");
const QString kIgnoreVersionKey = QStringLiteral("SoftwareUpdateIgnoreVersion");

// Puts every text of this window under one group. The `name` is part of the lookup key, so
// changing it here looks up a different entry.
QString text(const char* name, const char* english)
{
    return app::GlobalLocalization::ConstantText("wndUpdateAvailable", name, english);
}

} // namespace

QString wndUpdateAvailable::kLocal_WindowTitle()
{
    return text("kLocal_WindowTitle", "Update Available");
}

QString wndUpdateAvailable::kLocalMsg_UpdateAvailable()
{
    return text("kLocalMsg_UpdateAvailable", "There is an update for ^0 available and ready for download!");
}

QString wndUpdateAvailable::kLocal_BeforeDownloading()
{
    return text("kLocal_BeforeDownloading",
                "Before downloading please carefully read all of the release notes since your installed "
                "version of this software. Ensure your computer meets the minimum requirements for the new "
                "version, and be aware of any possible paid upgrades. The upgrade engine does not "
                "automatically alert you to these.");
}

QString wndUpdateAvailable::kLocal_ThisVersion()
{
    return text("kLocal_ThisVersion", "This Version: ^0");
}

QString wndUpdateAvailable::kLocalDyn_WhatsNewInVersion()
{
    return text("kLocalDyn_WhatsNewInVersion", "What's new in version ^0:");
}

QString wndUpdateAvailable::kGUI_CheckUpdatesLaunch()
{
    return text("kGUI_CheckUpdatesLaunch", "Check for updates on launch");
}

QString wndUpdateAvailable::kGUI_DoNotRemind()
{
    return text("kGUI_DoNotRemind", "Do not automatically remind me again for this version");
}

wndUpdateAvailable::wndUpdateAvailable()
    : WindowTVX(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowMaximizeButtonHint)
{
    // Qt deletes the window after it closes, so it must be created with new, and no plain pointer
    // to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kLocal_WindowTitle());
    auto* content = new QWidget(this);
    setCentralWidget(content);
    content->resize(kDesignWidth, kDesignHeight);

    m_icon = new graphics::ApplicationIconCanvas(content);
    m_icon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_icon->setGeometry(20, 15, 64, 64);
    m_icon->setFocusPolicy(Qt::NoFocus);
    // The ^0 gets an empty text for now; the program's name goes in further down, before the
    // labels are measured.
    m_message = MakeLabel(*content, "lblMessage", LocalizeTVX(kLocalMsg_UpdateAvailable(), {QString()}),
                          app::ShellFonts::SystemFont(true), QRect(104, 15, 426, 34), true);
    m_details = MakeLabel(*content, "lblDetails", kLocal_BeforeDownloading(),
                          app::ShellFonts::SmallSystemFont(), QRect(104, 55, 426, 56), true);
    m_thisVersion = MakeLabel(*content, "lblThixVersionName", kLocal_ThisVersion(),
                              app::ShellFonts::SmallSystemFont(), QRect(104, 123, 426, 14), false);
    // This heading keeps its ^0 after construction, because the offered version is not known yet;
    // it has to be filled in through lblCurrentVersion().
    m_currentVersion =
        MakeLabel(*content, "lblCurrentVersion", kLocalDyn_WhatsNewInVersion(),
                  app::ShellFonts::SystemFontAtSize(12, true), QRect(104, 149, 426, 17), false);
    m_checkAtLaunch =
        MakeCheckBox(*content, "chkUpdates", kGUI_CheckUpdatesLaunch(), QRect(104, 397, 376, 18));
    m_doNotRemind = MakeCheckBox(*content, "chkDoNotRemind", kGUI_DoNotRemind(), QRect(104, 422, 376, 18));
    m_ignore = MakePushButton(*content, "btnIgnore", QStringLiteral("Ignore"), QRect(104, 460, 75, 20));
    m_download = MakePushButton(*content, "btnClose", QStringLiteral("Download"), QRect(426, 460, 104, 20));
    // A one-point frame in the system's dark bevel colour around the release notes.
    m_releaseNotesFrame = new QFrame(content);
    m_releaseNotesFrame->setObjectName(QStringLiteral("frmReleaseNotes"));
    m_releaseNotesFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_releaseNotesFrame->setLineWidth(1);
    m_releaseNotesFrame->setForegroundRole(QPalette::Dark);
    m_releaseNotesFrame->setGeometry(103, 169, 428, 217);
    // The release notes come from the maker's server: the page may read nothing local.
    m_releaseNotes = new controls::HTMLViewerTVX(content, controls::HTMLViewerTVX::PageOrigin::Network);
    m_releaseNotes->setObjectName(QStringLiteral("htmlReleaseNotes"));
    m_releaseNotes->setFrameStyle(QFrame::NoFrame);
    // One pixel inside the frame on each side: the frame spans 103 to 531 across and the viewer
    // 104 to 530, so the line stays visible. Move or resize the two together.
    m_releaseNotes->setGeometry(104, 170, 426, 215);
    m_releaseNotes->SetLinkOpener(app::CoreApplication::OpenWithDefaultHandler);
    m_releaseNotes->raise();

    setTabOrder(m_releaseNotes, m_checkAtLaunch);
    setTabOrder(m_checkAtLaunch, m_doNotRemind);
    setTabOrder(m_doNotRemind, m_ignore);
    setTabOrder(m_ignore, m_download);

    // Runs before the toggled signals are connected, so showing the stored setting does not write
    // it back.
    chkUpdates_Open();
    connect(m_checkAtLaunch, &QCheckBox::toggled, this, &wndUpdateAvailable::chkUpdates_Action);
    connect(m_doNotRemind, &QCheckBox::toggled, this, &wndUpdateAvailable::chkDoNotRemind_Action);
    connect(m_ignore, &QPushButton::clicked, this, &wndUpdateAvailable::btnIgnore_Action);
    connect(m_download, &QPushButton::clicked, this, &wndUpdateAvailable::btnClose_Action);
    UpdateWindowControls::SetDefaultAndCancelButtons(*this, *m_download, *m_ignore);

    // The window's own texts, then room for what they need at the program's font.
    m_thisVersion->setText(LocalizeTVX(kLocal_ThisVersion(), {platform::AppIdentity::shortVersion()}));
    m_message->setText(LocalizeTVX(kLocalMsg_UpdateAvailable(), {platform::AppIdentity::programName()}));
    // Must follow the final texts, since a longer program name can need another line. The result
    // is the extra height, which goes into both the designed and the minimum size: a growth of 17
    // gives 517 and 385 instead of 500 and 368.
    const int growth = windows::LabelFit::FitLabelsToText(*content);
    m_layout = new windows::AnchoredContent(*this, *content, QSize(kDesignWidth, kDesignHeight + growth),
                                            QSize(kMinimumWidth, kMinimumHeight + growth));
    // Anchoring measures each control where it stands against the designed size, so it comes after
    // the fitting; a control moved later would keep its old distances.
    m_layout->Anchor(*m_icon, Edge::Left | Edge::Top);
    // Tied to both sides, the labels widen with the window: at a content width of 650 instead of
    // 550 they grow from 426 to 526.
    for (QWidget* label : {m_message, m_details, m_thisVersion, m_currentVersion})
        m_layout->Anchor(*label, Edge::Left | Edge::Top | Edge::Right);
    m_layout->Anchor(*m_checkAtLaunch, Edge::Left | Edge::Bottom);
    m_layout->Anchor(*m_doNotRemind, Edge::Left | Edge::Bottom);
    m_layout->Anchor(*m_ignore, Edge::Left | Edge::Bottom);
    // Without the left edge the button keeps its width and moves. It ends at 530 of 550, so in a
    // content 650 wide it starts at 526 and again ends 20 short of the edge.
    m_layout->Anchor(*m_download, Edge::Right | Edge::Bottom);
    m_layout->Anchor(*m_releaseNotesFrame, Edge::Left | Edge::Top | Edge::Right | Edge::Bottom);
    m_layout->Anchor(*m_releaseNotes, Edge::Left | Edge::Top | Edge::Right | Edge::Bottom);
    setMaximumSize(32000, 32000);
    // Comes last because AnchoredContent has just given the window its designed size; centring
    // earlier would use another size.
    app::ShellWindowPlacement::CenterOnFrontmostScreen(*this);
}

void wndUpdateAvailable::chkUpdates_Open()
{
    // The earlier value is put back rather than false, so a caller that already holds the flag
    // true keeps it so after this call.
    const bool assigning = assigning_values;
    assigning_values = true;
    m_checkAtLaunch->setChecked(foundation::CorePreferences::GetPrefsBoolValue(kCheckAtStartupKey));
    assigning_values = assigning;
}

void wndUpdateAvailable::chkUpdates_Action()
{
    // Setting the box from code also emits toggled; the flag tells such a change from a click by
    // the user.
    if (assigning_values)
        return;
    const bool checked = m_checkAtLaunch->isChecked();
    // The list is empty when no Preferences window is open, and first() must not be called on an
    // empty list. Only the first window in it is updated.
    if (const QList<app::PreferencesWindowBase*> open = app::CoreApplication::OpenPreferencesWindows();
        !open.isEmpty())
        open.first()->UpdateCheckPanel().SetCheckAtStartup(checked);
    foundation::CorePreferences::SetPrefsValue(kCheckAtStartupKey, checked, false);
}

// Relies on foundVersion being set before the box can be ticked. With "2.1" offered, ticking
// stores "2.1" and unticking removes the key, whatever version it held. An empty foundVersion
// makes ticking remove the key as well.
void wndUpdateAvailable::chkDoNotRemind_Action()
{
    if (assigning_values)
        return;
    // The empty text removes the key.
    foundation::CorePreferences::SetPrefsValue(kIgnoreVersionKey,
                                               m_doNotRemind->isChecked() ? foundVersion : QString());
}

void wndUpdateAvailable::btnIgnore_Action()
{
    close();
}

void wndUpdateAvailable::btnClose_Action()
{
    // The address comes from the server's answer: one that is not a web page
    // reached securely (https, or plain http only on this machine) counts as
    // none, and the maker's home page opens in its place.
    QUrl address(downloadURL);
    // An empty or malformed downloadURL is replaced here too, not just one with an unsuitable
    // scheme.
    if (!platform::UrlOpener::isSecureWebAddress(address))
        address = QUrl(foundation::MakerServer::baseAddress());
    // The fallback has to pass the same test. If it fails as well, nothing is opened and the
    // window simply closes.
    if (platform::UrlOpener::isSecureWebAddress(address))
        app::CoreApplication::OpenWithDefaultHandler(address);
    close();
}

} // namespace krax::update
