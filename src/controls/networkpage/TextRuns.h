#pragma once

namespace krax::controls {

// Where Qt's text layout starts a new run of a block's text, one character
// at a time: each run is itemised, shaped and, in a word that wraps, walked
// again for every line, so the layout's time grows with them far faster
// than with the characters.
//
// A run starts at a change of script (characters common to scripts, and
// marks, take the script around them, as the layout gives it them), of
// direction (left to right, right to left, and a number within right to
// left text), and of the font that draws the text: the default font, another
// that has what it lacks, or none (text no installed font has is drawn from
// a font of its own, FontlessText); and at a tab and at a direction control,
// each a run of its own.
class TextRuns
{
public:
    // Whether the character starts a new run.
    bool Starts(char32_t character);
    // A block starts or ends: what follows starts afresh.
    void BlockEnded() { *this = TextRuns(); }

private:
    enum class Direction
    {
        None,
        LeftToRight,
        RightToLeft,
        NumberInRightToLeft,
    };

    enum class Font
    {
        Default,
        Other,
        None,
    };

    int m_script = -1; // none yet
    Direction m_direction = Direction::None;
    Font m_font = Font::Default;
    // What follows a character that is a run of its own starts a run.
    bool m_alone = false;
};

} // namespace krax::controls
