#pragma once

#include "fonts/InstalledFonts.h"

#include <QChar>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

namespace krax::controls {

// Which installed families (InstalledFonts) have a glyph for each character
// joined to a cluster's base (a mark, a sign of a conjunct or emoji) met, and which
// the text engine takes for each script, in each style: each asked of every
// family once, the first time it is needed, and kept as a set of families. The family of
// a cluster that no one family draws whole is then found by intersecting
// the sets of its joined characters, and asking the families left, from the
// first that has the base, about the base: not by asking every family about
// every character of each cluster.
class CharacterFamilies
{
public:
    CharacterFamilies();

    // Which families are asked first, and which at all: those of `first`
    // (indexes in InstalledFonts' order) in their order before the rest;
    // with `withTables`, only those that have layout tables for the script
    // in the style (InstalledFonts::FamilyCarries).
    struct Preferred
    {
        std::span<const int> first;
        bool withTables;
    };
    // The first family that has every one of the characters and that the
    // engine takes for the script, in the style, of those `accepts` holds
    // for (asked of them in order, until it holds); -1 when none.
    int FirstWithAll(std::span<const char32_t> characters, QChar::Script script,
                     fonts::InstalledFonts::Style style, const std::function<bool(int)>& accepts = {},
                     Preferred preferred = {});
    // How many times a family was asked about a character or a script so
    // far: what finding the families cost.
    qsizetype Asked() const { return m_asked; }

private:
    // The set's place in m_bits.
    std::size_t Of(char32_t character, fonts::InstalledFonts::Style style);
    std::size_t Taking(QChar::Script script, fonts::InstalledFonts::Style style, bool withTables);
    // The first family in the set from the index `from` on; -1 when none.
    int firstIn(const std::vector<std::uint64_t>& set, int from) const;
    bool isIn(const std::vector<std::uint64_t>& set, int family) const
    {
        return family >= 0 && family < m_families && (set[std::size_t(family) / 64] >> (family % 64) & 1);
    }
    // A set of the families for which `has` holds, added to m_bits.
    template <typename Has>
    std::size_t Added(Has has);

    int m_families;
    std::size_t m_words;
    std::unordered_map<char32_t, std::size_t> m_ofCharacter; // by character and style
    std::unordered_map<int, std::size_t> m_takingScript;     // by script, style and tables
    std::vector<std::uint64_t> m_bits;                       // the sets, m_words each
    std::vector<std::uint64_t> m_found;                      // the intersection under way
    qsizetype m_asked = 0;
};

} // namespace krax::controls
