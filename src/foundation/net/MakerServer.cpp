#include "foundation/net/MakerServer.h"

#include "foundation/net/HTTPSocketTVX.h"

#include <QHostAddress>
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
    const QString host = QUrl(baseAddress()).host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress numeric(host);
    return !numeric.isNull() && numeric.isLoopback();
}

void LimitRequests(HTTPSocketTVX& socket)
{
    socket.SetMaximumBodySize(kMaximumAnswerBytes);
    socket.SetRequestDeadline(kRequestDeadlineMilliseconds);
}

} // namespace krax::foundation::MakerServer
