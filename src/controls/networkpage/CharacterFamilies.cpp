#include "controls/networkpage/CharacterFamilies.h"

#include "platform/InstalledFonts.h"

#include <bit>

namespace krax::controls {

using platform::InstalledFonts;

CharacterFamilies::CharacterFamilies()
    : m_families(InstalledFonts::FamilyCount())
    , m_words((std::size_t(m_families) + 63) / 64)
{}

template <typename Has>
std::size_t CharacterFamilies::Added(Has has)
{
    const std::size_t at = m_bits.size();
    m_bits.resize(at + m_words, 0);
    for (int family = 0; family < m_families; ++family) {
        if (has(family))
            m_bits[at + std::size_t(family) / 64] |= std::uint64_t(1) << (family % 64);
    }
    m_asked += m_families;
    return at;
}

std::size_t CharacterFamilies::Of(char32_t character)
{
    if (const auto known = m_ofCharacter.find(character); known != m_ofCharacter.end())
        return known->second;
    const std::size_t at =
        Added([character](int family) { return InstalledFonts::FamilyHas(family, character); });
    m_ofCharacter.emplace(character, at);
    return at;
}

std::size_t CharacterFamilies::Taking(QChar::Script script)
{
    if (const auto known = m_takingScript.find(int(script)); known != m_takingScript.end())
        return known->second;
    const std::size_t at =
        Added([script](int family) { return InstalledFonts::FamilyTakes(family, script); });
    m_takingScript.emplace(int(script), at);
    return at;
}

int CharacterFamilies::FirstWithAll(std::span<const char32_t> characters, QChar::Script script)
{
    const std::size_t taking = Taking(script);
    m_found.assign(m_bits.begin() + std::ptrdiff_t(taking),
                   m_bits.begin() + std::ptrdiff_t(taking + m_words));
    for (const char32_t c : characters) {
        const std::size_t at = Of(c);
        for (std::size_t word = 0; word < m_words; ++word)
            m_found[word] &= m_bits[at + word];
    }
    for (std::size_t word = 0; word < m_words; ++word) {
        if (m_found[word] != 0)
            return int(word * 64) + std::countr_zero(m_found[word]);
    }
    return -1;
}

} // namespace krax::controls
