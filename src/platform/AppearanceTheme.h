#pragma once

#include <QString>

// The name of the system's appearance theme, which picks the selection
// colours of some drawn controls.
namespace krax::platform::AppearanceTheme {

// Linux desktops have no named appearance theme of that kind: the answer is
// empty, which the controls take as the standard (blue) appearance.
QString CurrentAppearanceThemeMBS();

} // namespace krax::platform::AppearanceTheme
