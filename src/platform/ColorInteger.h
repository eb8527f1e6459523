#pragma once

#include <QColor>

// One packing of a colour into an unsigned 32-bit integer, shared by both
// directions so that what one writes the other reads back exactly.
//
// Packing: 0xTTRRGGBB. The low three bytes are red, green and blue (8 bits
// each); the top byte is the transparency, 255 minus the alpha, as in the
// original framework's colour literals ("&hTTRRGGBB", see the variant text
// form in foundation/preferences/VariantConversion.cpp). So a plain 0xRRGGBB
// number, the usual way colours are written, is an opaque colour, and integer
// 0 is opaque black.
//
// A signed 32-bit writer may store a colour with transparency as a negative
// decimal number; readers take such a number modulo 2^32 (see XMLData::GetColor).
namespace krax::platform {

// Exact for every 32-bit value: integerFromColor(colorFromInteger(v)) == v.
QColor colorFromInteger(quint32 value);

// The colour's 8-bit red, green, blue and alpha, packed as above.
quint32 integerFromColor(const QColor& colour);

} // namespace krax::platform
