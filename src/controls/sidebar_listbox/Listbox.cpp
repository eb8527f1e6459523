/*
 * Draws and runs a scrolling list of rows and columns, with an optional heading, indented folder
 * rows, check boxes, sorting, row dragging and in-place editing. Many input handlers first ask an
 * overridable method and do the default work when it answers false. The rows sit in one flat
 * vector in display order, where depth alone tells which rows belong to a folder, and methods name
 * a row by its index. Code that inserts or removes rows therefore has to look after the open
 * editor, the selection anchor and the insertion point of an expansion.
 */
#include "controls/sidebar_listbox/Listbox.h"

#include "controls/sidebar_listbox/OutOfBoundsException.h"
#include "controls/text/EditKeys.h"
#include "controls/text/MousePressTicks.h"
#include "graphics/Graphics.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace krax::controls {
namespace {

// Blank pixels beside a cell's text and behind a check box. mousePressEvent adds up the same
// constants as PaintCell to find the box, so the two must change together.
constexpr qint32 kTextInset = 4;
constexpr qint32 kCheckboxSize = 12;
// How near a heading's right edge a press grabs the edge to resize the column.
constexpr qint32 kEdgeGrab = 3;

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kHeadingFill(0xEC, 0xEC, 0xEC);
const QColor kHeadingLine(0xC8, 0xC8, 0xC8);
const QColor kHeadingSortedFill(0xDC, 0xE4, 0xF0);

} // namespace

Listbox::Listbox(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_columns(1)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    // Without tracking, Qt sends moves just while a button is down, and MouseMove would stay
    // silent for a free pointer.
    viewport()->setMouseTracking(true);
    // paintEvent fills the exposed area itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateScrollBars();
}

Listbox::~Listbox() = default;

void Listbox::Open()
{
    if (m_open)
        return;
    // Set before the call, so that an OpenEvent that shows the list or calls Open again does not
    // raise it twice.
    m_open = true;
    OpenEvent();
}

void Listbox::showEvent(QShowEvent* event)
{
    // The first show opens the list if nobody called Open earlier; on later shows the call returns
    // at once.
    Open();
    QAbstractScrollArea::showEvent(event);
}

// --- checks and storage ---------------------------------------------------

void Listbox::CheckRow(qint32 row) const
{
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("row " + std::to_string(row) + " outside the list");
}

void Listbox::CheckCell(qint32 row, qint32 column) const
{
    CheckRow(row);
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException("column " + std::to_string(column) + " outside the list");
}

Listbox::CellItem& Listbox::CellAt(qint32 row, qint32 column)
{
    CheckCell(row, column);
    auto& cells = m_rows[static_cast<size_t>(row)].cells;
    // Rows store cells up to the last column written: writing column 3 of a row with one cell
    // grows it to four, the new ones with default values. The reference is good until cells or
    // rows are added or removed.
    if (cells.size() <= static_cast<size_t>(column))
        cells.resize(static_cast<size_t>(column) + 1);
    return cells[static_cast<size_t>(column)];
}

const Listbox::CellItem* Listbox::CellIfAny(qint32 row, qint32 column) const
{
    // Reading must not grow the row, so a column the row has no cell for gives null and callers
    // fall back on defaults. A column outside the list still throws.
    CheckCell(row, column);
    const auto& cells = m_rows[static_cast<size_t>(row)].cells;
    return static_cast<size_t>(column) < cells.size() ? &cells[static_cast<size_t>(column)] : nullptr;
}

const std::any& Listbox::RowTag(qint32 row) const
{
    CheckRow(row);
    return m_rows[static_cast<size_t>(row)].tag;
}

void Listbox::SetRowTag(qint32 row, std::any tag)
{
    CheckRow(row);
    m_rows[static_cast<size_t>(row)].tag = std::move(tag);
}

const std::any& Listbox::CellTag(qint32 row, qint32 column) const
{
    // Static, because the reference handed back has to outlive the call.
    static const std::any kNone;
    const CellItem* cell = CellIfAny(row, column);
    return cell ? cell->tag : kNone;
}

void Listbox::SetCellTag(qint32 row, qint32 column, std::any tag)
{
    // Tags are not drawn by the list, so no repaint is asked for.
    CellAt(row, column).tag = std::move(tag);
}

// --- rows -----------------------------------------------------------------

qint32 Listbox::InsertItem(qint32 row, RowItem item)
{
    // Unlike in CheckRow, a row equal to ListCount() passes: it appends.
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("insert position " + std::to_string(row) + " outside the list");
    // The editor remembers its cell by row number, which the insertion may shift; it is closed
    // first and what was typed is dropped.
    if (m_editor)
        EndEditing(false);
    m_rows.insert(m_rows.begin() + row, std::move(item));
    // While a folder expands, the insertion point moves along: with it at 3, a row added at 3
    // pushes it to 4, so the next AddRow lands behind and children keep the order they are added
    // in.
    if (m_expandingInsertAt >= 0 && row <= m_expandingInsertAt)
        ++m_expandingInsertAt;
    // The anchor follows its row: inserting at or above it moves it one down. With no anchor (-1)
    // the test fails, since row is not negative here.
    if (m_anchorRow >= row)
        ++m_anchorRow;
    m_lastIndex = row;
    ScheduleScrollBarUpdate();
    viewport()->update();
    return row;
}

qint32 Listbox::AppendPosition(qint32& depth) const
{
    // A non-negative insertion point means that SetExpanded is inside ExpandRow: expanding row 2
    // of depth 0 puts added rows at 3 with depth 1. Otherwise rows go to the end at depth 0.
    if (m_expandingInsertAt >= 0) {
        depth = m_expandingDepth;
        return m_expandingInsertAt;
    }
    depth = 0;
    return ListCount();
}

void Listbox::AddRow(const QStringList& texts)
{
    RowItem item;
    // An empty list of texts still gives the row one cell, with empty text.
    const qsizetype count = std::max<qsizetype>(texts.size(), 1);
    item.cells.resize(static_cast<size_t>(count));
    for (qsizetype i = 0; i < texts.size(); ++i)
        item.cells[static_cast<size_t>(i)].text = texts[i];
    qint32 depth = 0;
    const qint32 at = AppendPosition(depth);
    item.depth = depth;
    InsertItem(at, std::move(item));
}

void Listbox::InsertRow(qint32 row, const QString& text, qint32 indent)
{
    RowItem item;
    item.cells.resize(1);
    item.cells[0].text = text;
    // A negative indent is taken as 0, since the depth is multiplied into pixel offsets when
    // painting and when testing presses.
    item.depth = std::max(indent, 0);
    InsertItem(row, std::move(item));
}

void Listbox::AddFolder(const QString& text)
{
    RowItem item;
    item.cells.resize(1);
    item.cells[0].text = text;
    item.folder = true;
    qint32 depth = 0;
    // Added inside ExpandRow, a folder becomes a child of the row that expands, just as a plain
    // row does.
    const qint32 at = AppendPosition(depth);
    item.depth = depth;
    InsertItem(at, std::move(item));
}

