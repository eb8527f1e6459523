/*
 * Extends the framework's Listbox with section headers, count badges, icons, a header row that
 * floats at the top of the view, type-to-search, column resizing from the rows and sorting. The
 * extra state lives in records stored in the base class's own row and cell tag slots, and the tags
 * callers see are fields inside those records. Adding a row therefore goes through the base call
 * first and then FinishAddedRow, which attaches the record before the scrollbar is refreshed.
 * Mouse handling is a small state machine: a press decides between resizing, pressing the header
 * and selecting, and drag and release follow that decision. Drawing is handed to the painter, and
 * owners take part through optional handlers and signals.
 */
#include "controls/sidebar_listbox/SidebarListbox.h"

#include "controls/sidebar_listbox/ListboxValues.h"
#include "controls/sidebar_listbox/OutOfBoundsException.h"
#include "controls/sidebar_listbox/SidebarListboxPainter.h"
#include "graphics/Graphics.h"
#include "graphics/ListboxLookSource.h"
#include "platform/AppearanceTheme.h"

#include <QImage>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace krax::controls {
namespace {

using foundation::Variant;
using namespace ListboxValues;

using RowRecord = std::shared_ptr<SidebarListboxData>;
using CellRecord = std::shared_ptr<SidebarListboxCellData>;

// How near a column's right edge a press or the pointer counts as on it.
constexpr qint32 kEdgeReach = 2;

// Three-way comparison for sorting: 9 against 10 gives -1, equal values give 0. A NaN on either
// side also gives 0, since both comparisons are then false.
qint32 Order(double first, double second)
{
    return first > second ? 1 : (first < second ? -1 : 0);
}

} // namespace

// The painter receives a reference to a list that is still being built, so its constructor may
// keep the reference but must not rely on the members set in the body below.
SidebarListbox::SidebarListbox(QWidget* parent)
    : Listbox(parent)
    , m_painter(std::make_unique<SidebarListboxPainter>(*this))
{
    // -1 means no row, here and for the last list index.
    m_dragHighlightRow = -1;
    m_lastListIndex = -1;
    m_currentAppleTheme = platform::AppearanceTheme::CurrentAppearanceThemeMBS();
    m_oddRowColor = QColor(0xF9, 0xF9, 0xF9);
    m_evenRowColor = QColor(0xED, 0xF1, 0xF5);
}

// Defined here rather than inline because the unique_ptr needs the painter's complete type to
// delete it, and this file includes it.
SidebarListbox::~SidebarListbox() = default;

// --- properties -----------------------------------------------------------

