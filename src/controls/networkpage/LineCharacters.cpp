/*
 * Tracks how many characters fit on a line of the block being written, from the elements opened
 * and closed so far. Opened and Closed keep two stacks, one of frames (the view at the bottom, a
 * cell on top of it for each one open) and one of open tables. Indents count in the top frame, so
 * elements must be closed in the reverse order of their opening. PerLine reads that top frame
 * alone.
 */
#include "controls/networkpage/LineCharacters.h"

#include <algorithm>
#include <optional>

namespace krax::controls {
namespace {

using PageAllowList::Family;

// The number of pixels a kept attribute gives (written ` name="value"`);
// none when it is not given, or given as a percentage.
std::optional<int> pixels(const QByteArray& attributes, std::string_view name)
{
    // The leading space keeps a longer name that merely ends in this one from matching.
    const QByteArray key = ' ' + QByteArray(name.data(), qsizetype(name.size())) + "=\"";
    const qsizetype at = attributes.indexOf(key);
    if (at < 0)
        return std::nullopt;
    int amount = 0;
    qsizetype digit = at + key.size();
    // The cap keeps the next multiplication by ten within an int, however many digits follow.
    for (; digit < attributes.size() && attributes[digit] >= '0' && attributes[digit] <= '9'; ++digit)
        amount = std::min(amount * 10 + (attributes[digit] - '0'), 1 << 20);
    // An empty value or "50%" gives none, while "0" gives zero.
    if (digit == at + key.size() || digit >= attributes.size() || attributes[digit] != '"')
        return std::nullopt;
    return amount;
}

} // namespace

void LineCharacters::Opened(const PageAllowList::Element& element, const QByteArray& attributes)
{
    // Adding a cell's frame may move the stack's storage, so that case returns without using this
    // reference again.
    Frame& frame = m_frames.back();
    switch (element.family) {
    case Family::Table:
        m_tables.push_back({pixels(attributes, "cellpadding").value_or(0), 0});
        return;
    case Family::Row:
        if (!m_tables.empty())
            ++m_tables.back().rows;
        return;
    case Family::Cell: {
        const Table table = m_tables.empty() ? Table() : m_tables.back();
        // The row has already counted itself, so its table's first row reads 1 here.
        const std::optional<int> width = table.rows <= 1 ? pixels(attributes, "width") : std::nullopt;
        // A width of 200 with padding 5 leaves 190; without a usable width the cell starts at 0.
        m_frames.push_back({width ? std::max(0, *width - 2 * table.padding) : 0, true});
        return;
    }
    case Family::List:
        ++frame.lists;
        return;
    case Family::Quote:
        ++frame.quotes;
        return;
    case Family::Picture:
        // A cell is at least as wide as its pictures; the view is not.
        if (frame.cell)
            frame.width = std::max(frame.width, pixels(attributes, "width").value_or(0));
        return;
    case Family::Plain:
        frame.definitions += element.name == "dd" ? 1 : 0;
        return;
    case Family::Item:
    case Family::Preformatted:
        return;
    }
}

void LineCharacters::Closed(const PageAllowList::Element& element)
{
    Frame& frame = m_frames.back();
    switch (element.family) {
    case Family::Table:
        if (!m_tables.empty())
            m_tables.pop_back();
        return;
    case Family::Cell:
        // The view's own frame stays, since back() needs one.
        if (m_frames.size() > 1)
            m_frames.pop_back();
        return;
    case Family::List:
        --frame.lists;
        return;
    case Family::Quote:
        --frame.quotes;
        return;
    case Family::Plain:
        frame.definitions -= element.name == "dd" ? 1 : 0;
        return;
    case Family::Row:
    case Family::Item:
    case Family::Picture:
    case Family::Preformatted:
        return;
    }
}

int LineCharacters::PerLine(int scale, int letterWidth) const
{
    const Frame& frame = m_frames.back();
    const int indents =
        frame.lists * kListIndent + frame.quotes * kQuoteIndent + frame.definitions * kDefinitionIndent;
    // One list in the view leaves 332 - 40 = 292 pixels, 24 letters of 12 at scale 100; a negative
    // width still gives 1.
    return InWidth(frame.width - indents, scale, letterWidth);
}

} // namespace krax::controls
