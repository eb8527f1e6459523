/*
 * Shows one notice page with a heading, a check box and three buttons, and remembers how the user
 * dealt with it. The constructor lays out and anchors the controls but loads no page and does not
 * read the announcements preference; ThisUUID, the page and the box's state are to be set
 * afterwards through the public members. Done and Ignore both pass through Record, which adds
 * ThisUUID to a comma-separated list in the preferences, and then close the window. Remind Me
 * Later only closes it.
 */
#include "update/wndWebNotice.h"

#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/ShellButtons.h"
#include "app/ShellFonts.h"
#include "controls/text/HTMLViewerTVX.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/UniversalExtension.h"
#include "graphics/ApplicationIconCanvas.h"
#include "update/UpdateWindowControls.h"
#include "windows/AnchoredContent.h"
#include "windows/LabelFit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace krax::update {
namespace {

using Edge = windows::ControlAnchors::Edge;
using app::ShellButtons::MakeCheckBox;
using app::ShellButtons::MakePushButton;

// Splitting and joining must use the same separator, or lists already stored could not be read
// back.
const QString kSeparator = QStringLiteral(",");

QString text(const char* name, const char* english)
{
    return app::GlobalLocalization::ConstantText("wndWebNotice", name, english);
}

} // namespace

QString wndWebNotice::kGUI_Alert()
{
    return text("kGUI_Alert", "You have received an important web notification from Tarvio Software, Inc.");
}

QString wndWebNotice::kGUI_KeepShowingNotices()
{
    return text("kGUI_KeepShowingNotices", "Continue to show important announcements from us");
}

