#pragma once

#include <functional>

class QTextDocument;

namespace krax::controls {

// The text of a page that no installed font can show.
//
// For a character its font lacks, the text engine looks through the other
// fonts for one that has it; for a character no font has, that search goes
// through every font, again for each size and style the page gives such
// text, and again on each thread (the engine keeps its fonts per thread).
// A heading of a word in a script the machine has no font for costs tens of
// milliseconds that way, and a page of them seconds, and all it finds is a
// box for each missing glyph, from one font or another. Text marked here is
// drawn without the search, as the box the document's own font draws for a
// glyph it lacks; where that font draws no box, nothing is marked. The
// engine looks its fonts up by script, and lays out the spaces, digits and
// punctuation around a word under the word's script: those are marked with
// it, drawn from the document's font too, or from one that has them.
class FontlessText
{
public:
    // Has the document read its page (`read`) with nothing laid out, marks
    // every run of its characters that no installed font has, with what the
    // engine lays out under their script, to be drawn from one font alone,
    // then gives it back its page size, with which it lays out what it would
    // have laid out as it read the page.
    static void ReadIn(QTextDocument& document, const std::function<void()>& read);

    // Whether the character is drawn with a glyph and no installed font has
    // one: such text is marked.
    static bool NoFontHas(char32_t character);
};

} // namespace krax::controls