void SidebarListbox::SetBackgroundStyle(qint32 style)
{
    m_backgroundStyle = style;
    // A -1 stands for all rows or all columns, here and in the calls below; a row number with
    // column -1 repaints that whole row.
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetHasRightBorder(bool hasRightBorder)
{
    m_hasRightBorder = hasRightBorder;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetShowGridLines(bool show)
{
    m_showGridLines = show;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetCellTextSize(qint32 size)
{
    m_cellTextSize = size;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetCellTextFont(const QString& font)
{
    m_cellTextFont = font;
    InvalidateCell(-1, -1);
}

void SidebarListbox::SetListIndex(qint32 row)
{
    // -1 is let through because it clears the selection. Rows outside the list and section headers
    // are refused silently: the selection stays as it was and no change signal goes out.
    if (row != -1 && (!RowInBounds(row) || RowIsHeader(row)))
        return;
    Listbox::SetListIndex(row);
    emit change();
}

// --- opening --------------------------------------------------------------

void SidebarListbox::OpenEvent()
{
    // Every row already present gets a fresh record, so flags, tags and pictures set on rows
    // before opening do not survive it.
    m_dragHighlightRow = -1;
    for (qint32 row = 0; row < ListCount(); ++row)
        SetPrivateRowData(row, SidebarListboxData(false, std::nullopt, 0, Variant(), false));
    if (HasHeading())
        for (qint32 column = 0; column < ColumnCount(); ++column)
            Column(column).MinWidthActual = 20;
    // The font decides for both: without a cell font, the size is taken from the control too, even
    // if a cell size was set earlier. A fractional size is rounded, so 12.5 becomes 13.
    if (m_cellTextFont.isEmpty()) {
        m_cellTextFont = TextFont();
        m_cellTextSize = static_cast<qint32>(std::lround(Listbox::TextSize()));
    }
    // Comes before the signal, so that handlers of opened find the scroll position already
    // settled.
    UpdateScrollbar();
    emit opened();
}

// --- records --------------------------------------------------------------

SidebarListboxData& SidebarListbox::PrivateRowData(qint32 row)
{
    // The base class is named explicitly because the list's own RowTag hides it and itself calls
    // this method; an unqualified call would recurse without end. The row is not checked here, so
    // callers must pass one that exists.
    const std::any& tag = Listbox::RowTag(row);
    // The pointer form of any_cast yields null instead of throwing when the slot is empty or holds
    // another type; the second test covers an empty shared pointer. Either case falls through to
    // creating a record.
    if (const auto* record = std::any_cast<RowRecord>(&tag); record && *record)
        return **record;
    auto created = std::make_shared<SidebarListboxData>(false, std::nullopt, 0, Variant(), false);
    // The reference is taken before the pointer is moved into the slot. The object itself does not
    // move, so the reference stays good for as long as the slot keeps this record.
    SidebarListboxData& result = *created;
    Listbox::SetRowTag(row, RowRecord(std::move(created)));
    return result;
}

// Replaces the whole record, including text colour, badge and other fields the caller did not
// fill. References obtained earlier from PrivateRowData belong to the old record and must not be
// used afterwards.
void SidebarListbox::SetPrivateRowData(qint32 row, SidebarListboxData record)
{
    // The slot must hold exactly a shared pointer to SidebarListboxData, since PrivateRowData
    // casts to that type and would replace anything else with an empty record.
    Listbox::SetRowTag(row, std::make_shared<SidebarListboxData>(std::move(record)));
}

// Works as PrivateRowData does, for one cell: the record is made on first use, so even a plain
// query such as CellHasCheckboxTVX may store a new one.
SidebarListboxCellData& SidebarListbox::PrivateCellData(qint32 row, qint32 column)
{
    const std::any& tag = Listbox::CellTag(row, column);
    if (const auto* record = std::any_cast<CellRecord>(&tag); record && *record)
        return **record;
    // Anything but a record (there never is) gives way to a fresh one.
    auto created = std::make_shared<SidebarListboxCellData>();
    SidebarListboxCellData& result = *created;
    Listbox::SetCellTag(row, column, CellRecord(std::move(created)));
    return result;
}

void SidebarListbox::SetPrivateCellData(qint32 row, qint32 column, SidebarListboxCellData record)
{
    Listbox::SetCellTag(row, column, std::make_shared<SidebarListboxCellData>(std::move(record)));
}

// Returns the caller's tag from inside the record, not the base class's slot, which holds the
// record itself.
Variant SidebarListbox::RowTag(qint32 row)
{
    return PrivateRowData(row).RowTag;
}

void SidebarListbox::SetRowTag(qint32 row, const Variant& tag)
{
    PrivateRowData(row).RowTag = tag;
}

Variant SidebarListbox::CellTag(qint32 row, qint32 column)
{
    return PrivateCellData(row, column).Tag;
}

void SidebarListbox::SetCellTag(qint32 row, qint32 column, const Variant& tag)
{
    PrivateCellData(row, column).Tag = tag;
}

// --- bounds and header flags ----------------------------------------------

bool SidebarListbox::RowInBounds(qint32 row) const
{
    // An empty list has no valid row: with a count of 0 the upper limit is -1. The usual -1 for no
    // selection fails the first test.
    return row >= 0 && row <= ListCount() - 1;
}

bool SidebarListbox::ColumnInBounds(qint32 column) const
{
    return column >= 0 && column <= ColumnCount() - 1;
}

bool SidebarListbox::CellInBounds(qint32 row, qint32 column) const
{
    return RowInBounds(row) && ColumnInBounds(column);
}

// Gives false for rows outside the list, so callers can pass -1 or a stale index without checking.
// The bounds test must come first, because PrivateRowData would otherwise reach for a row that
// does not exist.
bool SidebarListbox::RowIsHeader(qint32 row)
{
    return RowInBounds(row) && PrivateRowData(row).RowIsHeader;
}

void SidebarListbox::SetRowIsHeader(qint32 row, bool isHeader)
{
    PrivateRowData(row).RowIsHeader = isHeader;
    InvalidateCell(row, -1);
}

bool SidebarListbox::ActualRowIsEntireListHeaderTVX(qint32 row)
{
    // When row 0 heads the entire list it is drawn at the top of the view while scrolled, so the
    // row at the scroll position answers for row 0. With the view scrolled to 5, asking about row
    // 5 reads the flag of row 0.
    if (ListCount() > 0 && PrivateRowData(0).RowIsEntireListHeader && row == ScrollPosition())
        row = 0;
    return RowInBounds(row) && PrivateRowData(row).RowIsEntireListHeader;
}

void SidebarListbox::SetActualRowIsEntireListHeaderTVX(qint32 row, bool isHeader)
{
    PrivateRowData(row).RowIsEntireListHeader = isHeader;
    InvalidateCell(row, -1);
}

bool SidebarListbox::VisualRowIsEntireListHeaderTVX(qint32 row)
{
    if (ListCount() > 0 && PrivateRowData(0).RowIsEntireListHeader && row == ScrollPosition())
        return true;
    return ActualRowIsEntireListHeaderTVX(row);
}

// Brings scroll position and floating header back in step with the rows. It reads the record of
// row 0, so after a change to the rows it must run once their records are in place.
void SidebarListbox::UpdateScrollbar()
{
    // Handlers run first and may alter the list or its scrolling; the checks below work on
    // whatever they leave.
    emit updateScrollbar();
    if (ListCount() < ScrollPosition())
        SetScrollPosition(ListCount());
    // The floating header has moved, so both its old and its new place need repainting. Drawn last
    // at row 3 with the view now at 5, rows 3 and 5 are repainted and 5 is remembered.
    if (ListCount() > 0 && ActualRowIsEntireListHeaderTVX(0) &&
        m_lastCustomHeaderRowDrawnAs != ScrollPosition()) {
        InvalidateCell(m_lastCustomHeaderRowDrawnAs, -1);
        m_lastCustomHeaderRowDrawnAs = ScrollPosition();
        InvalidateCell(m_lastCustomHeaderRowDrawnAs, -1);
    }
}

// The list's own walk follows the horizontal scroll and ignores y. With widths 50 and 80 scrolled
// by 20, column 0 spans -20 to 30 and column 1 spans 30 to 110; x = 30 goes to column 0, because
// both edges count and the left column is tested first. Past 110 the result is -1.
qint32 SidebarListbox::ColumnFromXY(qint32 x, qint32 y, bool useFramework) const
{
    if (useFramework)
        return Listbox::ColumnFromXY(x, y);
    qint32 left = -ScrollPositionX();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        const qint32 width = Column(column).WidthActual;
        if (x >= left && x <= left + width)
            return column;
        left += width;
    }
    return -1;
}

// --- adding and removing rows ---------------------------------------------

void SidebarListbox::FinishAddedRow(qint32 row, qint32 columnZeroOffset, SidebarListboxData record,
                                    bool redraw)
{
    // The indent is kept as the alignment offset of the first cell. That is why the insert methods
    // pass 0 as the base class's own indent.
    Listbox::SetCellAlignmentOffset(row, 0, columnZeroOffset);
    // Must come before UpdateScrollbar, which looks at the record of row 0, possibly the very row
    // just inserted.
    SetPrivateRowData(row, std::move(record));
    UpdateScrollbar();
    if (redraw)
        InvalidateCell(LastIndex(), -1);
}

void SidebarListbox::AddRow(const QStringList& texts)
{
    // An empty list of texts still adds a row, with a blank first cell. Only the first text goes
    // to the base class; the others are set cell by cell afterwards.
    Listbox::AddRow(QStringList{texts.isEmpty() ? QString() : texts.first()});
    const qint32 row = LastIndex();
    for (qsizetype i = 1; i < texts.size(); ++i)
        SetCell(row, static_cast<qint32>(i), texts[i]);
    FinishAddedRow(row, 0, SidebarListboxData(false, std::nullopt, 0, Variant(), false), true);
}

void SidebarListbox::AddRowSmartTVX(const QString& text, bool isHeader, const Variant& rowTag,
                                    const std::optional<graphics::PictureTVX>& picture, qint32 indent)
{
    Listbox::AddRow(QStringList{text});
    FinishAddedRow(LastIndex(), indent, SidebarListboxData(isHeader, picture, 0, rowTag, false), true);
}

void SidebarListbox::InsertRow(qint32 row, const QString& text, qint32 indent)
{
    Listbox::InsertRow(row, text, 0);
    FinishAddedRow(row, indent, SidebarListboxData(false, std::nullopt, 0, Variant(), false), true);
}

void SidebarListbox::InsertRowSmartTVX(qint32 row, const QString& text, bool isHeader, const Variant& rowTag,
                                       const std::optional<graphics::PictureTVX>& picture, qint32 indent,
                                       bool isEntireListHeader)
{
    Listbox::InsertRow(row, text, 0);
    FinishAddedRow(row, indent, SidebarListboxData(isHeader, picture, 0, rowTag, isEntireListHeader), true);
}

// Folders differ from plain rows in the record's type, 1 instead of 0. Handle_DoubleClick relies
// on it to decide whether a row can be opened and closed.
void SidebarListbox::AddFolder(const QString& text)
{
    Listbox::AddFolder(text);
    FinishAddedRow(LastIndex(), 0, SidebarListboxData(false, std::nullopt, 1, Variant(), false), true);
}

void SidebarListbox::AddFolderSmartTVX(const QString& text, bool isHeader, const Variant& rowTag,
                                       const std::optional<graphics::PictureTVX>& picture, qint32 indent)
{
    Listbox::AddFolder(text);
    FinishAddedRow(LastIndex(), indent, SidebarListboxData(isHeader, picture, 1, rowTag, false), true);
}

void SidebarListbox::InsertFolder(qint32 row, const QString& text, bool isHeader, const Variant& rowTag,
                                  const std::optional<graphics::PictureTVX>& picture, qint32 indent)
{
    Listbox::InsertFolder(row, text, 0);
    // Unlike the other ways of adding a row, this one does not ask for a repaint through
    // FinishAddedRow.
    FinishAddedRow(row, indent, SidebarListboxData(isHeader, picture, 1, rowTag, false), false);
}

void SidebarListbox::InsertFolder(qint32, const QString&, qint32) {}

// The tags go to columns 0, 1, 2 and so on, in order, so there must not be more tags than columns.
// The row is added first because each tag needs an existing cell to sit in.
void SidebarListbox::AddRowWithCellTagsTVX(const QString& text, const std::vector<Variant>& cellTags)
{
    AddRow(QStringList{text});
    const qint32 row = LastIndex();
    for (size_t i = 0; i < cellTags.size(); ++i)
        SetCellTag(row, static_cast<qint32>(i), cellTags[i]);
}

void SidebarListbox::AddRowWithRowTagAndCellTagsTVX(const QString& text, const Variant& rowTag,
                                                    const std::vector<Variant>& cellTags)
{
    AddRow(QStringList{text});
    const qint32 row = LastIndex();
    // Has to follow AddRow, which attaches a record with an empty tag and would wipe one set
    // earlier.
    SetRowTag(row, rowTag);
    for (size_t i = 0; i < cellTags.size(); ++i)
        SetCellTag(row, static_cast<qint32>(i), cellTags[i]);
}

void SidebarListbox::AddRowWithColumnsTVX(const QStringList& texts)
{
    qint32 row = -1;
    // Takes texts 0 to 64, at most 65 of them, and ignores the rest. With no texts at all no row
    // is added, unlike AddRow, which adds a blank one.
    for (qsizetype counter = 0; counter < texts.size() && counter <= 64; ++counter) {
        if (counter == 0) {
            AddRow(QStringList{texts[0]});
            row = LastIndex();
        } else {
            SetCell(row, static_cast<qint32>(counter), texts[counter]);
        }
    }
}

void SidebarListbox::RemoveRow(qint32 row)
{
    Listbox::RemoveRow(row);
    // Removing rows near the end can leave the view scrolled past what remains: at position 10
    // with 9 rows left, it goes back to 9.
    SetScrollPosition(static_cast<qint32>(std::min<double>(ScrollPosition(), ListCount())));
    UpdateScrollbar();
}

void SidebarListbox::DeleteAllRows()
{
    // Scrolls to the top while the rows still exist, so the position never points beyond the
    // emptied list.
    SetScrollPosition(0);
    Listbox::DeleteAllRows();
    UpdateScrollbar();
}

// --- row and cell properties ----------------------------------------------

bool SidebarListbox::RowShowCount(qint32 row)
{
    return PrivateRowData(row).RowShowCount;
}

void SidebarListbox::SetRowShowCount(qint32 row, bool show)
{
    PrivateRowData(row).RowShowCount = show;
    InvalidateCell(row, -1);
    Invalidate(true);
}

Variant SidebarListbox::RowCountBoxValue(qint32 row)
{
    return PrivateRowData(row).RowCountBoxValue;
}

void SidebarListbox::SetRowCountBoxValue(qint32 row, const Variant& value)
{
    SidebarListboxData& record = PrivateRowData(row);
    record.RowCountBoxValue = value;
    // A hidden badge needs no repaint; its value is only stored and shows once SetRowShowCount
    // turns it on.
    if (record.RowShowCount) {
        InvalidateCell(row, -1);
        Invalidate(true);
    }
}

QColor SidebarListbox::RowTextColor(qint32 row)
{
    return PrivateRowData(row).RowTextColor;
}

void SidebarListbox::SetRowTextColor(qint32 row, const QColor& color)
{
    PrivateRowData(row).RowTextColor = color;
    InvalidateCell(row, -1);
}

bool SidebarListbox::UseAltRowTextColor(qint32 row)
{
    return PrivateRowData(row).UseAltRowTextColor;
}

void SidebarListbox::SetUseAltRowTextColor(qint32 row, bool use)
{
    PrivateRowData(row).UseAltRowTextColor = use;
    InvalidateCell(row, -1);
}

qint32 SidebarListbox::RowDarorTVX(qint32 row)
{
    return PrivateRowData(row).RowDaror;
}

void SidebarListbox::SetRowDarorTVX(qint32 row, qint32 level)
{
    PrivateRowData(row).RowDaror = level;
    InvalidateCell(row, -1);
}

void SidebarListbox::SetRowPictureRetina(qint32 row, const std::optional<graphics::PictureTVX>& picture)
{
    PrivateRowData(row).RowPicture = picture;
    InvalidateCell(row, 0);
}

// Returns the row's picture and, if asked to, fetches a missing one from the owner's handler. An
// answer is stored in the record, so the handler is not asked again for that row; without an
// answer it is asked on the next call too.
std::optional<graphics::PictureTVX> SidebarListbox::RowPictureRetina(qint32 row, bool askOwner)
{
    SidebarListboxData& record = PrivateRowData(row);
    if (askOwner && !record.RowPicture && m_getCustomRowIcon) {
        std::optional<graphics::PictureTVX> answer = m_getCustomRowIcon(row);
        // The handler may have changed the list; read the record afresh.
        if (answer && RowInBounds(row))
            PrivateRowData(row).RowPicture = std::move(answer);
    }
    // Tested again because the handler may have removed the row; it then yields no picture instead
    // of reading a row that is gone.
    return RowInBounds(row) ? PrivateRowData(row).RowPicture : std::nullopt;
}

qint32 SidebarListbox::RowTypeForIndex(qint32 row)
{
    return PrivateRowData(row).RowType;
}

bool SidebarListbox::CellHasCheckboxTVX(qint32 row, qint32 column)
{
    return PrivateCellData(row, column).HasCheckbox;
}

void SidebarListbox::SetCellHasCheckBoxTVX(qint32 row, qint32 column, bool hasCheckbox)
{
    PrivateCellData(row, column).HasCheckbox = hasCheckbox;
    InvalidateCell(row, column);
}

// Emits cellAction for checks set from code as well as for clicks, since CellClick comes through
// here too. A handler that sets the same cell again will be called again.
void SidebarListbox::SetCellCheck(qint32 row, qint32 column, bool checked)
{
    Listbox::SetCellCheck(row, column, checked);
    emit cellAction(row, column);
}

QSize SidebarListbox::CellCheckboxSize()
{
    const graphics::PictureRef picture =
        graphics::ListboxLookSource::current().imgDarkCheckboxCheckedNormal();
    // Without a picture from the current look, 16 by 16 keeps the hit area in CellClick usable.
    if (!picture)
        return QSize(16, 16);
    return QSize(picture->width(), picture->height());
}

// --- selection queries ----------------------------------------------------

qint32 SidebarListbox::SelEndIndex() const
{
    // Searches from the bottom, so the first hit is the last selected row. The -1 for no selection
    // lets KeyDown start at row 0 by adding 1.
    for (qint32 row = ListCount() - 1; row >= 0; --row)
        if (Selected(row))
            return row;
    return -1;
}

void SidebarListbox::SetHighlightRow(qint32 row)
{
    m_dragHighlightRow = row;
    InvalidateCell(-1, -1);
}

// Two full passes give the first tag priority: a row carrying it wins even if the second tag
// appears further up. The first match ends the search, and if that row is a section header,
// SetListIndex refuses it and the old selection stays.
void SidebarListbox::SetListboxSelection(const Variant& tag, const Variant& secondTag, qint32 fallbackRow)
{
    for (qint32 row = 0; row < ListCount(); ++row)
        if (RowTag(row) == tag) {
            SetListIndex(row);
            return;
        }
    for (qint32 row = 0; row < ListCount(); ++row)
        if (RowTag(row) == secondTag) {
            SetListIndex(row);
            return;
        }
    SetListIndex(fallbackRow);
}

// --- columns --------------------------------------------------------------

void SidebarListbox::AdjustColumnWidths()
{
    // A one-pixel image is enough, because the graphics object is only used to measure text in the
    // cell font.
    QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
    graphics::Graphics g(surface);
    g.setTextFont(m_cellTextFont);
    g.setTextSize(m_cellTextSize);
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        qint32 w = 0;
        for (qint32 row = 0; row < ListCount(); ++row) {
            qint32 custom = 0;
            // A width from the owner's handler is taken as it is, without indent, checkbox or
            // margin.
            if (m_getCustomCellWidth && m_getCustomCellWidth(row, column, custom)) {
                w = std::max(w, custom);
                continue;
            }
            g.setBold(CellBold(row, column));
            const qint32 extra = CellType(row, column) == TypeCheckbox ? 16 : 0;
            const qint32 content = GetRowTextIndent(row, column) + extra +
                                   static_cast<qint32>(g.stringWidth(Cell(row, column))) + 4;
            w = std::max(content, w);
        }
        const ListColumn& col = Column(column);
        // With no rows the column keeps its present width, unless its heading needs more: the 4
        // taken off here is added back below.
        if (ListCount() == 0)
            w = col.WidthActual - 4;
        const qint32 heading = static_cast<qint32>(g.stringWidth(Heading(column))) + 12;
        // A heading 40 wide counts as 52. Against content of 60 the column becomes 64; against
        // content of 30 it becomes 56.
        w = std::max(heading, w) + 4;
        if (col.MaxWidthActual != -1)
            w = std::min(w, col.MaxWidthActual);
        // The minimum is applied after the maximum and so wins if the two conflict; -1 means no
        // limit for either.
        if (col.MinWidthActual != -1)
            w = std::max(w, col.MinWidthActual);
        // Added after the limits, so the first column of a hierarchical list may exceed its
        // maximum by 13.
        if (column == 0 && Hierarchical())
            w += 13;
        widths << QString::number(w);
    }
    SetColumnWidths(widths.join(QLatin1Char(',')));
}

QString SidebarListbox::GetActualColumnWidths(qint32 minimumWidth) const
{
    QStringList widths;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        widths << QString::number(std::max(Column(column).WidthActual, minimumWidth));
    return widths.join(QLatin1Char(','));
}

qint32 SidebarListbox::GetTotalColumnWidths() const
{
    qint32 total = 0;
    for (qint32 column = 0; column < ColumnCount(); ++column)
        total += Column(column).WidthActual;
    return total;
}

// Counts whole rows only: a height of 205 with rows of 20 gives 10. A row height of 0 is treated
// as 1 to avoid dividing by zero.
qint32 SidebarListbox::VisibleRowCountTVX() const
{
    // The control's whole height: a heading is not taken off.
    return static_cast<qint32>(std::floor(static_cast<double>(height()) / std::max(RowHeight(), 1)));
}

void SidebarListbox::SetColumnCount(qint32 count)
{
    if (count <= 0)
        throw OutOfBoundsException("a list needs at least one column");
    // A sorted or selected heading that is about to disappear is cleared while its column still
    // exists. Going to 3 columns with column 3 sorted clears both; with column 2 sorted nothing
    // changes.
    if (count < ColumnCount() && (HeadingIndex() > count - 1 || SortedColumn() > count - 1)) {
        SetHeadingIndex(-1);
        SetSortedColumn(-1);
    }
    Listbox::SetColumnCount(count);
}

// Keeps the heading index on the same column as the sort, but does not reorder the rows; callers
// follow with Sort. A column past the last clears the sorting, and the nested call ends there
// because -1 can never be past the last.
void SidebarListbox::SetSortedColumn(qint32 column)
{
    if (column == SortedColumn())
        return;
    if (column > ColumnCount() - 1) {
        SetSortedColumn(-1);
        return;
    }
    Listbox::SetHeadingIndex(column);
    Listbox::SetSortedColumn(column);
}

void SidebarListbox::SetHeadingIndex(qint32 column)
{
    Listbox::SetHeadingIndex(column);
    Listbox::SetSortedColumn(column);
}

// Pressing the heading that is already sorted does nothing. Otherwise both indexes are set before
// the base class handles the press, so it sees the new column as the sorted one.
void SidebarListbox::PressHeader(qint32 column)
{
    if (column == SortedColumn())
        return;
    Listbox::SetHeadingIndex(column);
    Listbox::SetSortedColumn(column);
    Listbox::PressHeader(column);
}

void SidebarListbox::SetTextSize(double size)
{
    Listbox::SetTextSize(size);
    SetCellTextSize(static_cast<qint32>(std::lround(size)));
}

// --- painting, through the painter ----------------------------------------

bool SidebarListbox::CellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column)
{
    return m_painter->CellBackgroundPaint(g, row, column);
}

bool SidebarListbox::CellTextPaint(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y)
{
    return m_painter->CellTextPaint(g, row, column, x, y);
}

// Gives false when no handler is set, the same answer as a handler that did not paint the
// background itself.
bool SidebarListbox::RaiseCellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column)
{
    return m_cellBackgroundPaint && m_cellBackgroundPaint(g, row, column);
}