void Listbox::InsertFolder(qint32 row, const QString& text, qint32 indent)
{
    RowItem item;
    item.cells.resize(1);
    item.cells[0].text = text;
    item.folder = true;
    item.depth = std::max(indent, 0);
    InsertItem(row, std::move(item));
}

qint32 Listbox::SubtreeEnd(qint32 row) const
{
    // The subtree is the run of deeper rows right below: with depths 0, 1, 2, 1, 0 the subtree of
    // row 0 ends at 4 and that of row 1 at 3. A row without children gives row + 1.
    const qint32 depth = m_rows[static_cast<size_t>(row)].depth;
    qint32 end = row + 1;
    while (end < ListCount() && m_rows[static_cast<size_t>(end)].depth > depth)
        ++end;
    return end;
}

void Listbox::RemoveRow(qint32 row)
{
    CheckRow(row);
    if (m_editor)
        EndEditing(false);
    // A folder takes the rows below it along; a plain row goes alone, whatever the depth of the
    // next one.
    const qint32 end = m_rows[static_cast<size_t>(row)].folder ? SubtreeEnd(row) : row + 1;
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + end);
    // An anchor behind the gap moves up by its size: removing rows 2 to 4 (end 5) turns anchor 7
    // into 4. An anchor inside the gap is forgotten.
    if (m_anchorRow >= end)
        m_anchorRow -= end - row;
    else if (m_anchorRow >= row)
        m_anchorRow = -1;
    ScheduleScrollBarUpdate();
    viewport()->update();
}

void Listbox::DeleteAllRows()
{
    if (m_editor)
        EndEditing(false);
    m_rows.clear();
    m_anchorRow = -1;
    ScheduleScrollBarUpdate();
    viewport()->update();
}

bool Listbox::RowIsFolder(qint32 row) const
{
    CheckRow(row);
    return m_rows[static_cast<size_t>(row)].folder;
}

qint32 Listbox::RowDepth(qint32 row) const
{
    CheckRow(row);
    return m_rows[static_cast<size_t>(row)].depth;
}

void Listbox::SetHierarchical(bool hierarchical)
{
    // Depth and folder flags stay in the rows either way; the switch decides whether column 0
    // shows them and whether presses and keys react to them.
    m_hierarchical = hierarchical;
    viewport()->update();
}

bool Listbox::Expanded(qint32 row) const
{
    CheckRow(row);
    return m_rows[static_cast<size_t>(row)].expanded;
}

void Listbox::SetExpanded(qint32 row, bool expanded)
{
    CheckRow(row);
    RowItem& item = m_rows[static_cast<size_t>(row)];
    // Plain rows and repeated calls end here, so ExpandRow and CollapseRow are raised on a real
    // change alone.
    if (!item.folder || item.expanded == expanded)
        return;
    if (expanded) {
        item.expanded = true;
        // Until ExpandRow returns, AddRow and AddFolder put their rows right below this one, one
        // level deeper. The former values come back afterwards, so that outside an expansion rows
        // go to the end again.
        const qint32 savedAt = m_expandingInsertAt;
        const qint32 savedDepth = m_expandingDepth;
        m_expandingInsertAt = row + 1;
        // The reference must not be used after ExpandRow: rows inserted there can move the
        // vector's storage.
        m_expandingDepth = item.depth + 1;
        ExpandRow(row);
        m_expandingInsertAt = savedAt;
        m_expandingDepth = savedDepth;
    } else {
        if (m_editor)
            EndEditing(false);
        // Collapsing deletes the rows below instead of hiding them, so the next ExpandRow has to
        // supply them again.
        const qint32 end = SubtreeEnd(row);
        m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + end);
        m_rows[static_cast<size_t>(row)].expanded = false;
        ScheduleScrollBarUpdate();
        // Raised last, when the children are gone and the flag is already false.
        CollapseRow(row);
    }
    viewport()->update();
}

// --- cells ----------------------------------------------------------------

QString Listbox::Cell(qint32 row, qint32 column) const
{
    const CellItem* cell = CellIfAny(row, column);
    return cell ? cell->text : QString();
}

void Listbox::SetCell(qint32 row, qint32 column, const QString& text)
{
    CellAt(row, column).text = text;
    InvalidateCell(row, column);
}

template <typename T>
T Listbox::CellField(qint32 row, qint32 column, T CellItem::*field) const
{
    // One template serves the getters below through a pointer to member. For a cell that is not
    // stored, the value comes from a fresh CellItem, which keeps the defaults in one place.
    const CellItem* cell = CellIfAny(row, column);
    return cell ? cell->*field : CellItem{}.*field;
}

template <typename T>
void Listbox::SetCellField(qint32 row, qint32 column, T CellItem::*field, T value)
{
    // CellAt creates the cell where needed, so even setting a default value stores one.
    CellAt(row, column).*field = value;
    InvalidateCell(row, column);
}

bool Listbox::CellCheck(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::checked);
}

void Listbox::SetCellCheck(qint32 row, qint32 column, bool checked)
{
    SetCellField(row, column, &CellItem::checked, checked);
}

qint32 Listbox::CellType(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::type);
}

void Listbox::SetCellType(qint32 row, qint32 column, qint32 type)
{
    SetCellField(row, column, &CellItem::type, type);
}

qint32 Listbox::CellAlignment(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::alignment);
}

void Listbox::SetCellAlignment(qint32 row, qint32 column, qint32 alignment)
{
    SetCellField(row, column, &CellItem::alignment, alignment);
}

qint32 Listbox::CellAlignmentOffset(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::alignmentOffset);
}

void Listbox::SetCellAlignmentOffset(qint32 row, qint32 column, qint32 offset)
{
    SetCellField(row, column, &CellItem::alignmentOffset, offset);
}

bool Listbox::CellBold(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::bold);
}

void Listbox::SetCellBold(qint32 row, qint32 column, bool bold)
{
    SetCellField(row, column, &CellItem::bold, bold);
}

bool Listbox::CellItalic(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::italic);
}

void Listbox::SetCellItalic(qint32 row, qint32 column, bool italic)
{
    SetCellField(row, column, &CellItem::italic, italic);
}

bool Listbox::CellUnderline(qint32 row, qint32 column) const
{
    return CellField(row, column, &CellItem::underline);
}

void Listbox::SetCellUnderline(qint32 row, qint32 column, bool underline)
{
    SetCellField(row, column, &CellItem::underline, underline);
}

// --- columns --------------------------------------------------------------

void Listbox::SetColumnCount(qint32 count)
{
    if (count < 1)
        throw OutOfBoundsException("a list needs at least one column");
    // Added columns get ListColumn's defaults, 100 pixels wide. Cells of columns cut off remain
    // stored in their rows, so their text is back when the count grows again.
    m_columns.resize(static_cast<size_t>(count));
    UpdateScrollBars();
    Invalidate();
}

ListColumn& Listbox::Column(qint32 column)
{
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException("column " + std::to_string(column) + " outside the list");
    // A caller that changes a column through this reference gets no repaint; the setters below ask
    // for one themselves.
    return m_columns[static_cast<size_t>(column)];
}

const ListColumn& Listbox::Column(qint32 column) const
{
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException("column " + std::to_string(column) + " outside the list");
    return m_columns[static_cast<size_t>(column)];
}

