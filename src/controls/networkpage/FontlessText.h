#pragma once

#include "controls/networkpage/SelectionAsPageHad.h"

#include <QFont>
#include <QList>
#include <QTextCharFormat>

#include <functional>

class QPaintDevice;
class QTextCursor;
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
// for it, alone, and the document's default font is set to be drawn alone
// too, so that what it lacks (a control character, shown as a box, or one
// that draws nothing) is never searched for either: the search is never
// made, and the text is drawn the same in every language. Where the
// document's own font draws no box for a glyph it lacks, the text no font
// has is drawn blank.
//
// A character that draws nothing is drawn from the font of its cluster
// (ClusterFonts), which hides it. The few the engine draws a glyph for all
// the same (a Hangul filler, a shorthand format control) are left where
// that font has them, and drawn as it draws them; where it lacks them, the
// engine would draw its box, as wide as a letter, where a browser draws
// nothing: the document holds a joiner the engine hides in their place, and
// keeps what it held in the joiner's place, so that what is taken of the
// page's text (AsPageHad) is the page's own.
//
// The engine makes a font drawn alone once, for the script of the first
// item it meets it in, and draws every later item with it, whatever the
// script. Made first for an item of a script the family has no language of,
// or one it shapes only through OpenType tables that the family does not
// list, it is refused: the engine searches every font for one it takes,
// and draws every item with that. So the font of each of the page's formats
// is made for text of no script before any layout meets it
// (MadeForNoScript), and held as long as its text is shown: the engine gives
// up the fonts no one holds once it keeps many, and would make them anew
// for the next layout.
class FontlessText
{
public:
    // Whether the fonts of the page's formats are made before the document
    // is laid out (Now), or left to the caller, who makes each before its first
    // layout (Later: the loads ahead of a page, PageFontLoads).
    enum class Make
    {
        Now,
        Later,
    };

    // Has the document read its page (`read`) with nothing laid out, sets
    // its default font to be drawn alone, marks every run of clusters not
    // drawn from it with the family that draws them, then gives it back its
    // page size, with which it lays out what it would have laid out as it
    // read the page. Gives the fonts it made for the page's formats (none
    // where `make` is Later), to be held while the page is shown.
    static QList<QFont> ReadIn(QTextDocument& document, const std::function<void()>& read,
                               Make make = Make::Now);

    // Has the document take the font as its default one, drawn alone, with
    // nothing laid out, then makes the fonts of its formats in it, before the
    // layout that follows meets them; gives them, to be held while the page
    // is shown in that font.
    static QList<QFont> Refont(QTextDocument& document, const QFont& font);

    // Has the text engine make the font of a run of text of the format (a
    // fragment's of a document, resolved in its default font), as the
    // layout for the device takes it, and where the text is a subscript or
    // superscript the font at the smaller size it lays that out in, for text
    // of no script; gives the fonts made. The one account of a run's font:
    // the view marking a page and the loads ahead of its layout
    // (PageFontLoads) both make them so, and a font made otherwise by
    // either would be made anew, for the script of its first item, by the
    // layout.
    static QList<QFont> MadeForNoScript(const QTextCharFormat& format, QPaintDevice* device);

    // The selection of the cursor, in a document read in here, as the page
    // had it: the page's own characters where the document holds others in
    // their place to draw them. A position between the two UTF-16 units of
    // such a character stands for its start, so that two selections that
    // meet there hold it once. Taken from the selection's own fragment, the
    // page's characters put back in one pass over its text or markup: no
    // copy of the whole document, no edit of any.
    static SelectionAsPageHad AsPageHad(const QTextCursor& selection);
    // Whether the selection of the cursor holds, or cuts through, a
    // character in place of the page's.
    static bool HoldsInPlace(const QTextCursor& selection);

    // Whether the character is drawn with a glyph and no installed font has
    // one.
    static bool NoFontHas(char32_t character);
};

} // namespace krax::controls