bool SidebarListbox::RaiseCellTextPaint(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y)
{
    return m_cellTextPaint && m_cellTextPaint(g, row, column, x, y);
}

void SidebarListbox::SetProperListTextStyle(graphics::Graphics& g, qint32 row, qint32 column)
{
    m_painter->SetProperListTextStyle(g, row, column);
}

qint32 SidebarListbox::GetRowTextIndent(qint32 row, qint32 column)
{
    return m_painter->GetRowTextIndent(row, column);
}

qint32 SidebarListbox::AbsoluteCellTextIndentTVX(qint32 row, qint32 column)
{
    return m_painter->AbsoluteCellTextIndentTVX(row, column);
}

qint32 SidebarListbox::AbsoluteCellIndentTVX(qint32 row, qint32 column)
{
    return m_painter->AbsoluteCellIndentTVX(row, column);
}

qint32 SidebarListbox::AbsoluteCellExtrasWidthTVX(qint32 row, qint32 column)
{
    return m_painter->AbsoluteCellExtrasWidthTVX(row, column);
}

// --- keyboard -------------------------------------------------------------

bool SidebarListbox::KeyDown(const QString& key)
{
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    const bool shift = KeyboardModifiers() & Qt::ShiftModifier;
    // Code 30 moves the selection up and 31 moves it down, both stepping over section headers; 29
    // expands the current row and 28 collapses it. Other keys go to the owner's handler first and
    // to the search only if that declines.
    if (code == 30) {
        if (ListIndex() == -1)
            return true;
        for (qint32 row = ListIndex() - 1; row >= 0; --row) {
            if (RowIsHeader(row))
                continue;
            if (shift) {
                SetSelected(row, true);
                if (ListIndex() < ScrollPosition())
                    SetScrollPosition(ListIndex());
            } else {
                SetListIndex(row);
            }
            break;
        }
        // The floating header covers the row at the scroll position. If the selection has landed
        // there, scrolling back by one brings it out from underneath.
        if (ListIndex() != -1 && VisualRowIsEntireListHeaderTVX(ListIndex()))
            SetScrollPosition(ScrollPosition() - 1);
        return true;
    }
    if (code == 31) {
        if (ListIndex() == -1)
            return true;
        // Starts below the last selected row rather than the current one, so repeated shifted
        // presses extend the selection downwards.
        for (qint32 row = SelEndIndex() + 1; row < ListCount(); ++row) {
            if (RowIsHeader(row))
                continue;
            if (shift) {
                SetSelected(row, true);
                // The new row becomes the bottom visible row.
                const qint32 top = row - VisibleRowCountTVX() + 1;
                if (top < SelEndIndex())
                    SetScrollPosition(top);
            } else {
                SetListIndex(row);
            }
            break;
        }
        return true;
    }
    if ((code == 29 || code == 28) && ListIndex() != -1) {
        SetExpanded(ListIndex(), code == 29);
        return true;
    }
    if (m_keyDown && m_keyDown(key))
        return true;
    return m_searchOnKeydown && HandleKeyDownSearch(key);
}

