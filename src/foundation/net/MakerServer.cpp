/*
 * Builds addresses of the maker's server from one base, which is read from the environment afresh
 * on each call and not kept, and puts the shared size and time bounds on a socket.
 */
#include "foundation/net/MakerServer.h"

#include "foundation/net/HTTPSocketTVX.h"
#include "platform/UrlOpener.h"

#include <QUrl>
#include <QtGlobal>

namespace krax::foundation::MakerServer {

QString baseAddress()
{
    QString base = qEnvironmentVariable("KRAX_EDITOR_SERVER_URL");
    if (base.isEmpty())
        base = QStringLiteral("https://www.tarvio.example");
    // Callers append paths that begin with "/".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString address(const QString& pathAndQuery)
{
    return baseAddress() + pathAndQuery;
}

bool IsOnThisMachine()
{
    return platform::UrlOpener::isThisMachine(QUrl(baseAddress()).host());
}

void LimitRequests(HTTPSocketTVX& socket)
{
    socket.SetMaximumBodySize(kMaximumAnswerBytes);
    socket.SetRequestDeadline(kRequestDeadlineMilliseconds);
}

} // namespace krax::foundation::MakerServer
