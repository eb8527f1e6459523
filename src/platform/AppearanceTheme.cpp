/*
 * Answers with an empty theme name, whatever the desktop's settings.
 */
#include "platform/AppearanceTheme.h"

namespace krax::platform::AppearanceTheme {

QString CurrentAppearanceThemeMBS()
{
    return {};
}

} // namespace krax::platform::AppearanceTheme