QString Listbox::ColumnWidths() const
{
    // These are the pixels last settled, not the text given to SetColumnWidths: percentages and
    // stars are not kept.
    QStringList parts;
    for (const ListColumn& column : m_columns)
        parts << QString::number(column.WidthActual);
    return parts.join(QLatin1Char(','));
}

void Listbox::SetColumnWidths(const QString& widths)
{
    const QStringList parts = widths.split(QLatin1Char(','));
    // With 300 pixels, "100,*,50%" sets the first column to 100 and the last to 150, and the star
    // gets the 50 left. Text that is no number converts to 0.
    const qint32 available = ViewWidth();
    std::vector<qint32> shared;
    qint32 used = 0;
    for (qint32 c = 0; c < ColumnCount(); ++c) {
        if (c >= parts.size()) {
            // Columns past the end of the text keep their width, and it counts against the room
            // the stars share.
            used += m_columns[static_cast<size_t>(c)].WidthActual;
            continue;
        }
        const QString part = parts[c].trimmed();
        qint32 width = 0;
        if (part.isEmpty() || part == QLatin1String("*")) {
            shared.push_back(c);
            continue;
        }
        if (part.endsWith(QLatin1Char('%')))
            width = static_cast<qint32>(available * part.chopped(1).toDouble() / 100.0);
        else
            width = static_cast<qint32>(part.toDouble());
        m_columns[static_cast<size_t>(c)].WidthActual = std::max(width, 0);
        used += std::max(width, 0);
    }
    if (!shared.empty()) {
        // Fixed widths may use more than the view has; the starred columns then get 0 instead of a
        // negative width. The division drops its remainder, so a few pixels can stay free.
        const qint32 each = std::max(available - used, 0) / static_cast<qint32>(shared.size());
        for (qint32 c : shared)
            m_columns[static_cast<size_t>(c)].WidthActual = each;
    }
    for (ListColumn& column : m_columns) {
        // Limits come last, and the minimum after the maximum, so it wins when the two conflict.
        // Room gained or lost here is not shared out again.
        if (column.MaxWidthActual >= 0)
            column.WidthActual = std::min(column.WidthActual, column.MaxWidthActual);
        if (column.MinWidthActual >= 0)
            column.WidthActual = std::max(column.WidthActual, column.MinWidthActual);
    }
    UpdateScrollBars();
    Invalidate();
}

qint32 Listbox::ColumnAlignment(qint32 column) const
{
    return Column(column).Alignment;
}

void Listbox::SetColumnAlignment(qint32 column, qint32 alignment)
{
    Column(column).Alignment = alignment;
    viewport()->update();
}

qint32 Listbox::ColumnLeft(qint32 column) const
{
    // Measured from the left of the content, without the scroll position. A column equal to
    // ColumnCount() is allowed and gives the total width, which TotalColumnWidth relies on.
    qint32 left = 0;
    for (qint32 c = 0; c < column && c < ColumnCount(); ++c)
        left += m_columns[static_cast<size_t>(c)].WidthActual;
    return left;
}

qint32 Listbox::TotalColumnWidth() const
{
    return ColumnLeft(ColumnCount());
}

qint32 Listbox::ColumnFromXY(qint32 x, qint32 y) const
{
    if (x < 0 || y < 0 || x >= ViewWidth() || y >= ViewHeight())
        return -1;
    // Starting at minus the scroll position turns content into view coordinates: scrolled by 30, a
    // first column of 100 pixels covers x from 0 to 69.
    qint32 left = -m_scrollPositionX;
    for (qint32 c = 0; c < ColumnCount(); ++c) {
        const qint32 width = m_columns[static_cast<size_t>(c)].WidthActual;
        if (x >= left && x < left + width)
            return c;
        left += width;
    }
    return -1;
}

qint32 Listbox::RowFromXY(qint32 x, qint32 y) const
{
    if (x < 0 || y < 0 || x >= ViewWidth() || y >= ViewHeight())
        return -1;
    // With rows of 20 pixels and scroll position 5, y 45 falls in row 7. The blank area below the
    // last row gives -1.
    const qint32 row = m_scrollPosition + y / std::max(RowHeight(), 1);
    return row < ListCount() ? row : -1;
}

// --- heading and sorting --------------------------------------------------

void Listbox::SetHasHeading(bool hasHeading)
{
    m_hasHeading = hasHeading;
    // The heading is drawn on the list itself, in a margin above the viewport, so row coordinates
    // in the viewport start at 0 with or without it.
    setViewportMargins(0, hasHeading ? kHeadingHeight : 0, 0, 0);
    UpdateScrollBars();
    Invalidate();
}

QString Listbox::Heading(qint32 column) const
{
    return Column(column).Heading;
}

void Listbox::SetHeading(qint32 column, const QString& heading)
{
    Column(column).Heading = heading;
    // update() repaints the widget with its heading; the cells are on the viewport, which is
    // updated separately.
    update();
}

void Listbox::SetHeadingIndex(qint32 column)
{
    m_headingIndex = column;
    update();
}

void Listbox::SetSortedColumn(qint32 column)
{
    // Moves the arrow without reordering the rows; Sort() uses the column when it is called.
    m_sortedColumn = column;
    update();
}

qint32 Listbox::ColumnSortDirection(qint32 column) const
{
    return Column(column).SortDirection;
}

void Listbox::SetColumnSortDirection(qint32 column, qint32 direction)
{
    Column(column).SortDirection = direction;
    update();
}

qint32 Listbox::DefaultCompare(qint32 row1, qint32 row2, qint32 column) const
{
    return Cell(row1, column).compare(Cell(row2, column), Qt::CaseInsensitive);
}

void Listbox::Sort()
{
    const qint32 column = m_sortedColumn;
    if (column < 0 || column >= ColumnCount() || m_rows.size() < 2)
        return;
    // The typed text is kept before rows move, so that it lands in the row it was typed for and
    // takes part in the comparison.
    if (m_editor)
        EndEditing(true);
    // Rows sort as blocks: a row together with the rows shown below it as its
    // children.
    std::vector<qint32> starts;
    // The least depth present counts as the top, which need not be 0. Row 0 starts a block even
    // when it is deeper, so that no row is left outside the blocks.
    const qint32 topDepth =
        std::accumulate(m_rows.begin(), m_rows.end(), INT32_MAX,
                        [](qint32 least, const RowItem& r) { return std::min(least, r.depth); });
    for (qint32 r = 0; r < ListCount(); ++r)
        if (m_rows[static_cast<size_t>(r)].depth <= topDepth || r == 0)
            starts.push_back(r);
    const qint32 direction = Column(column).SortDirection == -1 ? -1 : 1;
    // Indexes are sorted while the rows stay put, so CompareRows gets row numbers that still hold.
    // A negative result puts the first row first; direction -1 flips the sign, and equal rows keep
    // their order either way.
    std::stable_sort(starts.begin(), starts.end(), [&](qint32 a, qint32 b) {
        qint32 result = 0;
        if (!CompareRows(a, b, column, result))
            result = DefaultCompare(a, b, column);
        return result * direction < 0;
    });
    // A block ends where the next one began before sorting. With depths 0, 1, 1, 0 the starts are
    // 0 and 3 and the ends 3 and 4; if row 3 sorts first, the new order is 3, 0, 1, 2.
    std::vector<qint32> blockEnd(m_rows.size());
    {
        std::vector<qint32> sortedStarts = starts;
        std::sort(sortedStarts.begin(), sortedStarts.end());
        for (size_t i = 0; i < sortedStarts.size(); ++i)
            blockEnd[static_cast<size_t>(sortedStarts[i])] =
                i + 1 < sortedStarts.size() ? sortedStarts[i + 1] : ListCount();
    }
    std::vector<RowItem> sorted;
    sorted.reserve(m_rows.size());
    for (qint32 start : starts)
        for (qint32 r = start; r < blockEnd[static_cast<size_t>(start)]; ++r)
            sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    m_rows = std::move(sorted);
    // Selection flags travel with their rows, but the anchor is an index, and the row it named may
    // be elsewhere now.
    m_anchorRow = -1;
    viewport()->update();
}

