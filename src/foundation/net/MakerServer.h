#pragma once

#include <QString>
#include <QtGlobal>

namespace krax::foundation {
class HTTPSocketTVX;
}

// Where the maker's web server is: the update feed, the web notices and the
// bug reporter build their addresses from here, and bound their requests.
namespace krax::foundation::MakerServer {

// The answers of the server (the version feed, the notice list, the support
// server's reply to a report) are a few kilobytes; anything near this size is
// no answer of ours.
inline constexpr qint64 kMaximumAnswerBytes = 1024 * 1024;
// The longest a whole request to the server may take, however steadily its
// answer trickles in.
inline constexpr int kRequestDeadlineMilliseconds = 60000;

// Gives a socket that talks to the server the bounds above.
void LimitRequests(HTTPSocketTVX& socket);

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