// Finds the first ordinary row whose cell begins with the typed text, ignoring case. Keys pressed
// in quick succession build up a prefix, and a pause starts a new one. Without a match the
// selection is cleared, unless the list requires one.
bool SidebarListbox::HandleKeyDownSearch(const QString& key)
{
    const Qt::KeyboardModifiers modifiers = KeyboardModifiers();
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const ushort code = key.isEmpty() ? 0 : key.at(0).unicode();
    for (ushort ignored : {3, 13, 8, 28, 29, 30, 31, 127})
        if (code == ignored)
            return false;
    // Searches the sorted column, else the default one, else column 0. The clamp guards against a
    // default beyond the present columns and needs at least one column, which SetColumnCount
    // insists on.
    qint32 column = SortedColumn() != -1 ? SortedColumn() : m_defaultSearchColumn;
    if (column == -1)
        column = 0;
    column = std::clamp(column, 0, ColumnCount() - 1);
    const double now = Ticks();
    const double elapsed = now - m_lastKeyPressedAt;
    // The same character again within 20 ticks is dropped, and the time of the last key is left
    // alone. From 20 to 59 ticks it is added to the prefix.
    if (elapsed < 20 && !m_lastKeyPressed.isEmpty() && key == m_lastKeyPressed.right(1))
        return false;
    // For example, "a" at tick 100 and "b" at 130 search for "ab"; a "c" at 200 comes 70 ticks
    // later and searches for "c" alone.
    if (elapsed < 60)
        m_lastKeyPressed += key;
    else
        m_lastKeyPressed = key;
    m_lastKeyPressedAt = now;
    const QString typed = m_lastKeyPressed.toLower();
    for (qint32 row = 0; row < ListCount(); ++row) {
        if (PrivateRowData(row).RowIsHeader)
            continue;
        if (Cell(row, column).left(typed.size()).toLower() == typed) {
            SetListIndex(row);
            return true;
        }
    }
    if (!RequiresSelection())
        SetListIndex(-1);
    return false;
}