void Listbox::PressHeader(qint32 column)
{
    // Sorts as a click in the heading does, but keeps the column's direction as it is. An override
    // of HeaderPressed that answers true cancels the sort.
    if (HeaderPressed(column))
        return;
    m_headingIndex = column;
    m_sortedColumn = column;
    Sort();
    update();
}

// --- selection ------------------------------------------------------------

qint32 Listbox::ListIndex() const
{
    // With several rows selected this is the topmost. It is searched for on each call, so the cost
    // grows with the list.
    for (qint32 r = 0; r < ListCount(); ++r)
        if (m_rows[static_cast<size_t>(r)].selected)
            return r;
    return -1;
}

void Listbox::SetListIndex(qint32 row)
{
    // Replaces the whole selection; a row outside the list, such as -1, simply clears it. Change
    // is not raised here, unlike in SelectByUser.
    for (RowItem& item : m_rows)
        item.selected = false;
    if (row >= 0 && row < ListCount()) {
        m_rows[static_cast<size_t>(row)].selected = true;
        m_anchorRow = row;
    }
    viewport()->update();
}

bool Listbox::Selected(qint32 row) const
{
    CheckRow(row);
    return m_rows[static_cast<size_t>(row)].selected;
}

void Listbox::SetSelected(qint32 row, bool selected)
{
    CheckRow(row);
    // In a single selection the other rows are cleared first. InvalidateCell covers the given row
    // alone, so the rows cleared need the full repaint at the end.
    if (selected && m_selectionType == SelectionSingle)
        for (RowItem& item : m_rows)
            item.selected = false;
    m_rows[static_cast<size_t>(row)].selected = selected;
    InvalidateCell(row, -1);
    if (selected && m_selectionType == SelectionSingle)
        viewport()->update();
}

qint32 Listbox::SelCount() const
{
    return static_cast<qint32>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const RowItem& item) { return item.selected; }));
}

void Listbox::SelectByUser(qint32 row, Qt::KeyboardModifiers modifiers)
{
    std::vector<bool> before;
    // The old state is copied so that Change is raised just when the outcome differs; clicking the
    // one row already selected stays silent.
    before.reserve(m_rows.size());
    for (const RowItem& item : m_rows)
        before.push_back(item.selected);

    const bool multiple = m_selectionType == SelectionMultiple;
    if (row < 0) {
        // A negative row stands for a press beside the rows, which clears the selection unless one
        // is required.
        if (!m_requiresSelection)
            for (RowItem& item : m_rows)
                item.selected = false;
    } else if (multiple && (modifiers & Qt::ShiftModifier) && m_anchorRow >= 0 && m_anchorRow < ListCount()) {
        // Shift selects from the anchor to the row and drops the rest. The anchor stays, so a
        // range can swing round it: with anchor 5, row 8 gives 5 to 8 and then row 2 gives 2 to 5.
        const qint32 from = std::min(m_anchorRow, row);
        const qint32 to = std::max(m_anchorRow, row);
        for (qint32 r = 0; r < ListCount(); ++r)
            m_rows[static_cast<size_t>(r)].selected = r >= from && r <= to;
    } else if (multiple && (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        RowItem& item = m_rows[static_cast<size_t>(row)];
        // When a selection is required, the last selected row cannot be toggled off.
        if (!item.selected || !m_requiresSelection || SelCount() > 1)
            item.selected = !item.selected;
        m_anchorRow = row;
    } else {
        for (RowItem& item : m_rows)
            item.selected = false;
        m_rows[static_cast<size_t>(row)].selected = true;
        m_anchorRow = row;
    }

    bool changed = false;
    for (size_t r = 0; r < m_rows.size() && !changed; ++r)
        changed = m_rows[r].selected != before[r];
    if (!changed)
        return;
    viewport()->update();
    Change();
}

// --- scrolling ------------------------------------------------------------

void Listbox::SetScrollPosition(qint32 row)
{
    // Bounded from below alone; wheelEvent and the paging keys limit the position at the end of
    // the list before they call this.
    m_scrollPosition = std::max(row, 0);
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::SetScrollPositionX(qint32 pixels)
{
    m_scrollPositionX = std::max(pixels, 0);
    UpdateScrollBars();
    Invalidate();
}

void Listbox::ScheduleScrollBarUpdate()
{
    if (m_scrollBarUpdatePending)
        return;
    // Many insertions in one go share a single queued update. A direct UpdateScrollBars clears the
    // flag, and the queued call then finds nothing to do. With the list as context, Qt drops the
    // call if the list is destroyed first.
    m_scrollBarUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_scrollBarUpdatePending)
                UpdateScrollBars();
        },
        Qt::QueuedConnection);
}

void Listbox::UpdateScrollBars()
{
    m_scrollBarUpdatePending = false;
    // Setting the bars can call scrollContentsBy, which would take the bar's value back as the
    // scroll position and close the editor; the flag holds it off.
    m_syncingScrollBars = true;
    // At least one row counts as visible, even in a view lower than a row. With 10 rows and 4
    // visible, the range is 0 to 6.
    const qint32 visible = std::max(ViewHeight() / std::max(RowHeight(), 1), 1);
    const qint32 maxRow = std::max(ListCount() - visible, 0);
    verticalScrollBar()->setRange(0, maxRow);
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setValue(std::min(m_scrollPosition, maxRow));
    const qint32 maxX = std::max(TotalColumnWidth() - ViewWidth(), 0);
    horizontalScrollBar()->setRange(0, maxX);
    horizontalScrollBar()->setPageStep(std::max(ViewWidth(), 1));
    horizontalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setValue(std::min(m_scrollPositionX, maxX));
    m_syncingScrollBars = false;
}

void Listbox::scrollContentsBy(int dx, int dy)
{
    if (m_syncingScrollBars)
        return;
    // The viewport's pixels are not shifted: the new position is read back from the bar and
    // everything is painted again. One step of the vertical bar is a row, one of the horizontal
    // bar's units a pixel.
    if (dy != 0)
        m_scrollPosition = verticalScrollBar()->value();
    if (dx != 0) {
        m_scrollPositionX = horizontalScrollBar()->value();
        // The heading moves sideways with the cells and is drawn on the list itself, so it needs
        // its own repaint.
        update();
    }
    // The editor stays where it was created, so it is closed, with its text kept, before the cells
    // move from under it.
    if (m_editor)
        EndEditing(true);
    viewport()->update();
}

