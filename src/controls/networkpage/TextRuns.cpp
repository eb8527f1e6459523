#include "controls/networkpage/TextRuns.h"

#include "controls/networkpage/PageTextCharacters.h"

#include <QChar>

#include <utility>

namespace krax::controls {

bool TextRuns::Starts(char32_t character)
{
    const bool starts = StartsInCluster(character);
    const ClusterFonts::PieceFeed& pieces = m_fonts.Pieces();
    // Of the piece redrawn, before the facts of one that starts here.
    m_redrawnRun =
        pieces.redrawn.piece >= 0 ? RunOfPiece(pieces.redrawn.before, pieces.redrawn.to) : PieceRun();
    if (pieces.started)
        m_controlBeforePiece = m_controlBefore;
    // The piece's first cluster decides whether a run starts at it whatever
    // its font.
    if (pieces.piece >= 0 && pieces.clusters == 0)
        m_pieceStartsOtherwise = m_runInCluster && !m_startedByFont;
    return starts;
}

TextRuns::PieceRun TextRuns::RunOfPiece(const ClusterFonts::Font& before,
                                        const ClusterFonts::Font& font) const
{
    const bool otherFont = !font.DrawnAlike(before);
    return {m_pieceStartsOtherwise || otherFont, otherFont && m_controlBeforePiece == 0,
            font.source != ClusterFonts::Source::Default};
}

bool TextRuns::StartsInCluster(char32_t character)
{
    const bool alone = std::exchange(m_alone, false);
    m_clusterStarted = m_fonts.Take(character);
    m_withdrawn = false;
    m_directionChanged = false;
    m_scriptLent = false;
    if (m_clusterStarted) {
        m_runInCluster = false;
        m_startedByFont = false;
        m_controlBefore =
            std::exchange(m_control, ClusterFonts::IsDirectionControl(character) ? character : 0);
    }
    // Each cluster's font against the whole one before it.
    const bool otherFont = !m_fonts.Current().DrawnAlike(m_fonts.Previous());
    m_fontChanged = otherFont && m_control == 0 && m_controlBefore == 0;
    // A run starts in the cluster; one that starts for another reason than
    // the font alone is no font's to withdraw.
    const auto start = [this](bool byFont) {
        m_runInCluster = true;
        m_startedByFont = byFont;
        return true;
    };
    // An isolate starts, or ends, a level of embedding of its own: the
    // control and the text after it are each reordered apart on every line,
    // as at a change of direction.
    const auto isolate = [](char32_t control) { return control >= 0x2066 && control <= 0x2069; };
    if (character == '\t' || ClusterFonts::IsDirectionControl(character)) {
        m_alone = true;
        // A mark is a strong character of its direction. One of the other
        // direction than the last strong character before it (past an
        // Arabic number, the one before the number) is laid out a level
        // apart (its run is charged for the way back to the letters after
        // it as well), and digits before the next letter take the mark's
        // direction. The first in a block sets the block's direction.
        const Direction mark = character == 0x200E                          ? Direction::LeftToRight
                               : character == 0x200F || character == 0x061C ? Direction::RightToLeft
                                                                            : Direction::None;
        const Direction last = m_afterArabicNumber ? m_beforeArabicNumber : m_direction;
        const Direction before = last == Direction::NumberInRightToLeft ? Direction::RightToLeft : last;
        m_directionChanged =
            isolate(character) || (mark != Direction::None && before != Direction::None && mark != before);
        if (mark != Direction::None && before == Direction::None)
            m_direction = mark;
        else if (mark != Direction::None)
            m_markBefore = mark;
        // A control of a script of its own (the Arabic letter mark) is
        // itemised in it, and lends it to what follows it that is common to
        // scripts: a letter of another script after that starts a run again.
        if (const QChar::Script script = QChar::script(character); script > QChar::Script_Common)
            m_script = script;
        return start(false);
    }
    if (StartsByScript(character) || alone) {
        // A control is a cluster of its own: what follows it starts one.
        m_directionChanged = m_directionChanged || (m_clusterStarted && isolate(m_controlBefore));
        m_scriptLent = alone && m_clusterStarted && QChar::script(m_controlBefore) > QChar::Script_Common &&
                       QChar::script(character) <= QChar::Script_Common;
        return start(false);
    }
    if (otherFont && !m_runInCluster)
        return start(true);
    if (!otherFont && m_startedByFont) {
        m_withdrawn = true;
        m_runInCluster = false;
        m_startedByFont = false;
    }
    return false;
}

bool TextRuns::StartsByScript(char32_t character)
{
    // A mark is drawn with its base.
    if (PageTextCharacters::IsMark(character))
        return false;
    // An Arabic number is laid out a level above the text around it in
    // either direction, and what stands between two of them at the level of
    // right to left text: a run starts at each, and at what follows it.
    const bool arabicNumber = character >= 0x80 && QChar::direction(character) == QChar::DirAN;
    const bool afterArabicNumber = std::exchange(m_afterArabicNumber, arabicNumber);
    // Past the number, the text goes on in the direction it had before it.
    if (arabicNumber && !afterArabicNumber)
        m_beforeArabicNumber = m_direction;
    else if (afterArabicNumber && !arabicNumber)
        m_direction = m_beforeArabicNumber;
    const bool taken = std::exchange(m_taken, true);
    const bool byDirection = StartsByDirection(character);
    m_directionChanged = m_directionChanged || (arabicNumber != afterArabicNumber && taken);
    return byDirection || m_directionChanged;
}

bool TextRuns::StartsByDirection(char32_t character)
{
    const bool rightToLeft = InRightToLeft() || m_markBefore == Direction::RightToLeft;
    if (character < 0x80 && !PageTextCharacters::IsAsciiLetter(char(character))) {
        // Common to every script, and of no direction of its own but digits,
        // which only matter within right to left text.
        if (character >= '0' && character <= '9' && rightToLeft &&
            m_direction != Direction::NumberInRightToLeft) {
            m_direction = Direction::NumberInRightToLeft;
            m_directionChanged = true;
            return true;
        }
        return false;
    }

    bool starts = false;
    const QChar::Script script = QChar::script(character);
    if (script > QChar::Script_Common) {
        starts = m_script >= 0 && m_script != script;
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
        if (rightToLeft)
            direction = Direction::NumberInRightToLeft;
        break;
    case QChar::DirAN:
        direction = Direction::NumberInRightToLeft;
        break;
    default:
        break;
    }
    if (direction != Direction::None) {
        if (direction != Direction::NumberInRightToLeft)
            m_markBefore = Direction::None;
        m_directionChanged = m_direction != Direction::None && m_direction != direction;
        starts = starts || m_directionChanged;
        m_direction = direction;
    }
    return starts;
}

} // namespace krax::controls
