#include "fonts/ColorSequences.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_map>

namespace krax::fonts {
namespace {

// The big-endian fields of a table, each read within its bounds: one past
// them reads as 0, which ends any count and names no glyph a font maps.
class Fields
{
public:
    explicit Fields(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {}
    std::uint32_t U16(std::size_t at) const
    {
        return at + 2 <= m_bytes.size() ? std::uint32_t(m_bytes[at]) << 8 | m_bytes[at + 1] : 0;
    }
    std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }

private:
    std::span<const std::uint8_t> m_bytes;
};

constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;
constexpr hb_tag_t kLigatureLookup = 4;
constexpr hb_tag_t kExtensionLookup = 7;
// The ways of spelling one sequence kept at most, where a glyph stands for
// several characters.
constexpr std::size_t kMostSpellings = 16;

// The first glyph of each ligature set of a subtable, by its place in the
// coverage table at `at`: only the first `sets` places.
std::vector<std::uint32_t> coveredGlyphs(const Fields& table, std::size_t at, std::size_t sets)
{
    std::vector<std::uint32_t> glyphs(sets, kNoGlyph);
    const std::uint32_t format = table.U16(at);
    const std::uint32_t count = table.U16(at + 2);
    for (std::uint32_t item = 0; item < count; ++item) {
        if (format == 1) {
            if (item < sets)
                glyphs[item] = table.U16(at + 4 + 2 * std::size_t(item));
        } else if (format == 2) {
            const std::size_t range = at + 4 + 6 * std::size_t(item);
            const std::uint32_t first = table.U16(range);
            const std::uint32_t last = table.U16(range + 2);
            for (std::uint32_t glyph = first, place = table.U16(range + 4); glyph <= last && place < sets;
                 ++glyph, ++place)
                glyphs[place] = glyph;
        }
    }
    return glyphs;
}

} // namespace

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
    // The features HarfBuzz applies to text of any script unless asked not
    // to: an emoji font combines its sequences under one of them.
    static constexpr hb_tag_t kFeatures[] = {
        HB_TAG('r', 'v', 'r', 'n'), HB_TAG('c', 'c', 'm', 'p'), HB_TAG('l', 'o', 'c', 'l'),
        HB_TAG('r', 'l', 'i', 'g'), HB_TAG('r', 'c', 'l', 't'), HB_TAG('c', 'a', 'l', 't'),
        HB_TAG('c', 'l', 'i', 'g'), HB_TAG('l', 'i', 'g', 'a'), HB_TAG_NONE};
    const std::unique_ptr<hb_set_t, decltype(&hb_set_destroy)> lookups(hb_set_create(), &hb_set_destroy);
    hb_ot_layout_collect_lookups(face, HB_OT_TAG_GSUB, nullptr, nullptr, kFeatures, lookups.get());
    if (hb_set_is_empty(lookups.get()))
        return sequences;
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_face_reference_table(face, HB_OT_TAG_GSUB), &hb_blob_destroy);
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    const Fields table({reinterpret_cast<const std::uint8_t*>(data), length});

    // The characters the face maps to each glyph.
    std::unordered_map<std::uint32_t, std::vector<char32_t>> charactersOf;
    {
        const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face),
                                                                          &hb_font_destroy);
        const std::unique_ptr<hb_set_t, decltype(&hb_set_destroy)> mapped(hb_set_create(), &hb_set_destroy);
        hb_face_collect_unicodes(face, mapped.get());
        for (hb_codepoint_t character = HB_SET_VALUE_INVALID; hb_set_next(mapped.get(), &character);) {
            hb_codepoint_t glyph = 0;
            if (hb_font_get_nominal_glyph(font.get(), character, &glyph))
                charactersOf[glyph].push_back(char32_t(character));
        }
    }
    // Each spelling of the ligature's glyphs in characters; none where a
    // glyph stands for no character (one another substitution makes).
    std::vector<std::uint64_t> spellings;
    std::vector<std::uint64_t> longer;
    const auto addLigature = [&](std::uint32_t first, std::size_t at) {
        const std::uint32_t components = table.U16(at + 2);
        spellings.assign(1, kNone);
        for (std::uint32_t component = 0; component < components && !spellings.empty(); ++component) {
            const std::uint32_t glyph =
                component == 0 ? first : table.U16(at + 4 + 2 * std::size_t(component - 1));
            const auto characters = charactersOf.find(glyph);
            longer.clear();
            if (characters != charactersOf.end()) {
                for (const std::uint64_t key : spellings) {
                    for (const char32_t character : characters->second) {
                        if (longer.size() < kMostSpellings)
                            longer.push_back(Extend(key, character));
                    }
                }
            }
            spellings.swap(longer);
        }
        if (components >= 2)
            sequences.m_keys.insert(sequences.m_keys.end(), spellings.begin(), spellings.end());
    };

    const std::size_t lookupList = table.U16(8);
    const std::uint32_t lookupCount = table.U16(lookupList);
    for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &index);) {
        if (index >= lookupCount)
            break;
        const std::size_t lookup = lookupList + table.U16(lookupList + 2 + 2 * std::size_t(index));
        const std::uint32_t type = table.U16(lookup);
        const std::uint32_t subtables = table.U16(lookup + 4);
        for (std::uint32_t each = 0; each < subtables; ++each) {
            std::size_t subtable = lookup + table.U16(lookup + 6 + 2 * std::size_t(each));
            std::uint32_t subtableType = type;
            if (type == kExtensionLookup && table.U16(subtable) == 1) {
                subtableType = table.U16(subtable + 2);
                subtable += table.U32(subtable + 4);
            }
            if (subtableType != kLigatureLookup || table.U16(subtable) != 1)
                continue;
            const std::uint32_t sets = table.U16(subtable + 4);
            const std::vector<std::uint32_t> firsts =
                coveredGlyphs(table, subtable + table.U16(subtable + 2), sets);
            for (std::uint32_t set = 0; set < sets; ++set) {
                if (firsts[set] == kNoGlyph)
                    continue;
                const std::size_t ligatures = subtable + table.U16(subtable + 6 + 2 * std::size_t(set));
                const std::uint32_t count = table.U16(ligatures);
                for (std::uint32_t ligature = 0; ligature < count; ++ligature)
                    addLigature(firsts[set],
                                ligatures + table.U16(ligatures + 2 + 2 * std::size_t(ligature)));
            }
        }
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