void SidebarListbox::KeyUp(const QString& key)
{
    UpdateScrollbar();
    emit keyUp(key);
}

// --- selection ------------------------------------------------------------

void SidebarListbox::Change()
{
    UpdateScrollbar();
    if (!RowInBounds(ListIndex())) {
        if (ListIndex() != -1)
            SetListIndex(-1);
        emit change();
        m_lastListIndex = ListIndex();
        return;
    }
    // Headers are collected first and deselected after the loop, so the selection is not altered
    // while it is being read.
    std::vector<qint32> headers;
    bool anyOrdinary = false;
    for (qint32 row = 0; row < ListCount(); ++row) {
        if (!Selected(row))
            continue;
        if (RowIsHeader(row))
            headers.push_back(row);
        else
            anyOrdinary = true;
    }
    // Only headers were selected. SetListIndex emits the change signal itself, so this branch
    // returns without emitting another.
    if (!anyOrdinary) {
        SetListIndex(-1);
        return;
    }
    for (qint32 row : headers)
        SetSelected(row, false);
    emit change();
    m_lastListIndex = ListIndex();
}

void SidebarListbox::SetSelectionFromXY(qint32 x, qint32 y)
{
    const qint32 row = RowFromXY(x, y);
    if (!RowInBounds(row) || RowIsHeader(row))
        return;
    if (row == ListIndex())
        return;
    const Qt::KeyboardModifiers modifiers = KeyboardModifiers();
    if (modifiers & Qt::ShiftModifier) {
        const qint32 current = ListIndex();
        // The current row is left out because it is the anchor. From row 3, a shifted press on 7
        // selects 4 to 7 and one on 1 selects 1 to 2. With no current row the range starts at 0.
        const qint32 from = row < current ? row : current + 1;
        const qint32 to = row < current ? current - 1 : row;
        for (qint32 r = from; r <= to; ++r)
            if (!RowIsHeader(r))
                SetSelected(r, true);
    } else if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        SetSelected(row, !Selected(row));
    } else {
        SetListIndex(row);
    }
}

