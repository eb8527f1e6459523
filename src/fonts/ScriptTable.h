#pragma once

#include <QChar>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace krax::fonts {

// The scripts whose text asks more of a font than the glyphs of its
// characters, each with what it asks: the language whose order of families
// it is drawn from, whether its letters take their shapes from layout
// tables (and whether the text engine takes only a font whose GSUB lists
// it), whether its letters are sampled for outlines, whether each letter is
// drawn from a family of its own. Every set of scripts the fonts are read
// for (a bit for each, by its place here) has this one index.
class ScriptTable
{
public:
    // What a script asks of the fonts its text is drawn from.
    enum class Need : std::uint8_t
    {
        // Its letters take their shapes from a font's layout tables: joined
        // (Arabic, Syriac, N'Ko, Mongolian), stacked or reordered in
        // clusters (the scripts of India and of South-East Asia, Tibetan),
        // or with marks placed on each letter (Thaana, Ethiopic's syllables
        // drawn by the fonts made for them). A font that has their code
        // points but no GSUB or GPOS table for the script draws each letter
        // alone, in the form and place it has apart: dotted circles, marks
        // where they fall, no stacking.
        LayoutTables = 1 << 0,
        // Qt 6's text engine shapes it only through a font's OpenType
        // tables: it takes a font for its text only where the font's GSUB
        // table lists the script under a tag HarfBuzz gives it (or where
        // the font has Apple's 'mort' or 'morx' table), and looks through
        // the other fonts that claim the script for the rest.
        TakenByGsub = 1 << 1,
        // Its letters are read for their outlines: a large font made a block
        // at a time may map a whole block and leave part of it blank.
        SampledOutlines = 1 << 2,
        // Each of its letters is drawn from the first family that has it,
        // not shaped with its neighbours as a word: one rare ideograph
        // alone takes another family while the paragraph keeps its own.
        ByLetter = 1 << 3,
        // It is written among the ideographs, and takes the order of the
        // language the text's ideographs are in, not one of its own.
        AmongIdeographs = 1 << 4,
    };

    // A Unicode block of a script's characters, [first, last].
    struct Block
    {
        char32_t first;
        char32_t last;
    };

    struct Script
    {
        QChar::Script script;
        // HarfBuzz's name of it (an hb_script_t).
        std::uint32_t harfBuzz;
        // The language whose order of families its text is drawn from, as
        // the font configuration names it; none for a script of many
        // languages, whose letters any family made for one of them draws
        // alike, and for one among the ideographs.
        const char* language;
        std::uint8_t needs;
        // The blocks the text engine looks its characters up in, for one it
        // takes by GSUB alone.
        std::array<Block, 2> blocks;
        std::size_t blockCount;

        bool Needs(Need need) const { return (needs & std::uint8_t(need)) != 0; }
        std::span<const Block> Blocks() const { return {blocks.data(), blockCount}; }
    };

    static constexpr int kCount = 40;

    // The script's place in the table, or -1 for one whose letters any font
    // with the glyphs draws in the order for English (Latin, Cyrillic).
    static int IndexOf(QChar::Script script);
    static const Script& At(int index);
    // Whether the script asks that of its fonts: never for one not in the
    // table.
    static bool Needs(QChar::Script script, Need need);
    // The scripts that ask it, a bit for each by its place.
    static std::uint64_t AllThat(Need need);
    // The tags a font's layout tables list the script (by its place) under,
    // as HarfBuzz gives them, the one it prefers first.
    static std::vector<std::uint32_t> TagsOf(int index);
};

} // namespace krax::fonts