void Listbox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// --- look -----------------------------------------------------------------

qint32 Listbox::RowHeight() const
{
    // A positive default height wins. Otherwise the height is measured once on a one-pixel image
    // and cached until the font or size changes: a text height of 15 gives 21, and one of 10 gives
    // the least, 18.
    if (m_defaultRowHeight > 0)
        return m_defaultRowHeight;
    if (m_textRowHeight < 0) {
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        graphics::Graphics g(probe);
        g.setTextFont(m_textFont);
        g.setTextSize(m_textSize);
        m_textRowHeight = std::max(g.textHeight() + 6, 18);
    }
    return m_textRowHeight;
}

void Listbox::SetDefaultRowHeight(qint32 height)
{
    m_defaultRowHeight = height;
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::SetTextFont(const QString& font)
{
    m_textFont = font;
    m_textRowHeight = -1;
    UpdateScrollBars();
    Invalidate();
}

void Listbox::SetTextSize(double size)
{
    m_textSize = size;
    m_textRowHeight = -1;
    UpdateScrollBars();
    Invalidate();
}

// --- repainting -----------------------------------------------------------

QRect Listbox::CellRect(qint32 row, qint32 column) const
{
    const qint32 height = RowHeight();
    // Rows above the scroll position get a negative y: row 5 at scroll position 3 and height 20
    // starts at y 40. A negative column gives the whole row across the view.
    const qint32 y = (row - m_scrollPosition) * height;
    if (column < 0)
        return QRect(0, y, ViewWidth(), height);
    const ListColumn& col = m_columns[static_cast<size_t>(column)];
    return QRect(ColumnLeft(column) - m_scrollPositionX, y, col.WidthActual, height);
}

void Listbox::InvalidateCell(qint32 row, qint32 column)
{
    // A cell with no place falls back on a full repaint. Column -1 passes, because CellRect takes
    // it for the whole row.
    if (row < 0 || column >= ColumnCount()) {
        viewport()->update();
        return;
    }
    const QRect rect = CellRect(row, column);
    if (rect.intersects(viewport()->rect()))
        viewport()->update(rect);
}

void Listbox::Invalidate(bool eraseBackground)
{
    Q_UNUSED(eraseBackground);
    update();
    viewport()->update();
}

qint32 Listbox::ViewWidth() const
{
    return viewport()->width();
}

qint32 Listbox::ViewHeight() const
{
    return viewport()->height();
}

bool Listbox::Active() const
{
    const QWidget* top = window();
    return top && top->isActiveWindow();
}

Qt::KeyboardModifiers Listbox::KeyboardModifiers() const
{
    // These belong to the last key, mouse or wheel event handled here, not to the keyboard's
    // present state.
    return m_modifiers;
}

double Listbox::Ticks() const
{
    // An installed source takes the place of the system clock, as m_beepSource does for the sound
    // below.
    return m_tickSource ? m_tickSource() : MousePressTicks::SystemTicks();
}

void Listbox::Beep()
{
    if (m_beepSource)
        m_beepSource();
    else
        QApplication::beep();
}

void Listbox::SetMouseCursor(std::optional<Qt::CursorShape> shape)
{
    m_mouseCursor = shape;
    if (shape)
        viewport()->setCursor(*shape);
    else
        viewport()->unsetCursor();
}

// --- painting -------------------------------------------------------------

void Listbox::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, kWhite);
    const qint32 height = std::max(RowHeight(), 1);
    // Rows and columns outside the exposed area are left out: with 20 pixel rows, an area from y
    // 45 to 99 covers rows 2 to 4 of the view.
    const qint32 firstVisible = area.top() / height;
    const qint32 lastVisible = area.bottom() / height;
    qint32 left = -m_scrollPositionX;
    std::vector<std::pair<qint32, QRect>> columns;
    for (qint32 c = 0; c < ColumnCount(); ++c) {
        const qint32 width = m_columns[static_cast<size_t>(c)].WidthActual;
        const QRect span(left, 0, width, height);
        if (width > 0 && left + width > area.left() && left <= area.right())
            columns.emplace_back(c, span);
        left += width;
    }
    for (qint32 i = firstVisible; i <= lastVisible; ++i) {
        // Rows past the end of the list are visited too, so that CellBackgroundPaint can colour
        // the blank area; PaintCell has to check the row itself.
        const qint32 row = m_scrollPosition + i;
        for (const auto& [column, span] : columns)
            PaintCell(painter, row, column, span.translated(0, i * height));
    }
}

void Listbox::PaintCell(QPainter& painter, qint32 row, qint32 column, const QRect& rect)
{
    painter.save();
    // The paint methods draw with the cell's corner as origin and clipped to the cell; restore()
    // at the end undoes both for the next cell.
    painter.translate(rect.topLeft());
    painter.setClipRect(QRect(0, 0, rect.width(), rect.height()));
    graphics::Graphics g(painter, rect.width(), rect.height());
    const bool inList = row >= 0 && row < ListCount();
    // The background method stands first in the condition so that it runs for rows outside the
    // list as well. Answering true leaves out the highlight.
    if (!CellBackgroundPaint(g, row, column) && inList && m_rows[static_cast<size_t>(row)].selected) {
        g.setForeColor(hasFocus() ? palette().color(QPalette::Active, QPalette::Highlight)
                                  : palette().color(QPalette::Inactive, QPalette::Highlight));
        g.fillRect(0, 0, rect.width(), rect.height());
    }
    if (inList) {
        qint32 x = kTextInset;
        if (column == 0 && m_hierarchical) {
            const RowItem& item = m_rows[static_cast<size_t>(row)];
            // Must agree with mousePressEvent: a folder of depth 1 has its triangle in the second
            // disclosure width, and its content starts behind that plus the text inset.
            x += kDisclosureWidth * (item.depth + 1);
            if (item.folder)
                PaintDisclosure(painter, row,
                                QRect(kDisclosureWidth * item.depth, 0, kDisclosureWidth, rect.height()));
        }
        const CellItem* cell = CellIfAny(row, column);
        if (cell && cell->type == TypeCheckbox) {
            const QRect box(x, (rect.height() - kCheckboxSize) / 2, kCheckboxSize, kCheckboxSize);
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.setBrush(kWhite);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            if (cell->checked) {
                painter.setPen(QPen(Qt::black, 2));
                painter.drawLine(box.left() + 3, box.center().y(), box.center().x(), box.bottom() - 3);
                painter.drawLine(box.center().x(), box.bottom() - 3, box.right() - 2, box.top() + 3);
            }
            x += kCheckboxSize + kTextInset;
        }
        const qint32 y = (rect.height() - g.textHeight()) / 2 + g.textAscent();
        // CellTextPaint is asked even for a cell that is empty or not stored; the default drawing
        // skips both.
        if (!CellTextPaint(g, row, column, x, y) && cell && !cell->text.isEmpty()) {
            g.setTextFont(m_textFont);
            g.setTextSize(m_textSize);
            g.setBold(cell->bold);
            g.setItalic(cell->italic);
            g.setUnderline(cell->underline);
            g.setForeColor(cell && m_rows[static_cast<size_t>(row)].selected && hasFocus()
                               ? palette().color(QPalette::HighlightedText)
                               : QColor(Qt::black));
            const qint32 room = rect.width() - x - kTextInset;
            // The cell's own alignment wins over the column's. Values other than right and centre
            // are drawn from the left.
            const qint32 alignment = cell->alignment != AlignDefault
                                         ? cell->alignment
                                         : m_columns[static_cast<size_t>(column)].Alignment;
            const qint32 width = static_cast<qint32>(g.stringWidth(cell->text));
            // The std::max below keeps wide text from starting left of x, over the check box or
            // triangle. In a cell 100 wide, right-aligned text of 30 starts at 66.
            qint32 textX = x;
            if (alignment == AlignRight)
                textX = std::max(x, rect.width() - kTextInset - width);
            else if (alignment == AlignCenter)
                textX = std::max(x, (rect.width() - width) / 2);
            if (room > 0)
                g.drawString(cell->text, textX, y, rect.width() - kTextInset - textX, true);
        }
    }
    painter.restore();
}