wndWebNotice::wndWebNotice()
    : WindowTVX(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowMaximizeButtonHint)
{
    // Qt deletes the window after it closes, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    auto* content = new QWidget(this);
    setCentralWidget(content);
    content->resize(kDesignWidth, kDesignHeight);

    m_icon = new graphics::ApplicationIconCanvas(content);
    m_icon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_icon->setGeometry(20, 14, 64, 64);
    m_icon->setFocusPolicy(Qt::NoFocus);
    m_done = MakePushButton(*content, "btnDone", QStringLiteral("Done"), QRect(540, 435, 80, 20));
    m_remindMeLater = MakePushButton(*content, "btnRemindMeLater", QStringLiteral("Remind Me Later"),
                                     QRect(387, 435, 141, 20));
    m_ignore = MakePushButton(*content, "btnIgnore", QStringLiteral("Ignore"), QRect(96, 435, 80, 20));
    m_showAnnouncements =
        MakeCheckBox(*content, "chkShowAnnouncements", kGUI_KeepShowingNotices(), QRect(96, 397, 433, 18));
    m_bigInfo =
        UpdateWindowControls::MakeLabel(*content, "lblBigInfo", kGUI_Alert(),
                                        app::ShellFonts::SystemFont(true), QRect(96, 14, 524, 17), true);
    m_rectangle = new QFrame(content);
    m_rectangle->setObjectName(QStringLiteral("Rectangle1"));
    m_rectangle->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_rectangle->setLineWidth(1);
    // The selector names the frame's object name, so the white background and grey border apply to
    // this frame alone. Renaming the object without changing the selector would lose both.
    m_rectangle->setStyleSheet(
        QStringLiteral("QFrame#Rectangle1 { background: #FFFFFF; border: 1px solid #B3B3B3; }"));
    m_rectangle->setGeometry(96, 42, 524, 343);
    // The notice comes from the maker's server: the page may read nothing local.
    m_message = new controls::HTMLViewerTVX(content, controls::HTMLViewerTVX::PageOrigin::Network);
    m_message->setObjectName(QStringLiteral("htmlMessage"));
    m_message->setFrameStyle(QFrame::NoFrame);
    // One pixel inside the rectangle on every side (97 against 96, 522 wide against 524), so that
    // the border shows around the page.
    m_message->setGeometry(97, 43, 522, 341);
    m_message->SetLinkOpener(app::CoreApplication::OpenWithDefaultHandler);
    m_message->raise();

    setTabOrder(m_message, m_showAnnouncements);
    setTabOrder(m_showAnnouncements, m_ignore);
    setTabOrder(m_ignore, m_remindMeLater);
    setTabOrder(m_remindMeLater, m_done);

    connect(m_done, &QPushButton::clicked, this, &wndWebNotice::btnDone_Action);
    connect(m_remindMeLater, &QPushButton::clicked, this, &wndWebNotice::btnRemindMeLater_Action);
    connect(m_ignore, &QPushButton::clicked, this, &wndWebNotice::btnIgnore_Action);
    connect(m_showAnnouncements, &QCheckBox::toggled, this, &wndWebNotice::chkShowAnnouncements_Action);
    UpdateWindowControls::SetDefaultAndCancelButtons(*this, *m_done, *m_remindMeLater);

    // Measures the heading as it is now; a longer text set later through lblBigInfo() is not given
    // more room by this call.
    const int growth = windows::LabelFit::FitLabelsToText(*content);
    const QSize designed(kDesignWidth, kDesignHeight + growth);
    // The designed size serves as the minimum too, so the window can grow but not shrink below it.
    // A growth of 17 makes both 640 by 492.
    m_layout = new windows::AnchoredContent(*this, *content, designed, designed);
    m_layout->Anchor(*m_icon, Edge::Left | Edge::Top);
    m_layout->Anchor(*m_done, Edge::Right | Edge::Bottom);
    m_layout->Anchor(*m_remindMeLater, Edge::Right | Edge::Bottom);
    m_layout->Anchor(*m_ignore, Edge::Left | Edge::Bottom);
    m_layout->Anchor(*m_showAnnouncements, Edge::Left | Edge::Bottom);
    m_layout->Anchor(*m_bigInfo, Edge::Left | Edge::Top | Edge::Right);
    m_layout->Anchor(*m_rectangle, Edge::Left | Edge::Top | Edge::Right | Edge::Bottom);
    m_layout->Anchor(*m_message, Edge::Left | Edge::Top | Edge::Right | Edge::Bottom);
    setMaximumSize(32000, 32000);
    // With no screen the window stays where the system puts it. Otherwise the designed size is
    // centred in the area left free by panels: on a free area of 1920 by 1080 at the origin, 640
    // by 475 puts the top left corner at 640, 302.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), designed);
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

bool wndWebNotice::KeepsProgramRunning() const
{
    // Asked of the viewer at each call, so the answer can change while the window is open.
    return !m_message->PagePending();
}

// With "3,7" stored, notice 9 makes it "3,7,9", while notice 7 leaves the list alone and writes
// nothing. ThisUUID must be set before a button is pressed; left at its initial value, 0 would be
// recorded.
void wndWebNotice::Record(const QString& key)
{
    // Read at the click, so that numbers another notice window added stay.
    QList<qint32> identifiers = foundation::UniversalExtension::SplitIntegerArrayTVX(
        foundation::CorePreferences::GetPrefsStrValue(key), kSeparator);
    if (identifiers.contains(ThisUUID))
        return;
    identifiers.append(ThisUUID);
    foundation::CorePreferences::SetPrefsValue(
        key, foundation::UniversalExtension::JoinIntegerArrayTVX(identifiers, kSeparator));
}

void wndWebNotice::btnDone_Action()
{
    // Done and Ignore keep separate lists, so the two answers can be told apart later.
    Record(QStringLiteral("WebNoticesAcknowledged"));
    close();
}

void wndWebNotice::btnIgnore_Action()
{
    Record(QStringLiteral("WebNoticesIgnored"));
    close();
}

void wndWebNotice::btnRemindMeLater_Action()
{
    // No number is recorded, so neither list keeps this notice from being shown again.
    close();
}

void wndWebNotice::chkShowAnnouncements_Action()
{
    // Setting the box from code emits toggled as well. Hold assigning_values true around such a
    // change, or it is stored as if the user had made it.
    if (assigning_values)
        return;
    foundation::CorePreferences::SetPrefsValue(QStringLiteral("WebNoticesCheckEnabled"),
                                               m_showAnnouncements->isChecked(), false);
}

} // namespace krax::update
