#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct hb_draw_funcs_t;
struct hb_face_t;
struct hb_font_t;

namespace krax::fonts {

// Whether glyphs of a face are drawn from outlines of their own: whether
// HarfBuzz, drawing the glyph's outline (of its TrueType or its PostScript
// table, as the engine's FreeType does), draws any line or curve. HarfBuzz
// checks the outline table whole the first time a glyph is asked of it, in
// time bound by the table's length, and then interprets each glyph asked
// within limits of its own: the work is bound by the glyphs asked, which the
// callers keep to a sample of each face's letters, and is counted here (and
// in FontReads): the glyphs drawn, and the lines and curves they gave.
class GlyphOutlines
{
public:
    explicit GlyphOutlines(hb_face_t* face);
    ~GlyphOutlines();
    GlyphOutlines(const GlyphOutlines&) = delete;
    GlyphOutlines& operator=(const GlyphOutlines&) = delete;

    // Whether the face has outlines to read: a table of TrueType or of
    // PostScript outlines. One of bitmaps alone has none, and no glyph of it
    // is outlined.
    bool Readable() const { return m_readable; }
    bool Outlined(std::uint32_t glyph);

    struct Work
    {
        std::size_t glyphs = 0;   // glyphs drawn
        std::size_t segments = 0; // lines and curves they gave
    };
    Work Done() const { return m_work; }

private:
    std::unique_ptr<hb_font_t, void (*)(hb_font_t*)> m_font;
    std::unique_ptr<hb_draw_funcs_t, void (*)(hb_draw_funcs_t*)> m_draw;
    bool m_readable = false;
    Work m_work;
};

} // namespace krax::fonts