// --- mouse ----------------------------------------------------------------

bool SidebarListbox::CellClick(qint32 row, qint32 column, qint32 x, qint32 y)
{
    // Remembered for Handle_DoubleClick, which edits the cell clicked last, so this must happen
    // before any early return.
    m_lastCellClickColumn = column;
    m_lastCellClickRow = row;
    if (RowInBounds(row) && CellHasCheckboxTVX(row, column)) {
        const qint32 left = AbsoluteCellIndentTVX(row, column);
        const QSize box = CellCheckboxSize();
        const qint32 top = static_cast<qint32>((RowHeight() - box.height()) / 2.0);
        // The hit area reaches 4 pixels past the box on the right. With a row height of 21 and a
        // box of 16, the top is 2.5 cut to 2, so y from 2 to 18 counts. A hit toggles the check
        // and keeps the click from the owner's handler.
        if (left <= x && x <= left + 4 + box.width() && top <= y && y <= top + box.height()) {
            SetCellCheck(row, column, !CellCheck(row, column));
            return true;
        }
    }
    return m_cellClick && m_cellClick(row, column, x, y);
}

void SidebarListbox::CellAction(qint32 row, qint32 column)
{
    emit cellAction(row, column);
}

// Decides what the whole gesture will be. A press near a resizable column's right edge comes
// first, then one on the floating header, and only the rest reaches the owner's handler. The flags
// set here steer MouseDrag and MouseUp.
bool SidebarListbox::MouseDown(qint32 x, qint32 y)
{
    m_lastClickedRow = RowFromXY(x, y);
    m_lastClickedColumn = ColumnFromXY(x, y, false);
    m_mouseDownX = x;
    m_mouseDownY = y;
    qint32 xInColumn = x;
    for (qint32 column = 0; column < m_lastClickedColumn; ++column)
        xInColumn -= Column(column).WidthActual;

    if (ColumnsResizable() && m_columnsResizableFromRows) {
        qint32 left = -ScrollPositionX();
        for (qint32 column = 0; column < ColumnCount(); ++column) {
            const qint32 width = Column(column).WidthActual;
            if (x >= left && x <= left + width) {
                m_columnDownLocalStart = left;
                m_columnDownDistToEnd = left + width - x;
                // The distance from pointer to edge is kept so that the edge does not jump to the
                // pointer when the drag begins.
                if (m_columnDownDistToEnd <= kEdgeReach) {
                    m_columnDownNum = column;
                    if (Column(column).UserResizable) {
                        m_currentlyResizingColumn = true;
                        return true;
                    }
                }
            }
            left += width;
        }
    }

    if (ColumnInBounds(m_lastClickedColumn) && VisualRowIsEntireListHeaderTVX(m_lastClickedRow)) {
        if (IsContextualClick()) {
            QMenu menu;
            if (m_constructContextualMenu)
                m_constructContextualMenu(menu, x, y);
        } else {
            m_currentlyPressingHeader = true;
            InvalidateCell(m_lastClickedRow, m_lastClickedColumn);
        }
        return true;
    }
    return m_mouseDown && m_mouseDown(x, y, xInColumn, m_lastClickedRow, m_lastClickedColumn);
}

