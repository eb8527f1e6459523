/*
 * Turns UTF-8 into code points and back, and sorts code points into classes for counting and line
 * breaking. No state is kept between calls: the caller owns the read position and the output
 * buffer.
 */
#include "controls/networkpage/PageTextCharacters.h"

#include <QChar>

namespace krax::controls {

// `at` must be below the text's size. Each call moves it by at least one byte, even on malformed
// input, so a loop over the text ends.
char32_t PageTextCharacters::Next(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char first = byte(at++);
    if (first < 0x80)
        return first;
    int following = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    if (following == 0)
        return 0xFFFD;
    // The mask keeps the lead byte's payload: for E3 81 82 it is 0x0F, giving 3, then 0xC1, then
    // 0x3042.
    char32_t character = first & (0x3F >> following);
    while (following-- > 0) {
        // The byte that breaks the sequence is left unread: E3 41 gives 0xFFFD, then the letter A.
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

qsizetype PageTextCharacters::ShownIn(QStringView text)
{
    qsizetype shown = 0;
    EachCodePoint(text, [&shown](char32_t c) { shown += IsShown(c) ? 1 : 0; });
    return shown;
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
        // Punctuation such as U+3002 has the common script, so it is told by its range. Hangul
        // ends here too, and gives false.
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
