#include "fonts/ColorSequences.h"

#include "fonts/EmojiSequenceTable.h"

#include <hb.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>

namespace krax::fonts {

std::uint64_t ColorSequences::Extend(std::uint64_t key, char32_t character)
{
    const bool passedOver =
        character == 0x200C || character == 0x200D || (character >= 0xFE00 && character <= 0xFE0F) ||
        (character >= 0xE0000 && character <= 0xE007F) || (character >= 0xE0100 && character <= 0xE01EF);
    // FNV-1a's multiplier, a character at a time.
    return passedOver ? key : (key ^ character) * 0x100000001b3ULL;
}

ColorSequences ColorSequences::Of(hb_face_t* face)
{
    ColorSequences sequences;
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face), &hb_font_destroy);
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                            &hb_buffer_destroy);
    const std::span<const char32_t> table(emojisequences::kCharacters);
    for (auto start = table.begin(); start != table.end();) {
        const auto end = std::find(start, table.end(), U'\0');
        const std::span<const char32_t> sequence(start, end);
        start = end == table.end() ? end : std::next(end);
        hb_codepoint_t first = 0;
        if (sequence.empty() || !hb_font_get_nominal_glyph(font.get(), sequence.front(), &first))
            continue;
        ++sequences.m_shaped;
        // As the text engine shapes emoji: of no script of their own, left
        // to right, by the font's default language. Joiners and selectors
        // the font leaves in place take no glyph.
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
        hb_buffer_set_script(buffer.get(), HB_SCRIPT_COMMON);
        hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
        hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const std::uint32_t*>(sequence.data()),
                            int(sequence.size()), 0, -1);
        hb_shape(font.get(), buffer.get(), nullptr, 0);
        unsigned int glyphs = 0;
        const hb_glyph_info_t* const drawn = hb_buffer_get_glyph_infos(buffer.get(), &glyphs);
        // One glyph that stands for the sequence: not the one of a character
        // the font lacks, nor the first character's own, where the others
        // take none (tags the font does not combine).
        if (glyphs != 1 || drawn[0].codepoint == 0 || drawn[0].codepoint == first)
            continue;
        std::uint64_t key = kNone;
        for (const char32_t character : sequence)
            key = Extend(key, character);
        sequences.m_keys.push_back(key);
    }
    std::sort(sequences.m_keys.begin(), sequences.m_keys.end());
    sequences.m_keys.erase(std::unique(sequences.m_keys.begin(), sequences.m_keys.end()),
                           sequences.m_keys.end());
    sequences.m_keys.shrink_to_fit();
    return sequences;
}

bool ColorSequences::Combines(std::uint64_t key) const
{
    return std::binary_search(m_keys.begin(), m_keys.end(), key);
}

} // namespace krax::fonts
