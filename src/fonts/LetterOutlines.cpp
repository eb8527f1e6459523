#include "fonts/LetterOutlines.h"

#include "fonts/GlyphOutlines.h"
#include "fonts/ScriptTable.h"

#include <hb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace krax::fonts {
namespace {

constexpr int kSampled = LetterOutlines::kSampled;

// Letters a font may leave without outlines by design: Hangul's fillers,
// which draw nothing, and its conjoining jamo, which a font may draw only as
// parts of the syllables its layout tables compose of them.
bool outlinedByChoice(char32_t c)
{
    return c == 0x3164 || c == 0xFFA0 || (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xD7B0 && c <= 0xD7FF);
}

// For each script sampled (by its place in ScriptTable; none for another), kSampled of its letters, spread
// evenly over them in the order of their code points (all in the first two planes): found once for the run.
const std::vector<std::array<char32_t, kSampled>>& sampled()
{
    static const std::vector<std::array<char32_t, kSampled>> letters = [] {
        std::array<int, QChar::ScriptCount> placeOf{};
        for (int script = 0; script < QChar::ScriptCount; ++script)
            placeOf[std::size_t(script)] =
                ScriptTable::Needs(QChar::Script(script), ScriptTable::Need::SampledOutlines)
                    ? ScriptTable::IndexOf(QChar::Script(script))
                    : -1;
        std::vector<std::vector<char32_t>> all(ScriptTable::kCount);
        for (char32_t c = 0; c < 0x20000; ++c) {
            if (const int place = placeOf[std::size_t(QChar::script(c))];
                place >= 0 && QChar::isLetter(c) && !outlinedByChoice(c))
                all[std::size_t(place)].push_back(c);
        }
        std::vector<std::array<char32_t, kSampled>> spread(all.size());
        for (std::size_t script = 0; script < all.size(); ++script) {
            const std::vector<char32_t>& ofScript = all[script];
            for (std::size_t at = 0; at < std::size_t(kSampled) && !ofScript.empty(); ++at)
                spread[script][at] = ofScript[at * ofScript.size() / kSampled];
        }
        return spread;
    }();
    return letters;
}

} // namespace

std::uint64_t LetterOutlines::BlankIn(hb_face_t* face)
{
    GlyphOutlines outlines(face);
    if (!outlines.Readable())
        return 0;
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face), &hb_font_destroy);
    std::uint64_t blank = 0;
    const std::vector<std::array<char32_t, kSampled>>& letters = sampled();
    for (std::size_t script = 0; script < letters.size(); ++script) {
        for (const char32_t letter : letters[script]) {
            hb_codepoint_t glyph = 0;
            if (letter != 0 && hb_font_get_nominal_glyph(font.get(), letter, &glyph) &&
                !outlines.Outlined(glyph)) {
                blank |= std::uint64_t(1) << script;
                break;
            }
        }
    }
    return blank;
}

} // namespace krax::fonts
