/*
 * Tells whether a glyph has an outline by having HarfBuzz draw it into callbacks that keep no
 * shape and only count lines and curves. The constructor sets up the font, the callbacks and
 * whether the face has an outline table; each question then draws one glyph and adds its cost to
 * the object's own tally and the process-wide one.
 */
#include "fonts/GlyphOutlines.h"

#include "fonts/FontReads.h"

#include <hb.h>

namespace krax::fonts {
namespace {

bool hasTable(hb_face_t* face, hb_tag_t tag)
{
    // HarfBuzz gives an empty blob for a table the face lacks, so the length decides; the
    // reference taken here must be released either way.
    hb_blob_t* const table = hb_face_reference_table(face, tag);
    const bool has = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return has;
}

void countSegment(void* segments)
{
    ++*static_cast<std::size_t*>(segments);
}

} // namespace

GlyphOutlines::GlyphOutlines(hb_face_t* face)
    : m_font(hb_font_create(face), &hb_font_destroy)
    , m_draw(hb_draw_funcs_create(), &hb_draw_funcs_destroy)
    , m_readable(hasTable(face, HB_TAG('g', 'l', 'y', 'f')) || hasTable(face, HB_TAG('C', 'F', 'F', ' ')) ||
                 hasTable(face, HB_TAG('C', 'F', 'F', '2')))
{
    // A move alone draws nothing; a line or a curve does.
    hb_draw_funcs_set_line_to_func(
        m_draw.get(),
        [](hb_draw_funcs_t*, void* segments, hb_draw_state_t*, float, float, void*) {
            countSegment(segments);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        m_draw.get(),
        [](hb_draw_funcs_t*, void* segments, hb_draw_state_t*, float, float, float, float, void*) {
            countSegment(segments);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        m_draw.get(),
        [](hb_draw_funcs_t*, void* segments, hb_draw_state_t*, float, float, float, float, float, float,
           void*) { countSegment(segments); },
        nullptr, nullptr);
    hb_draw_funcs_make_immutable(m_draw.get());
}

GlyphOutlines::~GlyphOutlines() = default;

bool GlyphOutlines::Outlined(std::uint32_t glyph)
{
    if (!m_readable)
        return false;
    // Reaches the callbacks as their draw data, so each glyph counts from zero: a space that draws
    // nothing leaves 0 and is not outlined, yet still counts as a glyph drawn.
    std::size_t segments = 0;
    hb_font_get_glyph_shape(m_font.get(), glyph, m_draw.get(), &segments);
    ++m_work.glyphs;
    m_work.segments += segments;
    FontReads::NoteOutlineDrawn(segments);
    return segments > 0;
}

} // namespace krax::fonts
