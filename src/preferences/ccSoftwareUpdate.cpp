/*
 * Shows the state of the update check and lets the user start one or have it run at launch. The
 * panel does no checking itself: its button hands over to UpdateServices, and the ShowCheck
 * methods change the controls as a check starts, advances and ends. The progress bar and the
 * last-checked line share one place and are shown in turn. LoadSettings fills the controls from
 * the store with m_assigningValues set, so that the check box handler does not write the value
 * back.
 */
#include "preferences/ccSoftwareUpdate.h"

#include "app/GlobalLocalization.h"
#include "app/ShellFonts.h"
#include "app/UpdateServices.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/ExtensionDate.h"
#include "foundation/values/Date.h"
#include "platform/AppIdentity.h"
#include "preferences/PanelControls.h"
#include "windows/LabelFit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace krax::preferences {
namespace {

namespace CorePreferences = foundation::CorePreferences;
using app::GlobalLocalization::LocalizeTVX;
using PanelControls::MakeLabel;

// Every control that follows the panel's width ends this far from its right edge.
constexpr int kRightMargin = 20;

// The panel writes only this first key; the message and time of the last check are just read here.
const QString kCheckUpdatesAtStartup = QStringLiteral("CheckUpdatesAtStartup");
const QString kSoftwareUpdateLastMsg = QStringLiteral("SoftwareUpdateLastMsg");
const QString kSoftwareUpdateLastCheck = QStringLiteral("SoftwareUpdateLastCheck");

QString text(const char* name, const char* defaultText, const QString& language)
{
    return app::GlobalLocalization::ConstantText("ccSoftwareUpdate", name, defaultText, language);
}

} // namespace

// LocalizeTVX replaces ^0 with the program name. The constructor puts the raw text into the label,
// and LoadSettings fills the name in.
QString ccSoftwareUpdate::kLocalDyn_SoftwareUpdate(const QString& language)
{
    return text(
        "kLocalDyn_SoftwareUpdate",
        "Software Update checks for new and updated versions of ^0 by requesting information from our "
        "website.",
        language);
}

QString ccSoftwareUpdate::kLocal_Never(const QString& language)
{
    return text("kLocal_Never", "Never", language);
}

QString ccSoftwareUpdate::kGUI_CheckUpdatesLaunch(const QString& language)
{
    return text("kGUI_CheckUpdatesLaunch", "Check for updates on launch", language);
}

QString ccSoftwareUpdate::kGUI_CheckNow(const QString& language)
{
    return text("kGUI_CheckNow", "Check Now", language);
}

QString ccSoftwareUpdate::kLocalDyn_LastCheckedDate(const QString& language)
{
    return text("kLocalDyn_LastCheckedDate", "Last Checked: ^0", language);
}

QString ccSoftwareUpdate::kGUI_LastCheck(const QString& language)
{
    return text("kGUI_LastCheck", "Last check:", language);
}

QString ccSoftwareUpdate::kGUI_NotChecked(const QString& language)
{
    return text("kGUI_NotChecked", "Not checked.", language);
}