void Listbox::PaintDisclosure(QPainter& painter, qint32 row, const QRect& rect)
{
    const QPointF c = QRectF(rect).center();
    QPolygonF triangle;
    // The triangle points down when expanded and right when collapsed, as y grows downwards.
    if (m_rows[static_cast<size_t>(row)].expanded)
        triangle << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2)
                 << QPointF(c.x(), c.y() + 3);
    else
        triangle << QPointF(c.x() - 2, c.y() - 4) << QPointF(c.x() + 3, c.y())
                 << QPointF(c.x() - 2, c.y() + 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    painter.drawPolygon(triangle);
    painter.restore();
}

void Listbox::PaintHeading(QPainter& painter)
{
    const qint32 top = frameWidth();
    painter.fillRect(QRect(0, top, width(), kHeadingHeight), kHeadingFill);
    // Starting at minus the horizontal scroll position keeps the headings above their cells.
    qint32 left = -m_scrollPositionX;
    for (qint32 c = 0; c < ColumnCount(); ++c) {
        const ListColumn& column = m_columns[static_cast<size_t>(c)];
        const QRect cell(left, top, column.WidthActual, kHeadingHeight);
        if (c == m_headingIndex)
            painter.fillRect(cell, kHeadingSortedFill);
        painter.setPen(kHeadingLine);
        painter.drawLine(cell.right(), cell.top() + 3, cell.right(), cell.bottom() - 3);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setBold(c == m_headingIndex);
        painter.setFont(font);
        // The sorted column gives up 10 more pixels for the arrow: its text ends 14 from the right
        // edge, while the arrow spans 12 to 6 from it.
        const QRect textArea = cell.adjusted(kTextInset, 0, -kTextInset - (c == m_sortedColumn ? 10 : 0), 0);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(column.Heading, Qt::ElideRight, textArea.width()));
        if (c == m_sortedColumn) {
            const QPointF at(cell.right() - 9, cell.center().y());
            QPolygonF arrow;
            // The arrow points down for descending and up for other values, matching how Sort()
            // reads the direction.
            if (column.SortDirection == -1)
                arrow << at + QPointF(-3, -2) << at + QPointF(3, -2) << at + QPointF(0, 2);
            else
                arrow << at + QPointF(-3, 2) << at + QPointF(3, 2) << at + QPointF(0, -2);
            painter.setBrush(QColor(0x60, 0x60, 0x60));
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(arrow);
        }
        left += column.WidthActual;
    }
    painter.setPen(kHeadingLine);
    painter.drawLine(0, top + kHeadingHeight - 1, width(), top + kHeadingHeight - 1);
}

// --- default event answers ------------------------------------------------

bool Listbox::CellBackgroundPaint(graphics::Graphics&, qint32, qint32)
{
    // False leaves the work to the list, which then draws the highlight; the key, click, wheel and
    // heading methods below follow the same rule, and true from an override replaces the default.
    return false;
}

bool Listbox::CellTextPaint(graphics::Graphics&, qint32, qint32, qint32, qint32)
{
    return false;
}

bool Listbox::KeyDown(const QString&)
{
    return false;
}

void Listbox::KeyUp(const QString&) {}

bool Listbox::CellClick(qint32, qint32, qint32, qint32)
{
    return false;
}

void Listbox::CellAction(qint32, qint32) {}

bool Listbox::MouseDown(qint32, qint32)
{
    return false;
}

void Listbox::MouseUp(qint32, qint32) {}

void Listbox::MouseDrag(qint32, qint32) {}

void Listbox::MouseMove(qint32, qint32) {}

bool Listbox::MouseWheel(qint32, qint32, qint32, qint32)
{
    return false;
}

void Listbox::CollapseRow(qint32) {}

void Listbox::ExpandRow(qint32) {}

bool Listbox::DragReorderRows(qint32, qint32)
{
    return false;
}

bool Listbox::DragRow(DragItem&, qint32)
{
    // Here false means that no drag starts: a class that wants one fills in the text and answers
    // true. ConstructContextualMenu works likewise for its menu.
    return false;
}

bool Listbox::CompareRows(qint32, qint32, qint32, qint32&)
{
    // False makes Sort fall back on DefaultCompare; the result is used just when the answer is
    // true.
    return false;
}

bool Listbox::ConstructContextualMenu(QMenu&, qint32, qint32)
{
    return false;
}

bool Listbox::HeaderPressed(qint32)
{
    return false;
}

// --- input ----------------------------------------------------------------

