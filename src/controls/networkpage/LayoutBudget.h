#pragma once

#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageAllowList.h"

#include <QtGlobal>

namespace krax::controls {

// Every cap on what Qt's text layout is given of a page from the network,
// beside what has been spent of each so far: the caller's Limits, and those
// for what the layout's time grows with faster than the page.
//
// Beyond the shapes, the layout's work itself is bounded: each character
// written costs a unit, and each element and each line break so many more.
// Once the units are spent the page ends there.
//
// The writer asks one question for each thing it is about to write. Those
// named Take... spend what they allow (and end the page when the units run
// out); those named May... or ...Spent only ask; Opened, Closed and the
// other counts record what was written.
class LayoutBudget
{
public:
    using Limits = NetworkPageRebuilder::Limits;

    // The items in one list and the pictures in a page (with their square).
    static constexpr int kMostListItems = 1000;
    static constexpr int kMostPictures = 200;
    // The grid that the cells of tables span, counted by the area they span.
    static constexpr int kMostCellArea = 500;
    // What tables hold, by its bytes of text, with so many for each element
    // or line, doubled for each table around it beyond the first. Once that,
    // or the lines, reach their cap, the tables, or the preformatted text,
    // open are closed and no more are written: the rest of the page follows
    // them as ordinary content.
    static constexpr qsizetype kMostTableContent = 64 * 1024;
    static constexpr qsizetype kTableElementContent = 64;
    // Lines of preformatted text (a block each), and line or paragraph
    // separators elsewhere (beyond these, a space each).
    static constexpr qsizetype kMostPreformattedLines = 2000;
    static constexpr qsizetype kMostSeparators = 2000;
    // Characters that join the one before them into one cluster (combining
    // marks, joiners, ...): the layout shapes a cluster as a whole. Beyond
    // these in a row, they are left out.
    static constexpr int kMostJoinedInARow = 4;
    // The units of layout work a page may take: a unit for each character,
    // kBreakCost for each element and each line break. The layout's time
    // grows with the square of a word's length, so a character costs a unit
    // more for each kLongWord characters of its word before it.
    static constexpr qsizetype kLayoutUnits = 384 * 1024;
    static constexpr qsizetype kBreakCost = 16;
    static constexpr qsizetype kLongWord = 4096;

    // What becomes of a character of text, a line or paragraph separator,
    // or a line of preformatted text, as the budget takes it.
    enum class Taken
    {
        Written,  // written, and paid for
        Replaced, // past its cap: a separator is a space, a line of preformatted text ends it
        LeftOut,  // past its cap: not written
        Ended,    // the page ends before it
    };

    explicit LayoutBudget(const Limits& limits)
        : m_limits(limits)
    {}

    // Whether the element may be written, here, within the caps on elements
    // and on its family; asks only.
    bool MayOpen(const PageAllowList::Element& element) const;
    // Whether a cell may be written with the elements it needs (the table
    // and the row too, when they are still to be written), spanning `area`;
    // asks only.
    bool MayOpenCell(int elements, bool newTable, int area) const;
    // Whether so many units are left; takes none, but ends the page when
    // they are not.
    bool EndUnlessLeft(qsizetype units);
    // Takes the units of an element's start tag, or of a space between
    // words; false, and the page ends, when they are not left.
    bool TakeElement() { return !EndAtTheShownLimit() && Take(kBreakCost); }
    bool TakeSpace() { return Take(1); }
    // A line or paragraph separator outside preformatted text: Written as a
    // break of its own, or Replaced by a space past its cap.
    Taken TakeSeparator();
    // A line of preformatted text: Replaced when the lines reached their
    // cap, and the preformatted text is then to be closed for good.
    Taken TakePreformattedLine();
    // A character of text (after white space runs are made one), whether it
    // joins the one before it into a cluster, or is a space. Past the
    // characters the limits let be shown, the page ends before the next
    // character that starts a cluster: a cut never parts a mark, a vowel sign
    // or a joined emoji from its base.
    Taken TakeCharacter(char32_t character, bool joins);
    bool Spent() const { return m_spent; }

    // Counts what is written into the tables open, by its weight there.
    void CountTableContent(qsizetype more);
    bool TableContentSpent() const { return m_tables > 0 && m_tableContent > kMostTableContent; }

    // The start and end tags of elements written; a cell with the area it spans.
    void Opened(const PageAllowList::Element& element);
    void Closed(const PageAllowList::Element& element);
    void CellOpened(int area) { m_cellArea += area; }
    // No more tables, or preformatted text, are written.
    void ClosedForGood(PageAllowList::Family family);
    bool InPreformatted() const { return m_preformatted > 0; }
    // A block starts or ends, or a space is written: the next character
    // starts a word.
    void WordEnded() { m_wordLength = 0; }
    // A block starts or ends: what follows joins nothing before it.
    void ClusterEnded() { m_joinedInARow = 0; }

private:
    bool Fits(int moreElements, int moreTables) const;
    // Ends the page once the characters the limits let be shown are written:
    // nothing that follows them is laid out, not even a picture.
    bool EndAtTheShownLimit();
    bool Take(qsizetype units);

    const Limits m_limits;

    // What is written and open, and what was written so far.
    int m_depth = 0;
    int m_tables = 0;
    int m_lists = 0;
    int m_quotes = 0;
    int m_preformatted = 0;
    int m_elements = 0;
    int m_items = 0;
    int m_pictures = 0;
    int m_cellArea = 0;
    qsizetype m_tableContent = 0;
    bool m_tablesClosed = false;
    qsizetype m_preformattedLines = 0;
    bool m_preformattedClosed = false;
    qsizetype m_separators = 0;
    int m_joinedInARow = 0;
    qsizetype m_wordLength = 0; // characters since the last space or block
    qsizetype m_characters = 0; // of text written that is shown (PageTextCharacters::IsShown)
    qsizetype m_units = 0;
    bool m_spent = false;
};

} // namespace krax::controls