ccSoftwareUpdate::ccSoftwareUpdate(QWidget* parent)
    : ContainerTVX(parent)
{
    setObjectName(QStringLiteral("ccSoftwareUpdate"));
    setFocusPolicy(Qt::NoFocus);
    resize(kDesignWidth, kDesignHeight);

    const QFont systemFont = app::ShellFonts::SystemFont();
    // Made in tab order.
    m_description = MakeLabel(*this, QStringLiteral("lblDescription"), kLocalDyn_SoftwareUpdate({}),
                              systemFont, QRect(20, 14, 441, 34), Qt::AlignLeft, true);
    m_checkAtStartup = PanelControls::MakeCheckBox(*this, QStringLiteral("chkSUCheckAtStartup"),
                                                   kGUI_CheckUpdatesLaunch({}), QRect(20, 68, 441, 20));
    m_checkNow = new QPushButton(kGUI_CheckNow({}), this);
    m_checkNow->setObjectName(QStringLiteral("btnUpdateCheck"));
    m_checkNow->setFont(systemFont);
    // Inside a dialog, an auto-default button can be pressed by the Enter key while another
    // control has the focus, which would start a check by accident.
    m_checkNow->setAutoDefault(false);
    m_checkNow->setDefault(false);
    m_checkNow->setGeometry(185, 104, 110, 20);
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("Separator1"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    m_separator->setGeometry(20, 140, 441, 2);
    m_lastCheckCaption = MakeLabel(*this, QStringLiteral("lblBigInfo"), kGUI_LastCheck({}), systemFont,
                                   QRect(20, 154, 74, 17), Qt::AlignRight, false);
    m_lastThisCheck = MakeLabel(*this, QStringLiteral("lblLastThisCheck"), kGUI_NotChecked({}), systemFont,
                                QRect(102, 154, 359, 17), Qt::AlignLeft, false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progUpdates"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setGeometry(103, 176, 358, 20);
    // The bar lies at the same height as lblLastChecked, made next, so it stays hidden until a
    // check starts.
    m_progress->hide();
    m_lastChecked =
        MakeLabel(*this, QStringLiteral("lblLastChecked"), kLocalDyn_LastCheckedDate({}),
                  app::ShellFonts::SmallSystemFont(), QRect(102, 176, 359, 14), Qt::AlignLeft, false);

    connect(m_checkAtStartup, &QCheckBox::toggled, this, &ccSoftwareUpdate::chkSUCheckAtStartup_Action);
    connect(m_checkNow, &QPushButton::clicked, this, &ccSoftwareUpdate::btnUpdateCheck_Action);

    // Some fonts need more lines for the description than the design allows for.
    m_labelGrowth = windows::LabelFit::FitLabelsToText(*this);
    // Makes room for the height the labels gained, so that the lowest ones are not cut off. The
    // growth is kept in a member because Open sets the height again.
    resize(kDesignWidth, kDesignHeight + m_labelGrowth);
}

// Number 1 is the only one that names a label here; any other gives null.
QLabel* ccSoftwareUpdate::lblBigInfo(qint32 index) const
{
    return index == 1 ? m_lastCheckCaption : nullptr;
}

void ccSoftwareUpdate::LoadSettings()
{
    // Restored at the end instead of cleared, so an outer caller that had already set the flag
    // keeps it.
    const bool wasAssigning = m_assigningValues;
    m_assigningValues = true;

    m_description->setText(LocalizeTVX(kLocalDyn_SoftwareUpdate({}), {platform::AppIdentity::programName()}));
    m_lastThisCheck->setText(CorePreferences::GetPrefsStrValue(kSoftwareUpdateLastMsg));
    // A time of 0 stands for no recorded check, giving "Last Checked: Never" in English; any other
    // value is taken as a date in total seconds and formatted.
    const double lastCheck = CorePreferences::GetPrefsNumberValue(kSoftwareUpdateLastCheck);
    const QString when = lastCheck == 0 ? kLocal_Never({})
                                        : foundation::ExtensionDate::NiceDateTVX(
                                              foundation::Date::fromTotalSeconds(lastCheck), true, true);
    m_lastChecked->setText(LocalizeTVX(kLocalDyn_LastCheckedDate({}), {when}));
    m_checkAtStartup->setChecked(CorePreferences::GetPrefsBoolValue(kCheckUpdatesAtStartup));

    m_assigningValues = wasAssigning;
}

void ccSoftwareUpdate::ShowCheckStarted()
{
    m_lastChecked->hide();
    // An earlier check may have left the bar in its busy state with the range 0 to 0, so the range
    // is set again and not just the value.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->show();
    // Keeps a second check from being started with this button; ShowCheckFinished and
    // ShowCheckFailed enable it again, so one of them must follow.
    m_checkNow->setEnabled(false);
    m_lastThisCheck->setText(QStringLiteral("Checking..."));
}

void ccSoftwareUpdate::ShowCheckProgress(qint64 received, qint64 expected)
{
    // This also keeps the division below from dividing by zero. Qt draws a bar whose minimum and
    // maximum are both 0 as a moving busy indicator.
    if (expected <= 0) {
        // A size that was not announced: the bar can only say that work goes on.
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
        return;
    }
    // The bar may be busy from an earlier reply whose size was not announced.
    m_progress->setRange(0, 100);
    // The cast comes before the division, which would otherwise drop the fraction: 512 of 2048
    // gives 25. A negative count is taken as 0, and 3000 of 2048 gives 146, which the next line
    // limits to 100.
    const double share = std::round(double(std::max<qint64>(received, 0)) / double(expected) * 100.0);
    m_progress->setValue(int(std::min(share, 100.0)));
}

void ccSoftwareUpdate::ShowCheckFinished(const QString& message, const QString& checkedAt)
{
    m_progress->hide();
    m_checkNow->setEnabled(true);
    m_lastThisCheck->setText(message);
    m_lastChecked->setText(checkedAt);
    m_lastChecked->show();
}

// Unlike ShowCheckFinished, this leaves the text of the last-checked line alone, so the time shown
// before the failed attempt comes back.
void ccSoftwareUpdate::ShowCheckFailed(const QString& message)
{
    m_progress->hide();
    m_checkNow->setEnabled(true);
    m_lastThisCheck->setText(message);
    m_lastChecked->show();
}

void ccSoftwareUpdate::SetCheckAtStartup(bool checked)
{
    // A real change emits toggled, so the handler also stores the value unless m_assigningValues
    // is set. Setting the state the box already has does nothing.
    m_checkAtStartup->setChecked(checked);
}

void ccSoftwareUpdate::Open()
{
    resize(width(), kDesignHeight + m_labelGrowth);
}

void ccSoftwareUpdate::Resized()
{
    FollowWidth();
}

void ccSoftwareUpdate::Resizing()
{
    FollowWidth();
}

void ccSoftwareUpdate::chkSUCheckAtStartup_Action()
{
    if (m_assigningValues)
        return;
    CorePreferences::SetPrefsValue(kCheckUpdatesAtStartup, m_checkAtStartup->isChecked(), false);
}

void ccSoftwareUpdate::btnUpdateCheck_Action()
{
    // No control changes here; the panel shows a running check only once ShowCheckStarted is
    // called.
    app::UpdateServices::Get().ShowCheckForUpdates(true);
}

// Runs from both Resizing and Resized. The five controls keep their left edge and height and only
// change width: in a panel 600 wide, the description at x 20 becomes 560 wide and lblLastThisCheck
// at x 102 becomes 478.
void ccSoftwareUpdate::FollowWidth()
{
    // These keep their distance to the right edge.
    for (QWidget* control : {static_cast<QWidget*>(m_description), static_cast<QWidget*>(m_separator),
                             static_cast<QWidget*>(m_lastThisCheck), static_cast<QWidget*>(m_progress),
                             static_cast<QWidget*>(m_lastChecked)})
        control->resize(width() - kRightMargin - control->x(), control->height());
    // The button keeps its size and is centred instead, with integer division: a width of 110 in a
    // panel of 481 puts it at x 185, and in one of 600 at x 245.
    m_checkNow->move((width() - m_checkNow->width()) / 2, m_checkNow->y());
}

} // namespace krax::preferences
