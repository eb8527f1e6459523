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

} // namespace krax::platform::UrlOpener