void SidebarListbox::MouseDrag(qint32 x, qint32 y)
{
    emit mouseDrag(x, y);
    if (m_currentlyResizingColumn) {
        ListColumn& column = Column(m_columnDownNum);
        // For a column starting at 100 and 50 wide, pressed at 149, the distance is 1; dragging to
        // 160 gives 160 - 100 + 1 = 61. The column's minimum width is the lower limit.
        column.WidthActual =
            std::max(x - m_columnDownLocalStart + m_columnDownDistToEnd, column.MinWidthActual);
        // A drag that began on the floating header changes neither selection nor widths.
        SetColumnWidths(ColumnWidths());
    } else if (!m_currentlyPressingHeader) {
        SetSelectionFromXY(x, y);
    }
}

void SidebarListbox::MouseUp(qint32 x, qint32 y)
{
    if (m_currentlyResizingColumn) {
        m_currentlyResizingColumn = false;
        SetMouseCursor(std::nullopt);
        emit mouseUp(x, y);
        return;
    }
    if (m_currentlyPressingHeader) {
        m_currentlyPressingHeader = false;
        // Tested again at release, since the list may have scrolled or changed while the button
        // was down.
        if (ColumnInBounds(m_lastClickedColumn) && VisualRowIsEntireListHeaderTVX(m_lastClickedRow)) {
            if (SortedColumn() == m_lastClickedColumn) {
                ListColumn& column = Column(m_lastClickedColumn);
                // A second press on the sorted column turns its direction; anything other than 1
                // becomes 1, so a column without a direction starts ascending.
                column.SortDirection = column.SortDirection == 1 ? -1 : 1;
                Sort();
            } else {
                SetSortedColumn(m_lastClickedColumn);
                // Making a column the sorted one does not reorder the rows by
                // itself; the press must show them in the new order.
                Sort();
            }
            if (m_headerPressed)
                m_headerPressed(m_lastClickedColumn);
        }
        // Repaints the header without its pressed look. This path ends without the mouseUp signal,
        // which only ordinary releases and resizes emit.
        InvalidateCell(m_lastClickedRow, -1);
        return;
    }
    emit mouseUp(x, y);
}

void SidebarListbox::MouseMove(qint32 x, qint32 y)
{
    emit mouseMove(x, y);
    // During a resize the cursor is left alone, so it keeps its shape when the pointer strays from
    // the edge; MouseUp resets it.
    if (!ColumnsResizable() || !m_columnsResizableFromRows || m_currentlyResizingColumn)
        return;
    qint32 left = -ScrollPositionX();
    for (qint32 column = 0; column < ColumnCount(); ++column) {
        const qint32 width = Column(column).WidthActual;
        if (x >= left && x <= left + width) {
            if (left + width - x <= kEdgeReach)
                SetMouseCursor(Qt::SplitHCursor);
            else
                SetMouseCursor(std::nullopt);
            return;
        }
        left += width;
    }
    SetMouseCursor(std::nullopt);
}

void SidebarListbox::MouseEnter()
{
    m_mouseWithinBounds = true;
}

void SidebarListbox::MouseExit()
{
    m_mouseWithinBounds = false;
}

