/*
 * Turns the answer to a web-notice request into at most one new window. PageReceived is a chain of
 * early returns: the page must parse, hold a notice, be in neither stored list and not be on
 * screen already. Nothing is remembered here between answers; the preferences and the window
 * registry are consulted afresh each time. UpdateCheckService starts the requests, and the signals
 * connected in the constructor bring the results back.
 */
#include "update/TarvioWebNotices.h"

#include "controls/text/HTMLViewerTVX.h"
#include "foundation/net/ErrorCodeHandler.h"
#include "foundation/net/MakerServer.h"
#include "foundation/preferences/CorePreferences.h"
#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "foundation/xml/XMLData.h"
#include "platform/SystemLog.h"
#include "platform/WindowRegistry.h"
#include "update/wndWebNotice.h"

#include <QCheckBox>

namespace krax::update {
namespace {

void debugLine(const QString& line)
{
    if (foundation::GlobalMethods::DebuggingEnabledTVX())
        platform::SystemLog::write(line);
}

// Turns a comma-separated preference into numbers: "12,15" gives 12 and 15.
QList<qint32> storedList(const char* key)
{
    return foundation::UniversalExtension::SplitIntegerArrayTVX(
        foundation::CorePreferences::GetPrefsStrValue(QString::fromLatin1(key)), QStringLiteral(","));
}

bool noticeOnScreen(qint32 identifier)
{
    for (QWidget* window : platform::WindowRegistry::instance().windows()) {
        // The cast gives null for other kinds of window. A notice window that is closed for sure
        // may still be registered, and must not keep its notice from being shown again.
        const auto* notice = qobject_cast<const wndWebNotice*>(window);
        if (notice && !notice->ClosedForSureTVX() && notice->ThisUUID == identifier)
            return true;
    }
    return false;
}

} // namespace

TarvioWebNotices::TarvioWebNotices(QObject* parent)
    : HTTPSocketTVX(parent)
{
    foundation::MakerServer::LimitRequests(*this);
    connect(this, &HTTPSocketTVX::Connected, this,
            [] { debugLine(QStringLiteral("TarvioWebNotices.Connected()")); });
    connect(this, &HTTPSocketTVX::Error, this, &TarvioWebNotices::Event_Error);
    // The signal is named through the base class because this class's own PageReceived, with its
    // single parameter, hides it.
    connect(
        this, &HTTPSocketTVX::PageReceived, this,
        [this](const QString&, qint32, const Headers&, const foundation::Text& page) { PageReceived(page); });
    connect(this, &HTTPSocketTVX::DownloadComplete, this,
            [] { debugLine(QStringLiteral("TarvioWebNotices.DownloadComplete()")); });
    connect(this, &HTTPSocketTVX::HeadersReceived, this,
            [] { debugLine(QStringLiteral("TarvioWebNotices.HeadersReceived()")); });
}

void TarvioWebNotices::Event_Error(qint32 code)
{
    // A lost connection or a name that does not resolve (no network) is
    // nothing to note: the next tick asks again.
    if (code == foundation::ErrorCodeHandler::LostConnection ||
        code == foundation::ErrorCodeHandler::NameResolutionError)
        return;
    debugLine(QStringLiteral("TarvioWebNotices.Error(); ") + QString::number(code));
    debugLine(QStringLiteral("HTTP Status Code: ") + QString::number(HTTPStatusCode()));
}

void TarvioWebNotices::PageReceived(const foundation::Text& page)
{
    debugLine(QStringLiteral("TarvioWebNotices.PageReceived()"));
    const foundation::XMLData root = foundation::XMLExtension::LoadXMLStr(page, false);
    if (!root.Exists()) {
        debugLine(QStringLiteral("TarvioWebNotices.PageReceived(); Web Notice XML could not be parsed."));
        return;
    }
    const foundation::XMLData notice = root.GetXMLData(QStringLiteral("latestnotice"));
    if (!notice.Exists()) {
        debugLine(
            QStringLiteral("TarvioWebNotices.PageReceived(); There was no notice for this product in the "
                           "Web Notice XML feed."));
        return;
    }
    const QList<qint32> acknowledged = storedList("WebNoticesAcknowledged");
    const QList<qint32> ignored = storedList("WebNoticesIgnored");
    // A notice without a number counts as number 0. With "12,15" acknowledged, notice 15 ends at
    // the next test and notice 16 goes on.
    const qint32 identifier = notice.GetInteger(QStringLiteral("UUID"), 0);
    if (acknowledged.contains(identifier) || ignored.contains(identifier))
        return;
    debugLine(QStringLiteral("TarvioWebNotices.PageReceived(); Showing Notice..."));
    // The same notice can arrive again while its window is still open from an earlier check; this
    // prevents a second window.
    if (noticeOnScreen(identifier))
        return;

    // It deletes itself when it closes.
    auto* window = new wndWebNotice();
    // setChecked emits the same toggled signal as a user's click, so the flag is up while the box
    // is filled from the preference and down again before the window is shown.
    window->assigning_values = true;
    window->ThisUUID = identifier;
    window->htmlMessage()->LoadTemporaryPageTVX(notice.GetRawString(QStringLiteral("message"), {}));
    window->chkShowAnnouncements()->setChecked(
        foundation::CorePreferences::GetPrefsBoolValue(QStringLiteral("WebNoticesCheckEnabled")));
    window->assigning_values = false;
    window->Show(true);
}

} // namespace krax::update