bool Listbox::event(QEvent* event)
{
    // Mouse events over the cells go through the viewport to the handlers further down; those that
    // arrive here while a heading is shown are taken as the heading's.
    if (m_hasHeading) {
        switch (event->type()) {
        case QEvent::Paint: {
            // The base class paints first and the heading goes on top, within the same event,
            // because Qt wants a widget painted while its paint event is handled.
            const bool handled = QAbstractScrollArea::event(event);
            QPainter painter(this);
            PaintHeading(painter);
            return handled;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Adding the scroll position gives content coordinates, which compare directly with
            // summed column widths.
            const qint32 x = static_cast<qint32>(mouse->position().x()) + m_scrollPositionX;
            m_resizingHeadingColumn = -1;
            m_headingPress = true;
            qint32 left = 0;
            for (qint32 c = 0; c < ColumnCount(); ++c) {
                const ListColumn& column = m_columns[static_cast<size_t>(c)];
                left += column.WidthActual;
                // With a first column of 100 pixels, a press from 97 to 103 grabs its edge. The
                // first edge near enough wins; without a grab the column stays -1, which lets the
                // release count as a click.
                if (m_columnsResizable && column.UserResizable && std::abs(x - left) <= kEdgeGrab) {
                    m_resizingHeadingColumn = c;
                    break;
                }
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_resizingHeadingColumn >= 0) {
                const qint32 x = static_cast<qint32>(mouse->position().x()) + m_scrollPositionX;
                ListColumn& column = m_columns[static_cast<size_t>(m_resizingHeadingColumn)];
                qint32 width = x - ColumnLeft(m_resizingHeadingColumn);
                if (column.MaxWidthActual >= 0)
                    width = std::min(width, column.MaxWidthActual);
                // The minimum is applied last and so wins over the maximum; without one (-1) the
                // width still stops at 0.
                width = std::max(width, std::max(column.MinWidthActual, 0));
                column.WidthActual = width;
                UpdateScrollBars();
                Invalidate();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press that grabbed an edge must not sort on release, and neither do the other
            // buttons.
            if (m_headingPress && m_resizingHeadingColumn < 0 && mouse->button() == Qt::LeftButton) {
                const qint32 x = static_cast<qint32>(mouse->position().x()) + m_scrollPositionX;
                qint32 left = 0;
                for (qint32 c = 0; c < ColumnCount(); ++c) {
                    const qint32 width = m_columns[static_cast<size_t>(c)].WidthActual;
                    if (x >= left && x < left + width) {
                        if (!HeaderPressed(c)) {
                            // A click on the column already sorted reverses it, while a new column
                            // starts with the direction it has. Both values must be in place
                            // before Sort(), which reads them.
                            if (m_sortedColumn == c)
                                Column(c).SortDirection = Column(c).SortDirection == 1 ? -1 : 1;
                            m_sortedColumn = c;
                            m_headingIndex = c;
                            Sort();
                            update();
                        }
                        break;
                    }
                    left += width;
                }
            }
            m_headingPress = false;
            m_resizingHeadingColumn = -1;
            return true;
        }
        default:
            break;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool Listbox::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_mouseInside = true;
        MouseEnter();
        break;
    case QEvent::Leave:
        m_mouseInside = false;
        MouseExit();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void Listbox::keyPressEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    const QString key = EditKeys::KeyText(*event);
    if (key.isEmpty()) {
        event->ignore();
        return;
    }
    // KeyDown may claim the key before the list uses it. A key that neither wants is ignored,
    // which lets Qt pass it to the parent widget.
    if (KeyDown(key) || HandleFrameworkKey(key, event->modifiers())) {
        event->accept();
        return;
    }
    event->ignore();
}

bool Listbox::HandleFrameworkKey(const QString& key, Qt::KeyboardModifiers modifiers)
{
    // This needs a non-empty key, which keyPressEvent has checked.
    const ushort code = key.at(0).unicode();
    const qint32 visible = std::max(ViewHeight() / std::max(RowHeight(), 1), 1);
    const auto select = [&](qint32 row) {
        if (ListCount() == 0)
            return;
        // Going past either end stays on the first or last row. The view then scrolls just far
        // enough: with 4 rows visible from the top, row 9 brings the position to 6.
        row = std::clamp(row, 0, ListCount() - 1);
        // Modifiers other than Shift are masked off, so that a step with Control held selects the
        // row instead of toggling it.
        SelectByUser(row, modifiers & Qt::ShiftModifier);
        if (row < m_scrollPosition)
            SetScrollPosition(row);
        else if (row >= m_scrollPosition + visible)
            SetScrollPosition(row - visible + 1);
    };
    switch (code) {
    case 30: {
        // Steps up from the topmost selected row, while code 31 steps down from the lowest one.
        // With nothing selected, both take row 0.
        const qint32 current = ListIndex();
        select(current < 0 ? 0 : current - 1);
        return true;
    }
    case 31: {
        qint32 last = -1;
        for (qint32 r = ListCount() - 1; r >= 0 && last < 0; --r)
            if (m_rows[static_cast<size_t>(r)].selected)
                last = r;
        select(last + 1);
        return true;
    }
    case 28:
    case 29: {
        // Code 29 expands and 28 collapses the topmost selected row. In a flat list the answer is
        // false, so the key goes on to the parent.
        const qint32 current = ListIndex();
        if (current < 0 || !m_hierarchical)
            return false;
        SetExpanded(current, code == 29);
        return true;
    }
    case 1:
        SetScrollPosition(0);
        return true;
    case 4:
        SetScrollPosition(std::max(ListCount() - visible, 0));
        return true;
    case 11:
        SetScrollPosition(m_scrollPosition - visible);
        return true;
    case 12:
        SetScrollPosition(std::min(m_scrollPosition + visible, std::max(ListCount() - visible, 0)));
        return true;
    default:
        return false;
    }
}

void Listbox::keyReleaseEvent(QKeyEvent* event)
{
    m_modifiers = event->modifiers();
    const QString key = EditKeys::KeyText(*event);
    // A held key sends repeated releases; skipping them raises KeyUp once, at the real one.
    if (event->isAutoRepeat() || key.isEmpty()) {
        event->ignore();
        return;
    }
    KeyUp(key);
    event->accept();
}

void Listbox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    GotFocus();
    // The highlight and the selected text take other colours with the focus than without it.
    viewport()->update();
}

void Listbox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    LostFocus();
    viewport()->update();
}

void Listbox::mousePressEvent(QMouseEvent* event)
{
    m_modifiers = event->modifiers();
    const qint32 x = static_cast<qint32>(event->position().x());
    const qint32 y = static_cast<qint32>(event->position().y());
    // Done before the pressed row is looked up, because CellAction runs in here and an override
    // may change the rows.
    if (m_editor)
        EndEditing(true);
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    // On macOS, Qt reports the Control key as MetaModifier, so a Control click counts as a
    // contextual click there.
    m_contextualClick = event->button() == Qt::RightButton ||
                        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier) &&
                         QGuiApplication::platformName() == QLatin1String("cocoa"));
    m_pressed = true;
    m_dragStarted = false;
    m_pressPoint = QPoint(x, y);
    m_pressRow = RowFromXY(x, y);
    // Answering true claims the whole press: moves go to MouseDrag, the release goes to MouseUp,
    // and the list selects nothing.
    m_pressTaken = MouseDown(x, y);
    event->accept();
    if (m_pressTaken || event->button() != Qt::LeftButton)
        return;

    const qint32 row = m_pressRow;
    const qint32 column = ColumnFromXY(x, y);
    if (row >= 0 && column >= 0) {
        const QRect cell = CellRect(row, column);
        if (CellClick(row, column, x - cell.left(), y - cell.top()))
            return;
        const RowItem& item = m_rows[static_cast<size_t>(row)];
        const qint32 cellX = x - cell.left();
        // Tests the triangle's own strip, as PaintCell places it; a press on the text to its right
        // selects the folder instead.
        if (column == 0 && m_hierarchical && item.folder && cellX >= kDisclosureWidth * item.depth &&
            cellX < kDisclosureWidth * (item.depth + 1)) {
            SetExpanded(row, !item.expanded);
            return;
        }
        if (CellType(row, column) == TypeCheckbox) {
            const qint32 boxLeft =
                kTextInset + (column == 0 && m_hierarchical ? kDisclosureWidth * (item.depth + 1) : 0);
            // Just the box's width is tested, so a press above or below the box within the row
            // also toggles it.
            if (cellX >= boxLeft && cellX < boxLeft + kCheckboxSize) {
                // The list's own check setter: the action is raised once, here.
                Listbox::SetCellCheck(row, column, !CellCheck(row, column));
                CellAction(row, column);
                return;
            }
        }
    }
    // A press right of the last column still selects its row, and one below the last row arrives
    // as -1, which may clear the selection.
    SelectByUser(row, event->modifiers());
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press, so the press is handled here first; it
    // also sets m_pressTaken for the test below.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !m_pressTaken)
        DoubleClick();
}

