#pragma once

#include "controls/networkpage/PageAllowList.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace krax::controls {

// How few characters a line of the block being written holds at the
// narrowest the network view lays a page out, as Qt lays the rebuilt page
// out: what wraps a long word into many lines, each of which the layout
// walks the rest of the word again for.
//
// A block's lines are those of the frame it stands in (the view, or a
// table's cell), less the indents Qt's HTML import gives it there: a list
// item indentWidth (40 pixels) for each list open, a quotation 40 on either
// side, a definition 30 on its left. Qt starts those afresh in each cell.
// A cell is as wide as the width in pixels it gives itself, less the
// table's padding on either side, where it stands in its table's first row
// (further down, its column keeps the width the first cell of the column to
// give one had). Any other cell, whatever its table's width, spacing or
// border, is as narrow as a neighbour leaves it: one wider than the view
// (or a cell of a fixed width, which Qt never narrows) leaves it its
// longest unbreakable run: a single character in wrapping text (the view
// breaks a word anywhere), or the widest picture it held so far. (A
// preformatted line would widen it too, but by what its characters draw,
// which may be nothing at all.)
//
// Fixed numbers, not the fonts' metrics, give the pixels and the letters:
// the same page costs the same on any machine.
class LineCharacters
{
public:
    // The narrowest line of the view, in pixels: the release notes of an
    // available update, the narrowest window that shows pages from the
    // network, at its smallest (376 pixels wide), less its scroll bar and
    // the document's margin on either side (4 pixels), with room for a
    // scroll bar wider than Fusion's 14 pixels and a view narrowed a little
    // further.
    static constexpr int kNarrowestLine = 332;
    // The pixels a letter of the body's text takes at the most: the widest
    // Latin letters (m, w, W) of a sans serif family at 9 points, the
    // program's size, take 12 (most take 7, i and l 3).
    static constexpr int kLetterWidth = 12;
    // The pixels most of them take (a, e, n, o, u): a line holds that many
    // more letters of a word of them, and still a single one where it holds
    // a single one of the widest.
    static constexpr int kCommonLetterWidth = 8;
    // The pixels of the body's text at the program's size: 9 points at 96
    // dots an inch.
    static constexpr qreal kBodyPixels = 12;
    // Qt's indents, in pixels.
    static constexpr int kListIndent = 40;
    static constexpr int kQuoteIndent = 80;
    static constexpr int kDefinitionIndent = 30;

    // The characters a line so many pixels wide holds, at least one, of
    // letters `scale` percent as wide as the body's letters of
    // `letterWidth`.
    static constexpr int InWidth(int pixels, int scale, int letterWidth = kLetterWidth)
    {
        return std::max(1, int(qint64(pixels) * 100 / (qint64(letterWidth) * std::max(scale, 1))));
    }

    // How large letters of a font of so many pixels are against the body's
    // at the program's size, in percent: at least 1.
    static int ScaleOf(qreal pixels) { return std::max(1, int(pixels * 100 / kBodyPixels + 0.5)); }

    // An element written, with the attributes kept of it; a picture inside
    // a cell widens the cell to its width.
    void Opened(const PageAllowList::Element& element, const QByteArray& attributes);
    void Closed(const PageAllowList::Element& element);
    // The characters a line of the block being written holds, in letters
    // `scale` percent as wide as the body's letters of `letterWidth`.
    int PerLine(int scale, int letterWidth = kLetterWidth) const;

private:
    // The view, or a cell: its width at the narrowest, and the indents open
    // in it.
    struct Frame
    {
        int width = kNarrowestLine;
        bool cell = false;
        int lists = 0;
        int quotes = 0;
        int definitions = 0;
    };
    // A table open: its cells' padding, and the rows it has so far.
    struct Table
    {
        int padding = 0;
        int rows = 0;
    };

    std::vector<Frame> m_frames{Frame()};
    std::vector<Table> m_tables;
};

} // namespace krax::controls
