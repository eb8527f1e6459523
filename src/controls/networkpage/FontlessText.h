#pragma once

#include <functional>

class QTextDocument;

namespace krax::controls {

// Has the text engine draw a page's text from the fonts ClusterFonts chose
// for it, and nothing else.
//
// For a character its font lacks, the text engine looks through the other
// fonts for one that has it, in an order that follows the user's language;
// for a character no font has, that search goes through every font, again
// for each size and style the page gives such text, and again on each
// thread (the engine keeps its fonts per thread). A heading of a word in a
// script the machine has no font for costs tens of milliseconds that way,
// and a page of them seconds, and all it finds is a box for each missing
// glyph; and a cluster whose characters are found in different fonts is
// drawn in pieces. Every cluster that the document's own font cannot draw
// whole is marked here to be drawn from the one family ClusterFonts chose
// for it, alone: the search is never made, and the text is drawn the same
// in every language. Where the document's own font draws no box for a
// glyph it lacks, the text no font has is left to the engine.
class FontlessText
{
public:
    // Has the document read its page (`read`) with nothing laid out, marks
    // every run of clusters not drawn from its own font with the family
    // that draws them, then gives it back its page size, with which it lays
    // out what it would have laid out as it read the page.
    static void ReadIn(QTextDocument& document, const std::function<void()>& read);

    // Whether the character is drawn with a glyph and no installed font has
    // one.
    static bool NoFontHas(char32_t character);
};

} // namespace krax::controls
