#pragma once

#include <QString>

// The addresses of the three requests to the maker's server. Each is the
// server's base address, a path with its first query key and four more keys,
// every value URL-encoded the same way (UTF-8, every byte but the unreserved
// ones percent-encoded, a blank as "%20"). The program sends no name of its
// user: "rnam" always goes empty.
namespace krax::update::MakerRequests {

// The product key of the appcast feed and the version feed's product element.
inline constexpr const char* kProductKey = "dorirorovurerar";

// "/versions.php?fullappname=...&appversion=...&sysplatform=...&sysversion=...&rnam="
QString VersionFeedAddress();
// "/versions-sparkle.php?appname=...&appversion=...&sysplatform=...&sysversion=...&rnam="
QString AppcastFeedAddress();
// "/webnotices.php?productsku=...&shortversion=...&osname=...&osversion=...&rnam="
QString WebNoticeAddress();

// The URL encoding of one query value.
QString EncodingToURL(const QString& value);

} // namespace krax::update::MakerRequests
