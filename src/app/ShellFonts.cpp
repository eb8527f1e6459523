#include "app/ShellFonts.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace krax::app::ShellFonts {
namespace {

constexpr double kSmallToRegular = 11.0 / 13.0;

} // namespace

QFont SystemFont(bool bold)
{
    QFont font = QApplication::font();
    font.setBold(bold);
    return font;
}

QFont SmallSystemFont()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kSmallToRegular);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * kSmallToRegular))));
    return font;
}

QFont SystemFontAtSize(int points, bool bold)
{
    QFont font = SystemFont(bold);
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
