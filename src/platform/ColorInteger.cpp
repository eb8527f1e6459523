/*
 * Converts by shifting bytes, flipping alpha to transparency both ways: 0x80FF0000 becomes red 255
 * with alpha 127, and 255 - 127 restores 0x80.
 */
#include "platform/ColorInteger.h"

namespace krax::platform {

QColor colorFromInteger(quint32 value)
{
    const int transparency = int((value >> 24) & 0xFF);
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), 255 - transparency);
}

quint32 integerFromColor(const QColor& colour)
{
    // Colours held as HSV or another model are converted first.
    const QColor rgb = colour.toRgb();
    return (quint32(255 - rgb.alpha()) << 24) | (quint32(rgb.red()) << 16) | (quint32(rgb.green()) << 8) |
           quint32(rgb.blue());
}

} // namespace krax::platform
