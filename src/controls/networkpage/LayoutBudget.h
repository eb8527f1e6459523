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
struct LayoutBudget
{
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
    static constexpr qsizetype kLayoutUnits = 64 * 1024;
    static constexpr qsizetype kBreakCost = 16;
    static constexpr qsizetype kLongWord = 4096;

    explicit LayoutBudget(const Limits& limits)
        : limits(limits)
    {}

    // Whether so many more elements, tables among them, stay within the caps.
    bool Fits(int moreElements, int moreTables = 0) const;
    // Takes so many units of layout work, if they are left; once they are
    // not, the budget stays spent.
    bool Take(qsizetype units);
    // Whether so many units are left, taking none; once they are not, the
    // budget is spent.
    bool Has(qsizetype units);
    bool Spent() const { return spent; }

    // Counts what is written into the tables open, by its weight there.
    void CountTableContent(qsizetype more);
    bool TableContentSpent() const { return tables > 0 && tableContent > kMostTableContent; }

    void Opened(const PageAllowList::Element& element);
    void Closed(const PageAllowList::Element& element);

    const Limits limits;

    // What is written and open, and what was written so far.
    int depth = 0;
    int tables = 0;
    int lists = 0;
    int quotes = 0;
    int preformatted = 0;
    int elements = 0;
    int items = 0;
    int pictures = 0;
    int cellArea = 0;
    qsizetype tableContent = 0;
    bool tablesClosed = false;
    qsizetype preformattedLines = 0;
    bool preformattedClosed = false;
    qsizetype separators = 0;
    int joinedInARow = 0;
    qsizetype wordLength = 0; // characters since the last space or block
    qsizetype units = 0;
    bool spent = false;
};

} // namespace krax::controls
