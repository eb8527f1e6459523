#pragma once

#include <QString>

// Where the maker's web server is: the update feed, the web notices and the
// bug reporter build their addresses from here.
namespace krax::foundation::MakerServer {

// "https://www.tarvio.example", or the value of the environment variable
// KRAX_EDITOR_SERVER_URL when it is set and not empty (tests point it at a
// server of their own). Never ends in "/".
QString baseAddress();

// The base address followed by a path (with its query), which begins with "/".
QString address(const QString& pathAndQuery);

// Whether the server is on this machine: the base address names a loopback
// address (127.0.0.0/8, ::1) or "localhost", as platform::UrlOpener's
// isThisMachine decides. It is reached without any network connection.
bool IsOnThisMachine();

} // namespace krax::foundation::MakerServer
