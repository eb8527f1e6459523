#pragma once

#include "HarfBuzzFaces.h"

#include <hb.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace krax::test {

// A character map (format 12, or 13 where each run of characters takes one
// glyph) of runs of characters, from the first glyph given on.
struct CharacterRun
{
    char32_t first;
    char32_t last;
    std::uint32_t glyph;
};
inline std::string characterMap(const std::vector<CharacterRun>& runs, bool oneGlyphEach = false)
{
    TableBytes map;
    map.U16s({0, 1, 3, 10}).U32(12);
    map.U16s({oneGlyphEach ? 13u : 12u, 0})
        .U32(16 + 12 * std::uint32_t(runs.size()))
        .U32(0)
        .U32(std::uint32_t(runs.size()));
    for (const CharacterRun& run : runs)
        map.U32(run.first).U32(run.last).U32(run.glyph);
    return map.Str();
}

// The table of the number of glyphs, that alone.
inline std::string glyphCount(std::uint32_t glyphs)
{
    return TableBytes().U32(0x00005000).U16(glyphs).Str();
}

// A coverage table (format 1) of the glyphs, in the order given.
inline std::string coverageOf(std::initializer_list<std::uint32_t> glyphs)
{
    TableBytes coverage;
    coverage.U16s({1, std::uint32_t(glyphs.size())});
    for (const std::uint32_t glyph : glyphs)
        coverage.U16(glyph);
    return coverage.Str();
}

// A lookup of the type, of the one subtable.
inline std::string lookupOf(std::uint32_t type, const std::string& subtable)
{
    return TableBytes().U16s({type, 0, 1, 8}).Bytes(subtable).Str();
}

// A layout table (GSUB) of the lookups, the first `applied` of them applied
// through one feature of every script (ccmp, which HarfBuzz applies to every
// text), the others only as other lookups ask.
inline std::string substitutions(const std::vector<std::string>& lookups, std::uint32_t applied)
{
    TableBytes table;
    table.U16s({1, 0, 0, 0, 0});
    // Scripts: the default script, its default language of feature 0.
    table.Place16(4,
                  TableBytes().U16(1).U32(HB_TAG('D', 'F', 'L', 'T')).U16s({8, 4, 0, 0, 0xFFFF, 1, 0}).Str());
    TableBytes feature;
    feature.U16(1).U32(HB_TAG('c', 'c', 'm', 'p')).U16s({8, 0, applied});
    for (std::uint32_t lookup = 0; lookup < applied; ++lookup)
        feature.U16(lookup);
    table.Place16(6, feature.Str());
    TableBytes list;
    list.U16(std::uint32_t(lookups.size()));
    std::uint32_t at = 2 + 2 * std::uint32_t(lookups.size());
    for (const std::string& lookup : lookups) {
        list.U16(at);
        at += std::uint32_t(lookup.size());
    }
    for (const std::string& lookup : lookups)
        list.Bytes(lookup);
    table.Place16(8, list.Str());
    return table.Str();
}

} // namespace krax::test
