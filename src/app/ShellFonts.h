#pragma once

#include <QFont>

// The fonts that the shell's windows name in their designs. The "system font"
// is the application's font; the "small system font" is the same family in
// the proportion the small control font has to the regular one on desktops
// that define both (11 to 13). Sizes given in points are taken as logical
// pixels, as everywhere in the program's drawing, so that a design laid out
// in points keeps its proportions whatever the screen's resolution.
namespace krax::app::ShellFonts {

QFont SystemFont(bool bold = false);
QFont SmallSystemFont();
// The system font at an explicit size.
QFont SystemFontAtSize(int points, bool bold);
// The small system font at an explicit size.
QFont SmallSystemFontAtSize(int points);

} // namespace krax::app::ShellFonts
