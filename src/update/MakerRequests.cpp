/*
 * Builds the query addresses for the version feed, the appcast feed and the web notices. Each
 * public builder encodes its values first and passes them with their keys to one shared helper,
 * which joins them and has MakerServer turn the result into the full address. Nothing is sent or
 * cached here; identity and system values are read anew on each call.
 */
#include "update/MakerRequests.h"

#include "foundation/net/MakerServer.h"
#include "platform/AppIdentity.h"
#include "platform/SystemInformation.h"

#include <QUrl>

#include <initializer_list>
#include <utility>

namespace krax::update::MakerRequests {
namespace {

// The name text sent as "rnam": the program sends none.
QString nameText()
{
    return {};
}

// The path followed by each key and its encoded value, in order.
QString requestAddress(const QString& path, std::initializer_list<std::pair<const char*, QString>> query)
{
    // Keys and values are appended as they come, so callers must encode values first: a raw "&" in
    // one would start a new pair.
    QString address = path;
    // Only the first pair gets "?": "/versions.php" with appversion 1.2 and an empty rnam gives
    // "/versions.php?appversion=1.2&rnam=".
    QChar separator = u'?';
    for (const auto& [key, value] : query) {
        address += separator + QString::fromLatin1(key) + u'=' + value;
        separator = u'&';
    }
    return foundation::MakerServer::address(address);
}

} // namespace

QString EncodingToURL(const QString& value)
{
    // Percent-encoded output is pure ASCII, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString VersionFeedAddress()
{
    return requestAddress(QStringLiteral("/versions.php"),
                          {{"fullappname", EncodingToURL(platform::AppIdentity::programName())},
                           {"appversion", EncodingToURL(platform::AppIdentity::shortVersion())},
                           {"sysplatform", EncodingToURL(platform::SystemInformation::OSName())},
                           {"sysversion", EncodingToURL(platform::SystemInformation::OSVersionString())},
                           {"rnam", EncodingToURL(nameText())}});
}

QString AppcastFeedAddress()
{
    // Lowercasing after encoding also lowercases the hex digits of any escape, which decode the
    // same.
    return requestAddress(QStringLiteral("/versions-sparkle.php"),
                          {{"appname", EncodingToURL(QString::fromLatin1(kProductKey)).toLower()},
                           {"appversion", EncodingToURL(platform::AppIdentity::shortVersion())},
                           {"sysplatform", EncodingToURL(platform::SystemInformation::OSName())},
                           {"sysversion", EncodingToURL(platform::SystemInformation::OSVersionString())},
                           {"rnam", EncodingToURL(nameText())}});
}

QString WebNoticeAddress()
{
    return requestAddress(QStringLiteral("/webnotices.php"),
                          {{"productsku", EncodingToURL(platform::AppIdentity::programName())},
                           {"shortversion", EncodingToURL(platform::AppIdentity::shortVersion())},
                           {"osname", EncodingToURL(platform::SystemInformation::OSName())},
                           {"osversion", EncodingToURL(platform::SystemInformation::OSVersionString())},
                           {"rnam", EncodingToURL(nameText())}});
}

} // namespace krax::update::MakerRequests
