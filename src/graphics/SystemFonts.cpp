/*
 * Derives the desktop fonts from the application's font at each call; nothing is cached, so a
 * changed application font shows in the next answer.
 */
#include "graphics/SystemFonts.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace krax::graphics::SystemFonts {
namespace {

constexpr double kSmallToRegular = 11.0 / 13.0;

} // namespace

QFont SmallSystemFont()
{
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled and rounded
    // instead: 16 gives 14.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kSmallToRegular);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * kSmallToRegular))));
    return font;
}

std::optional<QFont> NamedSystemFont(const QString& name)
{
    // An empty name counts as "System".
    if (name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0)
        return QApplication::font();
    if (name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
        return SmallSystemFont();
    return std::nullopt;
}

} // namespace krax::graphics::SystemFonts
