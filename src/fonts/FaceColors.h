#pragma once

#include "fonts/ColorSequences.h"
#include "fonts/OpenTypeScripts.h"

#include <optional>

namespace krax::fonts {

// How the text engine (Qt 6.4, through FreeType) draws the glyphs of a face
// that the font configuration says draws in colour. Colour bitmaps (the
// CBDT and CBLC tables, or Apple's sbix) it draws in colour. Colour of
// layers or of pictures (COLR, SVG) it does not draw: it draws the outline
// each such glyph has of its own, in the text's colour, as it draws a
// monochrome face's; an emoji font of that kind leaves them empty, and its
// text vanishes.
class FaceColors
{
public:
    enum class Kind
    {
        Monochrome, // no colour the engine draws: drawn from its outlines
        Bitmaps,    // drawn in colour
        Undrawn,    // colour without bitmaps, and glyphs without outlines: drawn blank
    };

    // The kind of the face (its index in a collection) of the font file.
    // Reads the file: counted (FontReads). Where `tables` is given and the
    // face is drawn from its outlines, as a monochrome face is, it is given
    // what the face's layout tables carry too (OpenTypeScripts::TablesOf),
    // of the same read; where `sequences` is given and the face is drawn in
    // colour, the sequences it draws as one glyph (ColorSequences).
    static Kind Read(const char* file, int face, std::optional<OpenTypeScripts::Tables>* tables = nullptr,
                     ColorSequences* sequences = nullptr);
};

} // namespace krax::fonts
