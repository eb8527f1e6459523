/*
 * Derives the shell's fonts from the application's current font at each call, so a later change of
 * that font shows only in fonts fetched afterwards.
 */
#include "app/ShellFonts.h"

#include "graphics/SystemFonts.h"

#include <QApplication>

namespace krax::app::ShellFonts {

QFont SystemFont(bool bold)
{
    QFont font = QApplication::font();
    font.setBold(bold);
    return font;
}

QFont SmallSystemFont()
{
    return graphics::SystemFonts::SmallSystemFont();
}

QFont SystemFontAtSize(int points, bool bold)
{
    QFont font = SystemFont(bold);
    // Replaces the size inherited from the application font; Qt ignores a value of zero or less.
    font.setPixelSize(points);
    return font;
}

QFont SmallSystemFontAtSize(int points)
{
    QFont font = SmallSystemFont();
    font.setPixelSize(points);
    return font;
}

} // namespace krax::app::ShellFonts
