#include "fonts/FaceColors.h"

#include "fonts/FontFaceFile.h"
#include "fonts/GlyphOutlines.h"

#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <memory>
#include <span>

namespace krax::fonts {
namespace {

// Whether the face colours the glyph, of layers or of a picture, as HarfBuzz
// reads the face.
bool colored(hb_face_t* face, hb_codepoint_t glyph)
{
    if (hb_ot_color_glyph_get_layers(face, glyph, 0, nullptr, nullptr) > 0)
        return true;
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> picture(
        hb_ot_color_glyph_reference_svg(face, glyph), &hb_blob_destroy);
    return hb_blob_get_length(picture.get()) > 0;
}

// Whether the glyphs the face colours have outlines of their own, which the
// engine draws, in the text's colour, where it does not draw the glyph's
// colour: a font of coloured letters draws them that way as its monochrome
// twin would; one of coloured pictures (an emoji font of layers) leaves them
// empty, and draws nothing, whatever outlines its letters or digits have.
// Most of the first coloured glyphs decide. Where it colours none, whether
// any of the first glyphs it maps characters to has one. The outline alone
// is asked, as drawn, not the glyph's extents, which HarfBuzz may give of
// its colour.
bool hasOutlines(hb_face_t* face)
{
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face), &hb_font_destroy);
    GlyphOutlines outlines(face);
    const auto outlined = [&](hb_codepoint_t glyph) { return outlines.Outlined(glyph); };
    // Enough glyphs to pass the few blank ones of spaces and marks of any
    // kind, each asked once, where many characters share one; and no more
    // characters than would find them in a font of thousands.
    constexpr int kGlyphsAsked = 64;
    constexpr int kCharactersLooked = 4096;
    // Each glyph of the face looked at once at most: 65,535 at most.
    int coloredAsked = 0;
    int coloredOutlined = 0;
    for (hb_codepoint_t glyph = 0, glyphs = hb_face_get_glyph_count(face);
         glyph < glyphs && coloredAsked < kGlyphsAsked; ++glyph) {
        if (!colored(face, glyph))
            continue;
        ++coloredAsked;
        coloredOutlined += outlined(glyph) ? 1 : 0;
    }
    if (coloredAsked > 0)
        return 2 * coloredOutlined > coloredAsked;

    const std::unique_ptr<hb_set_t, decltype(&hb_set_destroy)> characters(hb_set_create(), &hb_set_destroy);
    hb_face_collect_unicodes(face, characters.get());
    const std::unique_ptr<hb_set_t, decltype(&hb_set_destroy)> asked(hb_set_create(), &hb_set_destroy);
    int looked = 0;
    for (hb_codepoint_t character = HB_SET_VALUE_INVALID;
         looked < kCharactersLooked && hb_set_get_population(asked.get()) < kGlyphsAsked &&
         hb_set_next(characters.get(), &character);
         ++looked) {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font.get(), character, &glyph) || hb_set_has(asked.get(), glyph))
            continue;
        hb_set_add(asked.get(), glyph);
        if (outlined(glyph))
            return true;
    }
    return false;
}

} // namespace

FaceColors::Kind FaceColors::Read(const char* file, int face, std::optional<OpenTypeScripts::Tables>* tables,
                                  ColorSequences* sequences)
{
    const FontFaceFile opened(file, face);
    if (!opened.Face())
        return Kind::Monochrome;
    // The tables the face lists, read from its directory alone.
    std::array<hb_tag_t, 64> tags{};
    bool appleBitmaps = false;
    bool colorOtherwise = false;
    bool sizedBitmaps = false;
    bool bitmapData = false;
    for (unsigned int start = 0;;) {
        unsigned int count = tags.size();
        hb_face_get_table_tags(opened.Face(), start, &count, tags.data());
        for (const hb_tag_t tag : std::span(tags).first(count)) {
            appleBitmaps = appleBitmaps || tag == HB_TAG('s', 'b', 'i', 'x');
            sizedBitmaps = sizedBitmaps || tag == HB_TAG('C', 'B', 'L', 'C');
            bitmapData = bitmapData || tag == HB_TAG('C', 'B', 'D', 'T');
            colorOtherwise =
                colorOtherwise || tag == HB_TAG('C', 'O', 'L', 'R') || tag == HB_TAG('S', 'V', 'G', ' ');
        }
        if (count < tags.size())
            break;
        start += count;
    }
    if (appleBitmaps || (sizedBitmaps && bitmapData)) {
        if (sequences)
            *sequences = ColorSequences::Of(opened.Face());
        return Kind::Bitmaps;
    }
    if (colorOtherwise && !hasOutlines(opened.Face()))
        return Kind::Undrawn;
    if (tables)
        *tables = OpenTypeScripts::TablesOf(opened.Face());
    return Kind::Monochrome;
}

} // namespace krax::fonts
