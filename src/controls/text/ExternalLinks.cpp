/*
 * Filters addresses by scheme before handing them on; Open() makes the check itself, so its
 * callers need not ask IsOpenable() first.
 */
#include "controls/text/ExternalLinks.h"

#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"
#include "platform/SystemLog.h"
#include "platform/UrlOpener.h"

namespace krax::controls::ExternalLinks {

bool IsOpenable(const QUrl& url)
{
    // A mail address has no host, its recipient being the path: "mailto:?subject=x" has an empty
    // path and is turned down.
    if (url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return !url.path().isEmpty();
    return platform::UrlOpener::isWebAddress(url);
}

bool Open(const QUrl& url, const Opener& opener)
{
    if (!IsOpenable(url)) {
        if (foundation::GlobalMethods::DebuggingEnabledTVX())
            platform::SystemLog::write(QStringLiteral("Refused to open the address: ") +
                                       foundation::UniversalExtension::logExcerpt(url.toString()));
        return false;
    }
    if (opener)
        opener(url);
    else
        platform::UrlOpener::open(url);
    return true;
}

} // namespace krax::controls::ExternalLinks