bool SidebarListbox::MouseWheel(qint32 x, qint32 y, qint32 deltaX, qint32 deltaY)
{
    if (m_mouseWheel && m_mouseWheel(x, y, deltaX, deltaY))
        return true;
    // Never above the first row, however short the list or far the turn.
    SetScrollPosition(std::max(std::min(ScrollPosition() + deltaY, ListCount() - VisibleRowCountTVX()), 0));
    // The same limits sideways: columns totalling 500 in a view of 300 scroll to 200 at most, and
    // columns narrower than the view stay at 0.
    SetScrollPositionX(
        std::max(std::min(ScrollPositionX() + deltaX, GetTotalColumnWidths() - ViewWidth()), 0));
    UpdateScrollbar();
    return true;
}

void SidebarListbox::DoubleClick()
{
    Handle_DoubleClick();
    emit doubleClick();
}

// The two steps are independent: a folder row is opened or closed, and the cell clicked last may
// also go into editing. That cell is checked again because rows may have gone since the click, and
// toggling the folder can change them too.
void SidebarListbox::Handle_DoubleClick()
{
    if (ListIndex() != -1 && Hierarchical() && RowTypeForIndex(ListIndex()) == 1)
        SetExpanded(ListIndex(), !Expanded(ListIndex()));
    if (RowInBounds(m_lastCellClickRow) && ColumnInBounds(m_lastCellClickColumn)) {
        const qint32 type = CellType(m_lastCellClickRow, m_lastCellClickColumn);
        if (type == TypeEditable || type == TypeEditableTextArea)
            EditCell(m_lastCellClickRow, m_lastCellClickColumn);
    }
}

void SidebarListbox::CollapseRow(qint32 row)
{
    emit collapseRow(row);
    // After the signal, because handlers may remove the child rows and the scroll position must
    // fit the new count.
    UpdateScrollbar();
}

void SidebarListbox::ExpandRow(qint32 row)
{
    emit expandRow(row);
    UpdateScrollbar();
    Invalidate(true);
}

void SidebarListbox::GotFocus()
{
    m_hasFocus = true;
}

void SidebarListbox::LostFocus()
{
    m_hasFocus = false;
}

// --- dragging and sorting -------------------------------------------------

bool SidebarListbox::DragReorderRows(qint32 newPosition, qint32 parentRow)
{
    const qint32 dragged = ListIndex();
    const qint32 from = std::min(dragged, newPosition);
    const qint32 to = std::max(dragged, newPosition);
    // Both ends are included: dragging row 2 to 5 tests rows 2, 3, 4 and 5. Returning true marks
    // the move as handled, so the owner's handler is not asked.
    for (qint32 row = from; row <= to; ++row)
        if (RowIsHeader(row)) {
            Beep();
            return true;
        }
    return m_dragReorderRows && m_dragReorderRows(newPosition, parentRow);
}

// The owner's handler has the first say, even while dragging is disabled. Otherwise the selected
// rows become text, with tabs between cells and line breaks between rows.
bool SidebarListbox::DragRow(DragItem& item, qint32 row)
{
    if (m_dragRow && m_dragRow(item, row))
        return true;
    if (m_currentlyResizingColumn || !EnableDrag())
        return false;
    QStringList lines;
    // The headings go along only when the whole list is being dragged; a partial selection is sent
    // as bare rows.
    if (SelCount() == ListCount() && HasHeading()) {
        QStringList headings;
        for (qint32 column = 0; column < ColumnCount(); ++column)
            headings << Heading(column);
        lines << headings.join(QLatin1Char('\t'));
    }
    for (qint32 r = 0; r < ListCount(); ++r) {
        if (!Selected(r))
            continue;
        QStringList cells;
        for (qint32 column = 0; column < ColumnCount(); ++column)
            cells << Cell(r, column);
        lines << cells.join(QLatin1Char('\t'));
    }
    item.Text = lines.join(QLatin1Char('\n'));
    return true;
}

// Decides in order: rows heading the entire list, the owner's handler, then numbers from cell tags
// or cell texts. Returning false leaves result unset and the comparison to the caller.
bool SidebarListbox::CompareRows(qint32 row1, qint32 row2, qint32 column, qint32& result)
{
    const bool first = ActualRowIsEntireListHeaderTVX(row1);
    const bool second = ActualRowIsEntireListHeaderTVX(row2);
    // The sign for header rows depends on the sort direction, while the number comparisons below
    // always give the ascending order. No sorted column counts as ascending.
    const bool ascending = SortedColumn() == -1 || ColumnSortDirection(SortedColumn()) == 1;
    if (first && second) {
        result = 0;
        return true;
    }
    if (first) {
        result = ascending ? -1 : 1;
        return true;
    }
    if (second) {
        result = ascending ? 1 : -1;
        return true;
    }
    if (m_compareRows && m_compareRows(row1, row2, column, result))
        return true;
    if (column == -1)
        return false;
    if (m_compareRowsCellTag) {
        const Variant tag1 = CellTag(row1, column);
        const Variant tag2 = CellTag(row2, column);
        // One numeric side is enough to compare as numbers; the other goes through NumberOf and
        // counts as 0 if it begins with no number. When neither is numeric the cell texts are not
        // consulted.
        if (!IsNumeric(tag1) && !IsNumeric(tag2))
            return false;
        result = Order(NumberOf(tag1), NumberOf(tag2));
        return true;
    }
    const QString text1 = Cell(row1, column);
    const QString text2 = Cell(row2, column);
    // Comparing by value puts "9" before "10", where text order would reverse them. "12" against
    // "abc" compares 12 with 0 and gives 1; two texts that are not numbers are left to the caller.
    if (!IsNumericText(text1) && !IsNumericText(text2))
        return false;
    result = Order(Val(text1), Val(text2));
    return true;
}

bool SidebarListbox::ConstructContextualMenu(QMenu& base, qint32 x, qint32 y)
{
    return m_constructContextualMenu && m_constructContextualMenu(base, x, y);
}

bool SidebarListbox::HeaderPressed(qint32 column)
{
    return m_headerPressed && m_headerPressed(column);
}

} // namespace krax::controls
