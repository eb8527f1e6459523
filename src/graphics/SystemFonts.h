#pragma once

#include <QFont>
#include <QString>

#include <optional>

// The two font names that designs use for the desktop's own fonts: "System",
// the application's font, and "SmallSystem", the same family in the
// proportion the small control font has to the regular one on desktops that
// define both (11 to 13).
namespace krax::graphics::SystemFonts {

QFont SmallSystemFont();

// The desktop font a design's font name stands for, or none for the name of
// an ordinary font family.
std::optional<QFont> NamedSystemFont(const QString& name);

} // namespace krax::graphics::SystemFonts
