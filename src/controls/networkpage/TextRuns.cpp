#include "controls/networkpage/TextRuns.h"

#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "platform/InstalledFonts.h"

#include <QChar>

#include <utility>

namespace krax::controls {
namespace {

// The marks, embeddings, overrides and isolates of direction.
bool isDirectionControl(char32_t character)
{
    return character == 0x200E || character == 0x200F || character == 0x061C ||
           (character >= 0x202A && character <= 0x202E) || (character >= 0x2066 && character <= 0x2069);
}

} // namespace

bool TextRuns::Starts(char32_t character)
{
    bool starts = std::exchange(m_alone, false);
    if (character == '\t' || isDirectionControl(character)) {
        m_alone = true;
        return true;
    }
    // A mark is drawn with its base.
    if (PageTextCharacters::IsMark(character))
        return starts;

    const Font font = character < 0x80 || platform::InstalledFonts::DefaultHas(character) ? Font::Default
                      : FontlessText::NoFontHas(character)                                ? Font::None
                                                                                          : Font::Other;
    starts = starts || font != std::exchange(m_font, font);

    // Within right to left text, the last strong direction having been so.
    const bool rightToLeft =
        m_direction == Direction::RightToLeft || m_direction == Direction::NumberInRightToLeft;
    if (character < 0x80 && !PageTextCharacters::IsAsciiLetter(char(character))) {
        // Common to every script, and of no direction of its own but digits,
        // which only matter within right to left text.
        if (character >= '0' && character <= '9' && rightToLeft &&
            m_direction != Direction::NumberInRightToLeft) {
            m_direction = Direction::NumberInRightToLeft;
            return true;
        }
        return starts;
    }

    const QChar::Script script = QChar::script(character);
    if (script > QChar::Script_Common) {
        starts = starts || (m_script >= 0 && m_script != script);
        m_script = script;
    }

    Direction direction = Direction::None;
    switch (QChar::direction(character)) {
    case QChar::DirL:
        direction = Direction::LeftToRight;
        break;
    case QChar::DirR:
    case QChar::DirAL:
        direction = Direction::RightToLeft;
        break;
    case QChar::DirEN:
    case QChar::DirAN:
        if (rightToLeft)
            direction = Direction::NumberInRightToLeft;
        break;
    default:
        break;
    }
    if (direction != Direction::None) {
        starts = starts || (m_direction != Direction::None && m_direction != direction);
        m_direction = direction;
    }
    return starts;
}

} // namespace krax::controls
