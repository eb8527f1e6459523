#include "controls/networkpage/PageTextCharacters.h"

#include <QChar>

namespace krax::controls {

namespace {

// The parts of a Hangul syllable: a leading consonant, a vowel, a trailing
// consonant, and the syllables written whole, without and with a trailing
// consonant.
enum class Hangul
{
    None,
    Leading,
    Vowel,
    Trailing,
    LeadingVowel,
    LeadingVowelTrailing,
};

Hangul hangulPart(char32_t c)
{
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C))
        return Hangul::Leading;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
        return Hangul::Vowel;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
        return Hangul::Trailing;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Hangul::LeadingVowel : Hangul::LeadingVowelTrailing;
    return Hangul::None;
}

// Whether the character goes on with the syllable the one before it is part
// of: a leading consonant starts a syllable of its own after a vowel or a
// trailing consonant, as in Korean written in letters rather than syllables.
bool joinsHangulSyllable(char32_t character, char32_t previous)
{
    const Hangul part = hangulPart(character);
    switch (hangulPart(previous)) {
    case Hangul::Leading:
        return part != Hangul::None && part != Hangul::Trailing;
    case Hangul::Vowel:
    case Hangul::LeadingVowel:
        return part == Hangul::Vowel || part == Hangul::Trailing;
    case Hangul::Trailing:
    case Hangul::LeadingVowelTrailing:
        return part == Hangul::Trailing;
    case Hangul::None:
        return false;
    }
    return false;
}

} // namespace

char32_t PageTextCharacters::Next(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char first = byte(at++);
    if (first < 0x80)
        return first;
    int following = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    if (following == 0)
        return 0xFFFD;
    char32_t character = first & (0x3F >> following);
    while (following-- > 0) {
        if (at >= text.size() || (byte(at) & 0xC0) != 0x80)
            return 0xFFFD;
        character = (character << 6) | (byte(at++) & 0x3F);
    }
    return character;
}

void PageTextCharacters::Append(QByteArray& out, char32_t character)
{
    if (character < 0x80) {
        out += char(character);
    } else if (character < 0x800) {
        out += char(0xC0 | (character >> 6));
        out += char(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        out += char(0xE0 | (character >> 12));
        out += char(0x80 | ((character >> 6) & 0x3F));
        out += char(0x80 | (character & 0x3F));
    } else {
        out += char(0xF0 | (character >> 18));
        out += char(0x80 | ((character >> 12) & 0x3F));
        out += char(0x80 | ((character >> 6) & 0x3F));
        out += char(0x80 | (character & 0x3F));
    }
}

bool PageTextCharacters::JoinsPrevious(char32_t character, char32_t previous)
{
    // A joiner joins what follows it too, and so does a sign that stands
    // before a number (Arabic, Syriac, Kaithi): it prepends itself to it.
    const bool prepends = (previous >= 0x0600 && previous <= 0x0605) || previous == 0x06DD ||
                          previous == 0x070F || previous == 0x08E2 || previous == 0x110BD ||
                          previous == 0x110CD;
    if ((previous == 0x200D || prepends) && !QChar::isSpace(character))
        return true;
    return IsMark(character) || QChar::combiningClass(character) != 0 || character == 0x200C ||
           character == 0x200D || (character >= 0xE0020 && character <= 0xE007F) ||
           (character >= 0x1F3FB && character <= 0x1F3FF) || joinsHangulSyllable(character, previous) ||
           (character >= 0xFF9E && character <= 0xFF9F);
}

bool PageTextCharacters::BreaksAfter(char32_t character)
{
    if (character < 0x2E80)
        return false;
    switch (QChar::script(character)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return character >= 0x3000 && character <= 0x303F;
    }
}

bool PageTextCharacters::IsMark(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

} // namespace krax::controls