void Listbox::mouseMoveEvent(QMouseEvent* event)
{
    m_modifiers = event->modifiers();
    const qint32 x = static_cast<qint32>(event->position().x());
    const qint32 y = static_cast<qint32>(event->position().y());
    if (!m_pressed) {
        MouseMove(x, y);
        return;
    }
    if (m_pressTaken) {
        MouseDrag(x, y);
        return;
    }
    if (m_dragStarted || m_pressRow < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    // Movement below Qt's start distance stays a click. With reordering enabled the row is moved
    // on release, and no drag leaves the list.
    if ((m_enableDragReorder || m_enableDrag) &&
        (QPoint(x, y) - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragStarted = true;
        if (!m_enableDragReorder)
            StartRowDrag(m_pressRow);
        return;
    }
    if (m_enableDragReorder || m_enableDrag)
        return;
    // The list's own drag selection: the row under the pointer, or in a
    // multiple selection every row from the pressed one to it.
    const qint32 row = RowFromXY(std::clamp(x, 0, std::max(ViewWidth() - 1, 0)), y);
    if (row >= 0)
        SelectByUser(row, m_selectionType == SelectionMultiple ? Qt::ShiftModifier : Qt::NoModifier);
}

void Listbox::StartRowDrag(qint32 row)
{
    DragItem item;
    if (!DragRow(item, row) || item.Text.isEmpty())
        return;
    // Qt deletes the drag object when it is done, and the drag owns its data, so neither is
    // deleted here.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(item.Text);
    drag->setMimeData(data);
    // Cleared before exec(), since the release that ends the drag goes to the drag and not to
    // mouseReleaseEvent.
    m_pressed = false;
    drag->exec(Qt::CopyAction);
}

void Listbox::mouseReleaseEvent(QMouseEvent* event)
{
    m_modifiers = event->modifiers();
    const qint32 x = static_cast<qint32>(event->position().x());
    const qint32 y = static_cast<qint32>(event->position().y());
    // Read before m_dragStarted is reset below.
    const bool reordering = m_dragStarted && m_enableDragReorder;
    m_pressed = false;
    m_dragStarted = false;
    if (reordering) {
        const qint32 from = ListIndex();
        qint32 to = RowFromXY(std::clamp(x, 0, std::max(ViewWidth() - 1, 0)), y);
        // Released above the view, the row goes to the top; below the last row it goes to the end,
        // as ListCount() is an insertion position.
        if (to < 0)
            to = y < 0 ? 0 : ListCount();
        if (from >= 0 && to != from && !DragReorderRows(to, -1))
            MoveRow(from, to);
    }
    if (m_pressTaken)
        MouseUp(x, y);
    event->accept();
}

void Listbox::MoveRow(qint32 from, qint32 to)
{
    if (from < 0 || from >= ListCount())
        return;
    to = std::clamp(to, 0, ListCount());
    RowItem item = std::move(m_rows[static_cast<size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    // The target counts positions before the removal: moving row 1 to 4 takes it out first, so it
    // goes in at 3, right before the row that was 4.
    if (to > from)
        --to;
    m_rows.insert(m_rows.begin() + to, std::move(item));
    m_anchorRow = to;
    viewport()->update();
}

void Listbox::wheelEvent(QWheelEvent* event)
{
    m_modifiers = event->modifiers();
    const QPoint angle = event->angleDelta();
    // A notch is 120 units: an angle of -120 at three lines per notch gives 3 rows down. Sideways,
    // a notch makes 3 * 16 = 48 pixels.
    const qint32 deltaY =
        static_cast<qint32>(std::lround(-angle.y() / 120.0 * QApplication::wheelScrollLines()));
    const qint32 deltaX = static_cast<qint32>(std::lround(-angle.x() / 120.0 * 3 * 16));
    const qint32 x = static_cast<qint32>(event->position().x());
    const qint32 y = static_cast<qint32>(event->position().y());
    event->accept();
    if (MouseWheel(x, y, deltaX, deltaY))
        return;
    const qint32 visible = std::max(ViewHeight() / std::max(RowHeight(), 1), 1);
    SetScrollPosition(std::clamp(m_scrollPosition + deltaY, 0, std::max(ListCount() - visible, 0)));
    SetScrollPositionX(
        std::clamp(m_scrollPositionX + deltaX, 0, std::max(TotalColumnWidth() - ViewWidth(), 0)));
}

void Listbox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // A menu asked for by mouse is held back when MouseDown claimed the press; one asked for by
    // keyboard still opens.
    if (m_pressTaken && event->reason() == QContextMenuEvent::Mouse)
        return;
    QMenu menu(this);
    const qint32 x = event->pos().x();
    const qint32 y = event->pos().y();
    if (ConstructContextualMenu(menu, x, y) && !menu.isEmpty())
        menu.exec(event->globalPos());
}

// --- cell editing ---------------------------------------------------------

void Listbox::EditCell(qint32 row, qint32 column)
{
    CheckCell(row, column);
    // m_editRow and m_editColumn serve one editor at a time, so the old text has to be stored
    // before they are overwritten.
    if (m_editor)
        EndEditing(true);
    m_editRow = row;
    m_editColumn = column;
    auto* editor = new QLineEdit(viewport());
    editor->setFrame(false);
    editor->setText(Cell(row, column));
    editor->setGeometry(CellRect(row, column).adjusted(1, 1, -1, -1));
    m_editor = editor;
    // Return raises both signals, and a loss of focus the second alone; EndEditing does its work
    // once, as the later call finds no editor.
    connect(editor, &QLineEdit::returnPressed, this, [this] { EndEditing(true); });
    connect(editor, &QLineEdit::editingFinished, this, [this] { EndEditing(true); });
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
}

bool Listbox::IsEditingCell() const
{
    return !m_editor.isNull();
}

void Listbox::EndEditing(bool keep)
{
    QLineEdit* editor = m_editor;
    if (!editor)
        return;
    // Cleared first: hiding the editor takes its focus, which can raise editingFinished and come
    // back here, where it must find no editor.
    m_editor = nullptr;
    const QString text = editor->text();
    editor->hide();
    // Deleted later, because this can run inside one of the editor's own signals.
    editor->deleteLater();
    // The text is dropped if the cell is no longer in the list. Otherwise it is stored before
    // CellAction, so that an override reads the new value.
    if (keep && m_editRow >= 0 && m_editRow < ListCount() && m_editColumn < ColumnCount()) {
        CellAt(m_editRow, m_editColumn).text = text;
        InvalidateCell(m_editRow, m_editColumn);
        CellAction(m_editRow, m_editColumn);
    }
    setFocus(Qt::OtherFocusReason);
}

} // namespace krax::controls
