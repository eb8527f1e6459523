#include "controls/networkpage/GraphemeClusters.h"

#include "controls/networkpage/GraphemeClusterTables.h"

namespace krax::controls {

namespace {

using graphemetables::Break;
using graphemetables::Conjunct;
// A character's properties, all from Unicode's data, in three lookups of a
// table of some tens of kilobytes.
using graphemetables::propertiesOf;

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

constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr char32_t kKeycap = 0x20E3;

} // namespace

bool GraphemeClusters::Starts(char32_t character)
{
    const Break previous = Break(m_previous);
    const unsigned properties = propertiesOf(character);
    const Break part = Break(properties & graphemetables::kBreakMask);
    const bool pictographic = properties & graphemetables::kPictographicBit;
    const Conjunct conjunct =
        Conjunct(properties >> graphemetables::kConjunctShift & graphemetables::kConjunctMask);
    const bool consonant = conjunct == Conjunct::Consonant;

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
    else if (consonant && m_conjunct == ConjunctSoFar::Linked)
        starts = false;
    else if (pictographic && m_emoji == Emoji::Joined)
        starts = false;
    else if (part == Break::RegionalIndicator && previous == Break::RegionalIndicator)
        starts = !m_oddIndicators;

    // Shown as emoji: by its first character's default, then as the
    // characters after it ask. A skin tone is presented as emoji by default
    // too, and so is a pictograph joined to the one before it. The selector
    // asks it only of a cluster led by a character that has an emoji form: a
    // pictograph, or a keycap's base (a digit, # or *).
    const bool joinedPictograph = !starts && pictographic && m_emoji == Emoji::Joined;
    if (starts) {
        m_shownAsEmoji = properties & graphemetables::kEmojiPresentationBit;
        m_emojiBase =
            pictographic || character == '#' || character == '*' || (character >= '0' && character <= '9');
    } else if (character == kTextSelector) {
        m_shownAsEmoji = false;
    } else if ((character == kEmojiSelector && m_emojiBase) || character == kKeycap || joinedPictograph ||
               (properties & graphemetables::kEmojiPresentationBit)) {
        m_shownAsEmoji = true;
    }

    // What the cluster holds now, for the rules that look further back.
    if (pictographic)
        m_emoji = Emoji::Pictographic;
    else if (m_emoji == Emoji::Pictographic && part == Break::ZWJ)
        m_emoji = Emoji::Joined;
    else if (m_emoji != Emoji::Pictographic || part != Break::Extend)
        m_emoji = Emoji::None;

    // Between the consonants of a conjunct: a linker, and the marks that may
    // stand beside it (the joiner, and those that change the letter's shape,
    // a nukta, an accent; not a vowel sign).
    if (consonant)
        m_conjunct = ConjunctSoFar::Consonant;
    else if (conjunct == Conjunct::Linker && m_conjunct != ConjunctSoFar::None)
        m_conjunct = ConjunctSoFar::Linked;
    else if (conjunct != Conjunct::Extend && conjunct != Conjunct::Linker)
        m_conjunct = ConjunctSoFar::None;

    m_oddIndicators = part == Break::RegionalIndicator && (starts || !m_oddIndicators);
    m_jamoJoined = !starts && (part == Break::L || part == Break::V || part == Break::T);
    m_previous = static_cast<unsigned char>(part);
    m_started = true;
    m_length = starts ? 1 : m_length + 1;
    return starts;
}

bool GraphemeClusters::MayShowAsEmoji(char32_t character)
{
    return character == kEmojiSelector || character == kKeycap || character == 0x200D ||
           (propertiesOf(character) & graphemetables::kEmojiPresentationBit);
}

void GraphemeClusters::Reset()
{
    *this = GraphemeClusters();
}

} // namespace krax::controls
