#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QHostAddress>

#include <utility>

namespace krax::platform::UrlOpener {
namespace {

Opener& installed()
{
    static Opener opener;
    return opener;
}

} // namespace

bool open(const QUrl& url)
{
    const Opener& opener = installed();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void install(Opener opener)
{
    installed() = std::move(opener);
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isThisMachine(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QString numeric = host;
    if (numeric.startsWith(u'[') && numeric.endsWith(u']'))
        numeric = numeric.mid(1, numeric.size() - 2);
    const QHostAddress address(numeric);
    return !address.isNull() && address.isLoopback();
}

bool isSecureWebAddress(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ||
           isThisMachine(url.host());
}

} // namespace krax::platform::UrlOpener
