#include "platform/UrlOpener.h"

#include <QDesktopServices>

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

} // namespace krax::platform::UrlOpener
