#include "controls/text/ExternalLinks.h"

#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/SystemLog.h"
#include "platform/UrlOpener.h"

namespace krax::controls::ExternalLinks {

bool IsOpenable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool Open(const QUrl& url, const Opener& opener)
{
    if (!IsOpenable(url)) {
        if (foundation::GlobalMethods::DebuggingEnabledTVX())
            platform::SystemLog::write(QStringLiteral("Refused to open the address: ") +
                                       foundation::UniversalExtension::logExcerpt(url.toString()));
        return false;
    }
    return opener ? opener(url) : platform::UrlOpener::open(url);
}

} // namespace krax::controls::ExternalLinks
