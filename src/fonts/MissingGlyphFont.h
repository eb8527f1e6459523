#pragma once

#include <QByteArray>
#include <QString>

namespace krax::fonts {

// A font of the program's own that draws every character as a box, which
// the text engine takes, with no search through the other fonts, for the
// scripts it shapes only with a font's OpenType tables for them.
//
// Qt 6 draws Syriac through Sinhala, Khmer and N'Ko only from a font whose
// GSUB table lists the script. Text of such a script that no installed
// family is taken for (one has the glyphs but no such table, or none has
// them) would have the engine load and refuse every font that claims the
// script, for each size and style, and then draw boxes. This font's GSUB
// table lists every tag HarfBuzz gives those scripts (with no lookups), so
// the engine takes it for them at once; and it has no glyph but a box and
// the space, so text drawn from it alone is drawn as boxes, with blank spaces.
//
// It is registered with the application's fonts, and so seen by the font
// configuration too; InstalledFonts leaves it out of the installed families.
class MissingGlyphFont
{
public:
    // The family the font names itself.
    static QString Family();
    // The font file: TrueType outlines, a box for every glyph but the space.
    static QByteArray Bytes();
    // Registers the font with the application's fonts, once for the run;
    // whether it is registered. On the thread that runs the application,
    // before other threads lay out or list fonts: the font configuration
    // gains a font as it is registered.
    static bool Register();
};

} // namespace krax::fonts
