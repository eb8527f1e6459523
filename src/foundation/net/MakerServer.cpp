#include "foundation/net/MakerServer.h"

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

} // namespace krax::foundation::MakerServer
