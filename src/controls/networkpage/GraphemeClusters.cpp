#include "controls/networkpage/GraphemeClusters.h"

#include "controls/networkpage/GraphemeClusterTables.h"

#include <QChar>

#include <algorithm>
#include <iterator>

namespace krax::controls {

namespace {

using graphemetables::Break;

template <typename Row, std::size_t size>
const Row* rangeHolding(const Row (&rows)[size], char32_t c)
{
    // Most text lies below every range: no search for it.
    if (c < rows[0].first)
        return nullptr;
    const Row* row = std::upper_bound(std::begin(rows), std::end(rows), c,
                                      [](char32_t c, const Row& r) { return c < r.first; });
    if (row == std::begin(rows) || std::prev(row)->last < c)
        return nullptr;
    return std::prev(row);
}

// The parts of a Hangul syllable: a leading consonant, a vowel, a trailing
// consonant, and the syllables written whole, without and with a trailing
// consonant.
Break hangulPart(char32_t c)
{
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C))
        return Break::L;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
        return Break::V;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
        return Break::T;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Break::LV : Break::LVT;
    return Break::Other;
}

// The character's grapheme cluster break property: from its general category
// but where the table says otherwise.
Break breakOf(char32_t c)
{
    if (c == '\r')
        return Break::CR;
    if (c == '\n')
        return Break::LF;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return Break::Control;
    if (c < 0x300)
        return c == 0xAD ? Break::Control : Break::Other;
    if (c == 0x200D)
        return Break::ZWJ;
    if (c >= 0x1F1E6 && c <= 0x1F1FF)
        return Break::RegionalIndicator;
    if (const Break hangul = hangulPart(c); hangul != Break::Other)
        return hangul;
    if (const graphemetables::BreakRange* exception = rangeHolding(graphemetables::kExceptions, c))
        return exception->value;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return Break::Extend;
    case QChar::Mark_SpacingCombining:
        return Break::SpacingMark;
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return Break::Control;
    default:
        return Break::Other;
    }
}

bool isPictographic(char32_t c)
{
    return rangeHolding(graphemetables::kPictographic, c);
}

// Whether the two parts of a Hangul syllable go on as one: a leading
// consonant starts a syllable of its own after a vowel or a trailing
// consonant, as in Korean written in letters rather than syllables.
bool joinsHangul(Break previous, Break part)
{
    switch (previous) {
    case Break::L:
        return part == Break::L || part == Break::V || part == Break::LV || part == Break::LVT;
    case Break::V:
    case Break::LV:
        return part == Break::V || part == Break::T;
    case Break::T:
    case Break::LVT:
        return part == Break::T;
    default:
        return false;
    }
}

bool isControl(Break part)
{
    return part == Break::Control || part == Break::CR || part == Break::LF;
}

} // namespace

bool GraphemeClusters::Starts(char32_t character)
{
    const Break previous = Break(m_previous);
    const Break part = breakOf(character);
    const bool pictographic = isPictographic(character);
    const bool consonant = rangeHolding(graphemetables::kConjunctConsonants, character) != nullptr;
    const bool linker = rangeHolding(graphemetables::kConjunctLinkers, character) != nullptr;

    // The rules in Unicode's order: the first that applies decides.
    bool starts = true;
    if (!m_started)
        starts = true;
    else if (previous == Break::CR && part == Break::LF)
        starts = false;
    else if (isControl(previous) || isControl(part))
        starts = true;
    else if (joinsHangul(previous, part))
        starts = false;
    else if (part == Break::Extend || part == Break::ZWJ || part == Break::SpacingMark ||
             previous == Break::Prepend)
        starts = false;
    else if (consonant && m_conjunct == Conjunct::Linked)
        starts = false;
    else if (pictographic && m_emoji == Emoji::Joined)
        starts = false;
    else if (part == Break::RegionalIndicator && previous == Break::RegionalIndicator)
        starts = !m_oddIndicators;

    // What the cluster holds now, for the rules that look further back.
    if (pictographic)
        m_emoji = Emoji::Pictographic;
    else if (m_emoji == Emoji::Pictographic && part == Break::ZWJ)
        m_emoji = Emoji::Joined;
    else if (m_emoji != Emoji::Pictographic || part != Break::Extend)
        m_emoji = Emoji::None;

    // Marks between the consonants of a conjunct: the joiner, and those that
    // change the letter's shape (a nukta, an accent), not a vowel sign.
    const bool conjunctMark =
        part == Break::ZWJ || (part == Break::Extend && QChar::combiningClass(character) != 0);
    if (consonant)
        m_conjunct = Conjunct::Consonant;
    else if (linker && m_conjunct != Conjunct::None)
        m_conjunct = Conjunct::Linked;
    else if (!conjunctMark)
        m_conjunct = Conjunct::None;

    m_oddIndicators = part == Break::RegionalIndicator && (starts || !m_oddIndicators);
    m_previous = static_cast<unsigned char>(part);
    m_started = true;
    m_length = starts ? 1 : m_length + 1;
    return starts;
}

void GraphemeClusters::Reset()
{
    *this = GraphemeClusters();
}

} // namespace krax::controls
