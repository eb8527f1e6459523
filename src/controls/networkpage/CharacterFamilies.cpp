/*
 * Finds a font family able to draw a whole cluster, using sets that hold one bit per installed
 * family. Of and Taking build a set at first use and remember its offset in the shared m_bits;
 * FirstWithAll copies the script's set, narrows it by the joined characters and asks the families
 * left about the base. Sets are kept for the object's life and the family count is read once, so
 * the installed families must not change meanwhile.
 */
#include "controls/networkpage/CharacterFamilies.h"

#include "fonts/InstalledFonts.h"

#include <bit>

namespace krax::controls {

using fonts::InstalledFonts;

// Rounded up to whole words: 130 families take 3. m_words is computed from m_families, which must
// therefore stay declared before it.
CharacterFamilies::CharacterFamilies()
    : m_families(InstalledFonts::FamilyCount())
    , m_words((std::size_t(m_families) + 63) / 64)
{}

template <typename Has>
std::size_t CharacterFamilies::Added(Has has)
{
    // The set is known by its offset, not by a pointer, because a later resize may move the
    // storage. Family 70 is bit 6 of the set's word 1.
    const std::size_t at = m_bits.size();
    m_bits.resize(at + m_words, 0);
    for (int family = 0; family < m_families; ++family) {
        if (has(family))
            m_bits[at + std::size_t(family) / 64] |= std::uint64_t(1) << (family % 64);
    }
    m_asked += m_families;
    return at;
}

std::size_t CharacterFamilies::Of(char32_t character, InstalledFonts::Style style)
{
    const char32_t key = character * InstalledFonts::Style::kCount + char32_t(style.Index());
    if (const auto known = m_ofCharacter.find(key); known != m_ofCharacter.end())
        return known->second;
    const std::size_t at =
        Added([character, style](int family) { return InstalledFonts::FamilyHas(family, character, style); });
    m_ofCharacter.emplace(key, at);
    return at;
}

std::size_t CharacterFamilies::Taking(QChar::Script script, InstalledFonts::Style style, bool withTables)
{
    // The lowest bit tells the two kinds of set apart, so a script and style can have one set with
    // the tables asked for and one without.
    const int key = (int(script) * InstalledFonts::Style::kCount + style.Index()) * 2 + (withTables ? 1 : 0);
    if (const auto known = m_takingScript.find(key); known != m_takingScript.end())
        return known->second;
    const std::size_t at = Added([script, style, withTables](int family) {
        return InstalledFonts::FamilyTakes(family, script, style) &&
               (!withTables || InstalledFonts::FamilyCarries(family, script, style));
    });
    m_takingScript.emplace(key, at);
    return at;
}

int CharacterFamilies::FirstWithAll(std::span<const char32_t> characters, QChar::Script script,
                                    InstalledFonts::Style style, const std::function<bool(int)>& accepts,
                                    Preferred preferred)
{
    const std::size_t taking = Taking(script, style, preferred.withTables);
    // A copy, because the intersection below overwrites it and the kept set must stay whole for
    // later calls.
    m_found.assign(m_bits.begin() + std::ptrdiff_t(taking),
                   m_bits.begin() + std::ptrdiff_t(taking + m_words));
    // With no characters to draw, the script's set and `accepts` alone decide.
    if (characters.empty()) {
        for (const int family : preferred.first) {
            if (isIn(m_found, family) && (!accepts || accepts(family)))
                return family;
        }
        int family = firstIn(m_found, 0);
        while (family >= 0 && accepts && !accepts(family))
            family = firstIn(m_found, family + 1);
        return family;
    }
    // The characters joined to the base (marks, signs) are of
    // few kinds: their sets are kept. The base, of as many kinds as a
    // script has letters, is asked only of the families left, from the
    // first that has it.
    for (const char32_t c : characters.subspan(1)) {
        // Of may grow m_bits, so the set is read through its offset only after the call.
        const std::size_t at = Of(c, style);
        for (std::size_t word = 0; word < m_words; ++word)
            m_found[word] &= m_bits[at + word];
    }
    for (const int family : preferred.first) {
        // Skips indexes out of range as well as families already ruled out, before the costlier
        // question about the base.
        if (!isIn(m_found, family))
            continue;
        ++m_asked;
        if (InstalledFonts::FamilyHas(family, characters.front(), style) && (!accepts || accepts(family)))
            return family;
    }
    const int first = InstalledFonts::FirstWith(characters.front());
    for (int family = first < 0 ? m_families : firstIn(m_found, first); family >= 0;
         family = firstIn(m_found, family + 1)) {
        ++m_asked;
        if (InstalledFonts::FamilyHas(family, characters.front(), style) && (!accepts || accepts(family)))
            return family;
    }
    return -1;
}

int CharacterFamilies::firstIn(const std::vector<std::uint64_t>& set, int from) const
{
    for (std::size_t word = std::size_t(from) / 64; from < m_families && word < m_words; ++word) {
        std::uint64_t bits = set[word];
        // Clears the bits before `from` in its first word only: from 70, bits 0 to 5 of word 1 are
        // dropped. Added sets no bit at or past m_families, so a bit found is a valid index.
        if (word == std::size_t(from) / 64)
            bits &= ~std::uint64_t(0) << (from % 64);
        if (bits != 0)
            return int(word * 64) + std::countr_zero(bits);
    }
    return -1;
}

} // namespace krax::controls
