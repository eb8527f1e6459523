#pragma once

namespace krax::platform {

// How the text engine (Qt 6.4, through FreeType) draws the glyphs of a face
// that the font configuration says draws in colour. Colour bitmaps (the
// CBDT and CBLC tables, or Apple's sbix) it draws in colour. Colour of
// layers or of pictures (COLR, SVG) it does not draw: it draws the outline
// each such glyph has of its own, which an emoji font of that kind leaves
// empty, and its text vanishes.
class FaceColors
{
public:
    enum class Kind
    {
        Monochrome, // no colour the engine knows
        Bitmaps,    // drawn in colour
        Undrawn,    // colour without bitmaps: drawn blank, or as the engine never meant
    };

    // The kind of the face (its index in a collection) of the font file.
    // Reads the file: counted (FontReads).
    static Kind Read(const char* file, int face);
};

} // namespace krax::platform
