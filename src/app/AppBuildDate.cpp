/*
 * Turns the recorded build time into a date value in local time, or none when that time is
 * invalid.
 */
#include "app/AppBuildDate.h"

#include "platform/AppIdentity.h"

namespace krax::app {

std::optional<foundation::Date> BuildDate(const App& /*app*/)
{
    const QDateTime built = platform::AppIdentity::buildDate();
    if (!built.isValid())
        return std::nullopt;
    return foundation::Date::fromQDateTime(built.toLocalTime());
}

} // namespace krax::app
