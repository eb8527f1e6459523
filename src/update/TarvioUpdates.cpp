#include "update/TarvioUpdates.h"

#include "app/CoreApplicationWindows.h"
#include "app/GlobalLocalization.h"
#include "app/MsgBoxTVX.h"
#include "app/PreferencesWindowBase.h"
#include "app/UpdateCheckDisplay.h"
#include "controls/text/HTMLViewerTVX.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/MakerServer.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/ExtensionDate.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/values/Date.h"
#include "foundation/xml/XMLData.h"
#include "platform/AppIdentity.h"
#include "update/MakerRequests.h"
#include "update/wndUpdateAvailable.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

namespace krax::update {
namespace {

using foundation::CorePreferences::GetPrefsStrValue;
using foundation::CorePreferences::SetPrefsValue;

const QString kLastMsgKey = QStringLiteral("SoftwareUpdateLastMsg");
const QString kLastCheckKey = QStringLiteral("SoftwareUpdateLastCheck");
const QString kIgnoreVersionKey = QStringLiteral("SoftwareUpdateIgnoreVersion");

const QString kNotParsed = QStringLiteral("Software Update XML could not be parsed.");
const QString kNotFound = QStringLiteral("Software not found in Software Update XML feed.");
const QString kNoUpdates = QStringLiteral("No new software updates were available.");
const QString kNewerCopy = QStringLiteral("This copy is newer than posted on our site!");
const QString kUpdateAvailable = QStringLiteral("An update to version ^0 is available.");
const QString kWhatsNew = QStringLiteral("What's new in version ^0:");
const QString kCheckHasRun = QStringLiteral("Software Update check has been run.");

QList<app::UpdateCheckDisplay*> openPanels()
{
    QList<app::UpdateCheckDisplay*> panels;
    for (app::PreferencesWindowBase* window : app::CoreApplication::OpenPreferencesWindows())
        panels.append(&window->UpdateCheckPanel());
    return panels;
}

QString firstLine(const QString& text)
{
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

// The socket's table has no message for a connection closed in the middle of
// the answer (LostConnection, the one code without a text that the socket
// raises), which is just the failure that must not read as an empty line.
QString errorHeadline(qint32 code)
{
    const QString headline = firstLine(foundation::ErrorCodeHandler::GetSocketErrorMsg(code));
    return !headline.isEmpty()
               ? headline
               : QStringLiteral("The connection closed before the whole answer arrived (Code %1)").arg(code);
}

// The release notes' size and margins, in their page's style and their view's alike.
constexpr char kReleaseNotesBody[] = "font-size:11px;padding:0px;margin:10px;";

} // namespace

TarvioUpdates::TarvioUpdates(QObject* parent)
    : HTTPSocketTVX(parent)
{
    foundation::MakerServer::LimitRequests(*this);
    connect(this, &HTTPSocketTVX::Connected, this, &TarvioUpdates::Event_Connected);
    connect(this, &HTTPSocketTVX::Error, this, &TarvioUpdates::Event_Error);
    connect(this, &HTTPSocketTVX::PageReceived, this,
            [this](const QString&, qint32, const Headers&, const foundation::Text& content) {
                Event_PageReceived(content);
            });
    connect(this, &HTTPSocketTVX::ReceiveProgress, this,
            [this](qint32 bytesReceived, qint32 totalBytes, const foundation::Text&) {
                Event_ReceiveProgress(bytesReceived, totalBytes);
            });
}

void TarvioUpdates::Event_Connected()
{
    iTotalBytesReceived = 0;
}

void TarvioUpdates::Event_ReceiveProgress(qint32 bytesReceived, qint32 totalBytes)
{
    iTotalBytesReceived += bytesReceived;
    for (app::UpdateCheckDisplay* panel : openPanels())
        panel->ShowCheckProgress(iTotalBytesReceived, totalBytes);
}

void TarvioUpdates::Event_Error(qint32 code)
{
    // Every failure is stored and shown, a connection that the server closed
    // in the middle of the answer too: the message of the previous check
    // would tell the user that this one had found nothing new.
    const QString message = QStringLiteral("Error: ") + errorHeadline(code);
    // The user who asked is told, as of any other outcome.
    if (showAllNotices)
        app::MsgBoxTVX(kCheckHasRun + QStringLiteral("\n\n") + message, false, true, false, nullptr);
    SetPrefsValue(kLastMsgKey, message);
    const QString stored = GetPrefsStrValue(kLastMsgKey);
    for (app::UpdateCheckDisplay* panel : openPanels())
        panel->ShowCheckFailed(stored);
}

void TarvioUpdates::Event_PageReceived(const foundation::Text& content)
{
    // Taken before parsing, so that a message box the user leaves open does
    // not delay the time of the check.
    const foundation::Date checkedAt;
    const QString message = ParsePage(content);
    SetPrefsValue(kLastMsgKey, message);
    SetPrefsValue(kLastCheckKey, checkedAt.totalSeconds(), false);
    const QString stored = GetPrefsStrValue(kLastMsgKey);
    const QString when = foundation::ExtensionDate::NiceDateTVX(checkedAt, true, true);
    for (app::UpdateCheckDisplay* panel : openPanels())
        panel->ShowCheckFinished(stored, when);
}

QString TarvioUpdates::ParsePage(const foundation::Text& page)
{
    QString outcome;
    const foundation::XMLData root = foundation::XMLExtension::LoadXMLStr(page, false);
    const foundation::XMLData product(root.GetNode(QString::fromLatin1(MakerRequests::kProductKey)));
    if (!root.Exists()) {
        outcome = kNotParsed;
    } else if (!product.Exists()) {
        outcome = kNotFound;
    } else {
        const QString running = platform::AppIdentity::version();
        const QString version = product.GetRawString(QStringLiteral("version"), {});
        const QString downloadURL = product.GetRawString(QStringLiteral("macpath"), {});
        const QString releaseNotes = product.GetRawString(QStringLiteral("releasenotes"), {});
        switch (foundation::GlobalMethods::CompareVersions(version, running)) {
        case 0:
            outcome = kNoUpdates;
            break;
        case -1:
            outcome = kNewerCopy;
            break;
        default:
            outcome = app::GlobalLocalization::LocalizeTVX(kUpdateAvailable, {version});
            if (showAllNotices ||
                version.compare(GetPrefsStrValue(kIgnoreVersionKey), Qt::CaseInsensitive) != 0)
                OfferUpdate(version, downloadURL, releaseNotes);
            // A newer version is told by its window, never by a message box.
            return outcome;
        }
    }
    if (showAllNotices)
        app::MsgBoxTVX(kCheckHasRun + QStringLiteral("\n\n") + outcome, false, true, false, nullptr);
    return outcome;
}

void TarvioUpdates::OfferUpdate(const QString& version, const QString& downloadURL,
                                const QString& releaseNotes)
{
    // It deletes itself when it closes; every offer has a window of its own.
    auto* window = new wndUpdateAvailable();
    window->lblCurrentVersion()->setText(app::GlobalLocalization::LocalizeTVX(kWhatsNew, {version}));
    window->downloadURL = downloadURL;
    window->foundVersion = version;
    const bool assigning = window->assigning_values;
    window->assigning_values = true;
    if (version.compare(GetPrefsStrValue(kIgnoreVersionKey), Qt::CaseInsensitive) == 0)
        window->chkDoNotRemind()->setChecked(true);
    window->assigning_values = assigning;
    if (window->htmlReleaseNotes()->IsAvailable()) {
        window->htmlReleaseNotes()->SetPageStyleSheet(ReleaseNotesViewStyle());
        window->htmlReleaseNotes()->LoadTemporaryPageTVX(ReleaseNotesPage(releaseNotes));
    }
    window->Show(true);
}

QString TarvioUpdates::ReleaseNotesPage(const QString& releaseNotes)
{
    return QStringLiteral("<html><head><title>Update Available</title><style type='text/css'>") +
           ReleaseNotesStyle() + QStringLiteral("</style></head><body bgcolor='#FFFFFF'>") + releaseNotes +
           QStringLiteral("</body></html>");
}

QString TarvioUpdates::ReleaseNotesStyle()
{
    return QStringLiteral("body {font-family:Verdana;") + QLatin1String(kReleaseNotesBody) + u'}';
}

QString TarvioUpdates::ReleaseNotesViewStyle()
{
    return QStringLiteral("body {") + QLatin1String(kReleaseNotesBody) + u'}';
}

} // namespace krax::update
