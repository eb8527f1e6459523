/*
 * Paints the cells of a SidebarListbox. CellBackgroundPaint drives the work: it fills the cell in
 * the list's background style, adds border, checkbox, icon and count badge from left to right,
 * lets the owner paint, and then draws the text itself in a clipped context. The indent methods
 * repeat the same layout as plain sums, so a width that changes in the painting has to change
 * there too. SetProperListTextStyle leaves the text shadow's switch and colour in fields of the
 * list, which PaintCellText reads right after it, so the two must run in that order for each cell.
 */
#include "controls/sidebar_listbox/SidebarListboxPainter.h"

#include "controls/sidebar_listbox/ListboxValues.h"
#include "controls/sidebar_listbox/SidebarListbox.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/ExtensionRectControl.h"
#include "graphics/Graphics.h"
#include "graphics/ListboxLookSource.h"
#include "graphics/Picture.h"

#include <QCursor>
#include <QGuiApplication>

#include <vector>

namespace krax::controls {
namespace {

using graphics::Graphics;
using graphics::ListboxLookSource;
using graphics::Picture;
using graphics::PictureRef;
using graphics::PictureTVX;
using graphics::ExtensionGraphics::PaintGradientNewTVX;
using graphics::ExtensionGraphics::PaintGradientTVX;

// Takes 0xRRGGBB and makes it opaque: 0xC3C3C3 becomes 0xFFC3C3C3. A translucent colour has to be
// built with QColor directly, as the rim in PaintRoundedSelection is.
QColor rgb(quint32 value)
{
    return QColor::fromRgb(static_cast<QRgb>(value | 0xFF000000u));
}

// Layout of a cell, in pixels.
constexpr qint32 kContentInset = 4;
// Takes the place of kContentInset in the first column of a hierarchical list; it is not added to
// it.
constexpr qint32 kHierarchicalInset = 20;
// Added for cells whose type is the framework's checkbox. The list's own drawn checkbox is
// measured with the extras instead.
constexpr qint32 kFrameworkCheckboxInset = 20;
// Counts once per indent level, in the first column only: level 2 moves the content 24 pixels.
constexpr qint32 kLevelIndent = 12;
constexpr qint32 kSourcesListIndent = 12;
// Follows the drawn checkbox and the icon, each on its own.
constexpr qint32 kExtraGap = 4;
// Starting value of the space kept free at the right of a cell; a painted badge adds its slot to
// it.
constexpr qint32 kRightReserve = 4;
// Applied on both sides, so a badge is 14 pixels wider than its text.
constexpr qint32 kBadgeTextInset = 7;
// Lies to the right of the badge, between it and the space already reserved there.
constexpr qint32 kBadgeGap = 4;
constexpr qint32 kEntireListHeaderInset = 4;
constexpr qint32 kRightAlignMargin = 4;
// The plain box that stands in for a checkbox picture that cannot be had.
constexpr qint32 kPlainCheckboxSize = 16;

// Also compared with CellTextFont to pick the text size in the Duranium styles, not only set as a
// font.
const QString kSmallSystem = QStringLiteral("SmallSystem");
const QString kHelveticaNeue = QStringLiteral("Helvetica Neue");
const QString kGraphiteTheme = QStringLiteral("com.apple.theme.appearance.aqua.graphite");

// A box of size by size pixels, white with a grey frame, with a dark square
// inside when ticked.
PictureRef plainCheckbox(qint32 size, bool ticked)
{
    PictureRef box = Picture::create(size, size);
    // A picture that cannot be created goes back to the caller as a null reference.
    if (!box)
        return box;
    Graphics& g = box->graphics();
    g.setForeColor(rgb(0x808080));
    g.fillRect(0, 0, size, size);
    g.setForeColor(rgb(0xFFFFFF));
    // The white lies over the grey and leaves size / 16 of it as the frame: 1 pixel at size 16, 2
    // at size 32, so both resolutions look alike.
    g.fillRect(size / 16, size / 16, size - 2 * (size / 16), size - 2 * (size / 16));
    if (ticked) {
        g.setForeColor(rgb(0x202020));
        // At size 16 this is an 8 by 8 square at (4, 4), centred in the box.
        g.fillRect(size / 4, size / 4, size / 2, size / 2);
    }
    return box;
}

// The badge's text: a number, or a text that reads as one, as the plain text
// of the number; any other value as its text.
QString badgeText(const foundation::Variant& value)
{
    // Fifteen significant digits hide the rounding noise of a double: 3.0 reads 3, and 0.1 + 0.2
    // reads 0.3.
    const auto number = [](double n) { return QString::number(n, 'g', 15); };
    if (value.kind() == foundation::Variant::Kind::Text) {
        // A text accepted as numeric is converted and written anew, so 12.50 shows as 12.5; any
        // other text is shown unchanged, with its spaces.
        const QString text = ListboxValues::TextOf(value);
        return ListboxValues::IsNumericText(text) ? number(text.trimmed().toDouble()) : text;
    }
    return ListboxValues::IsNumeric(value) ? number(ListboxValues::NumberOf(value))
                                           : ListboxValues::TextOf(value);
}

// The colour of step i of a vertical gradient over h lines, mixed channel by
// channel with the fraction dropped. A context without height has no ratio:
// its one line takes the top colour.
QColor gradientStep(qint32 i, qint32 h, const QColor& top, const QColor& bottom)
{
    // Without this the ratios below would be 0 / 0, and converting the result to int is undefined.
    if (h == 0)
        return top;
    // Step 0 gives the top colour and step h the bottom one. With i = 1, h = 4, a top channel of
    // 151 and a bottom one of 102, the mix is 25.5 + 113.25 = 138.75, stored as 138.
    const double down = static_cast<double>(i) / h;
    const double up = static_cast<double>(h - i) / h;
    const auto mix = [&](int topChannel, int bottomChannel) {
        return static_cast<int>(down * bottomChannel + up * topChannel);
    };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

// Any button counts, not only the left one.
bool mouseButtonDown()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// The colours of a cell of the whole-list header row drawn as a column
// header: two gradient halves, a one-pixel separator at the right edge and,
// in the sorted column, one at the left edge, a bottom line and the sort
// triangle.
struct HeaderCellLook
{
    // Each From and To pair colours the gradient of one half. The looks are filled by position
    // from brace lists in the two header cell painters, so the order of these members must match
    // those lists.
    quint32 upperFrom, upperTo, lowerFrom, lowerTo;
    quint32 rightUpperFrom, rightUpperTo, rightLowerFrom, rightLowerTo;
    // Read for the sorted column only, like the triangle's colour, which is why the plain looks
    // carry 0 in these places.
    quint32 leftUpperFrom, leftUpperTo, leftLowerFrom, leftLowerTo;
    quint32 bottomLine, triangle;
};

// Rows 0 ... H / 2 - 1 form the upper half and H / 2 ... 2 (H / 2) the lower
// one, whose last line falls below a cell of even height. The column to the
// right of the sorted column leaves its right edge to the sorted column's
// left edge.
// The lines a row draws between itself and its neighbours in the striped and
// dark styles: light along the top and the column's right edge, dark along
// the bottom and just inside that edge.
void paintRowGridLines(Graphics& g, const QColor& light, const QColor& dark, qint32 width, qint32 rowHeight,
                       qint32 columnWidth)
{
    g.setForeColor(light);
    g.drawLine(0, 0, width, 0);
    g.setForeColor(dark);
    g.drawLine(0, rowHeight - 1, width, rowHeight - 1);
    g.setForeColor(light);
    // The upright lines come after the level ones and so win where they cross. In a column 100
    // pixels wide the light line is at x = 99 and the dark one at 98.
    g.drawLine(columnWidth - 1, 0, columnWidth - 1, rowHeight - 1);
    g.setForeColor(dark);
    g.drawLine(columnWidth - 2, 0, columnWidth - 2, rowHeight - 1);
}

void paintHeaderCell(Graphics& g, const SidebarListbox& list, qint32 column, const HeaderCellLook& look)
{
    const qint32 width = g.width();
    const qint32 rowHeight = list.RowHeight();
    const qint32 half = rowHeight / 2;
    const auto halves = [&](qint32 left, qint32 lineWidth, quint32 upperFrom, quint32 upperTo,
                            quint32 lowerFrom, quint32 lowerTo) {
        PaintGradientTVX(g, 0, half - 1, 0, rgb(upperFrom), rgb(upperTo), left, lineWidth, false);
        PaintGradientTVX(g, 0, half, half, rgb(lowerFrom), rgb(lowerTo), left, lineWidth, false);
    };
    const bool sorted = list.SortedColumn() == column;
    // The halves cover the whole cell, so they must come before the separators, the bottom line
    // and the triangle, which are painted over them.
    halves(-1, -1, look.upperFrom, look.upperTo, look.lowerFrom, look.lowerTo);
    // With column 2 sorted, column 1 skips its right separator, because column 2 draws one at its
    // own left edge and the two would stand side by side.
    if (list.SortedColumn() != column + 1)
        halves(width - 1, 1, look.rightUpperFrom, look.rightUpperTo, look.rightLowerFrom, look.rightLowerTo);
    if (sorted)
        halves(0, 1, look.leftUpperFrom, look.leftUpperTo, look.leftLowerFrom, look.leftLowerTo);
    g.setForeColor(rgb(look.bottomLine));
    // Drawn after the separators, so the bottom line runs unbroken across their lowest pixel.
    g.drawLine(0, rowHeight - 1, width - 1, rowHeight - 1);
    if (!sorted)
        return;
    // An 8 by 6 triangle 9 pixels from the right edge, apex up only for an
    // ascending sort.
    const auto top = static_cast<qint32>(rowHeight / 2.0 - 3);
    // The fraction is dropped at both ends, which keeps the height at 6: a row height of 21 gives
    // top 7 and bottom 13.
    const auto bottom = static_cast<qint32>(rowHeight / 2.0 + 3);
    const bool ascending = list.ColumnSortDirection(column) == 1;
    const qint32 base = ascending ? bottom : top;
    const qint32 apex = ascending ? top : bottom;
    g.setForeColor(rgb(look.triangle));
    // In a cell 100 pixels wide the base runs from x = 83 to 91 and the apex is at 87.
    g.fillPolygon({QPoint(width - 17, base), QPoint(width - 9, base), QPoint(width - 13, apex)});
}

} // namespace

// The list owns its painter through m_painter, so the reference holds for as long as the painter
// exists.
SidebarListboxPainter::SidebarListboxPainter(SidebarListbox& list)
    : m_list(list)
{}

// --- helpers --------------------------------------------------------------

bool SidebarListboxPainter::IsActive() const
{
    // Keyboard focus is not part of this; where it matters, callers test HasFocus as well.
    return m_list.Active() && m_list.isEnabled();
}

bool SidebarListboxPainter::IsSelected(qint32 row) const
{
    // The range test comes first because painting also handles rows outside the list, which count
    // as not selected.
    return m_list.RowInBounds(row) && m_list.Selected(row);
}

// The column is not checked against the list, so a picture column beyond the last one leaves the
// icon out of every cell.
bool SidebarListboxPainter::IsIconColumn(qint32 column) const
{
    const qint32 iconColumn = m_list.CustomRowPictureColumn();
    return (iconColumn == -1 && column == 0) || column == iconColumn;
}

qint32 SidebarListboxPainter::ColumnWidth(qint32 column, qint32 fallback) const
{
    // Painting can reach a column outside the list; callers then pass the width of the drawing
    // context.
    return m_list.ColumnInBounds(column) ? m_list.Column(column).WidthActual : fallback;
}

// The ticked picture stands for both states, so a cell's text does not move when it is ticked. The
// icon is placed by the width of the box actually drawn, so the ticked and unticked pictures need
// the same width for icon and text to line up.
qint32 SidebarListboxPainter::CheckboxWidth()
{
    const PictureRef ticked = ListboxLookSource::current().imgDarkCheckboxCheckedNormal();
    return ticked ? ticked->width() : kPlainCheckboxSize;
}

PictureTVX SidebarListboxPainter::CheckboxPair(bool ticked)
{
    ListboxLookSource& look = ListboxLookSource::current();
    PictureRef normal = ticked ? look.imgDarkCheckboxCheckedNormal() : look.imgDarkCheckboxUnCheckedNormal();
    PictureRef doubled =
        ticked ? look.imgDarkCheckboxCheckedNormal2x() : look.imgDarkCheckboxUnCheckedNormal2x();
    // The normal picture decides: without it both resolutions use the plain box, at 16 and 32
    // pixels, even if the doubled picture is there.
    if (!normal)
        return PictureTVX(plainCheckbox(kPlainCheckboxSize, ticked),
                          plainCheckbox(2 * kPlainCheckboxSize, ticked));
    // A missing double-resolution twin is made from the normal picture.
    return PictureTVX(std::move(normal), std::move(doubled));
}

// --- the cell ---------------------------------------------------------------

bool SidebarListboxPainter::CellBackgroundPaint(Graphics& g, qint32 row, qint32 column)
{
    // Tied to the first cell of the top visible row, so the scroll bar is brought up to date when
    // that cell is painted rather than for every cell.
    if (column == 0 && row == m_list.ScrollPosition())
        m_list.UpdateScrollbar();

    // Serves the badge's colours only. The row marked as a drag target counts like a selected one;
    // header rows never do.
    const bool highlighted = !m_list.RowIsHeader(row) && m_list.RowInBounds(row) &&
                             (m_list.Selected(row) || row == m_list.m_dragHighlightRow);

    switch (m_list.BackgroundStyle()) {
    case SidebarListbox::Duranium:
        PaintBackground_Duranium(g, row, column, false);
        break;
    case SidebarListbox::DuraniumRounded:
        PaintBackground_Duranium(g, row, column, true);
        break;
    case SidebarListbox::Dark:
        PaintBackground_Dark(g, row, column);
        break;
    case SidebarListbox::Striped:
        PaintBackground_Striped(g, row, column, false);
        break;
    case SidebarListbox::StripedBars:
        PaintBackground_Striped(g, row, column, true);
        break;
    case SidebarListbox::SourcesList:
        PaintBackground_SourcesList(g, row, column);
        break;
    default:
        PaintBackground_Default(g, row, column);
        break;
    }

    // A selected section header shows its background only; the owner still
    // gets the cell, styled for text, but cannot add the list's text.
    if (m_list.RowInBounds(row) && m_list.RowIsHeader(row) && m_list.Selected(row)) {
        // The style is set first so that the owner finds the list's font and colours on the
        // context. Returning here also skips the right border, checkbox, icon and badge.
        SetProperListTextStyle(g, row, column);
        m_list.RaiseCellBackgroundPaint(g, row, column);
        return true;
    }

    const qint32 width = g.width();
    const qint32 height = g.height();
    if (m_list.HasRightBorder() && column == m_list.ColumnCount() - 1) {
        // Comes after the background, which would otherwise cover it, and at the last column only.
        g.setForeColor(rgb(0xC3C3C3));
        g.drawLine(width - 1, 0, width - 1, height - 1);
    }

    // Starts at the cell's indent and moves right past each item drawn: with a 16 pixel checkbox
    // and a 16 pixel icon, 4 becomes 24 and then 44, the value AbsoluteCellTextIndentTVX gives for
    // the same cell.
    qint32 x = AbsoluteCellIndentTVX(row, column);
    qint32 rightReserve = kRightReserve;
    if (m_list.CellInBounds(row, column)) {
        const qint32 rowHeight = m_list.RowHeight();
        // Only the whole part of the scale is kept, so 1.5 counts as 1.
        const auto scale =
            static_cast<qint32>(graphics::ExtensionRectControl::BackingScaleFactorTVX(&m_list));
        if (m_list.CellHasCheckboxTVX(row, column)) {
            // Picks the picture from the framework's own check state, so the drawn box and
            // CellCheck agree.
            const PictureTVX box = CheckboxPair(m_list.CellCheck(row, column));
            graphics::ExtensionGraphics::DrawPictureTVX(
                g, &box, x, static_cast<qint32>((rowHeight - box.HeightTVX()) / 2.0), scale);
            x += box.WidthTVX() + kExtraGap;
        }
        // Asked before the column is tested, so a row without a picture may call the owner's icon
        // handler from every one of its cells until a picture is answered and kept.
        const std::optional<PictureTVX> icon = m_list.RowPictureRetina(row, true);
        if (icon && icon->Pic && IsIconColumn(column)) {
            graphics::ExtensionGraphics::DrawPictureTVX(
                g, &*icon, x, static_cast<qint32>((rowHeight - icon->HeightTVX()) / 2.0), scale);
            x += icon->WidthTVX() + kExtraGap;
        }
        // Only the last column carries the badge. It gets x to judge the room left, and enlarges
        // rightReserve if it is drawn.
        if (m_list.RowShowCount(row) && column == m_list.ColumnCount() - 1)
            PaintCountBadge(g, row, x, highlighted, rightReserve);
    }

    // An owner that answers true replaces the text only; what was drawn above stays.
    if (m_list.RaiseCellBackgroundPaint(g, row, column))
        return true;

    if (m_list.RowInBounds(row) && m_list.ColumnInBounds(column)) {
        // Text positions count from the left of this narrower context. A cell of 200 with an
        // indent of 24 and a reserve of 4 leaves 172 pixels; a badge slot of 30 brings that down
        // to 142.
        const qint32 indent = AbsoluteCellTextIndentTVX(row, column);
        const std::unique_ptr<Graphics> text = g.clip(indent, 0, width - indent - rightReserve, height);
        PaintCellText(*text, row, column);
    }
    return true;
}

void SidebarListboxPainter::PaintCountBadge(Graphics& g, qint32 row, qint32 x, bool highlighted,
                                            qint32& rightReserve)
{
    const QString text = badgeText(m_list.RowCountBoxValue(row));
    // Font, size and weight have to be set before measuring, since the badge's size follows from
    // them. They are not put back, so the context keeps them afterwards.
    g.setTextFont(kSmallSystem);
    g.setTextSize(0);
    g.setBold(true);
    const auto textWidth = static_cast<qint32>(g.stringWidth(text));
    // A text 12 pixels wide gives a badge of 26 and a slot of 30. In a cell of 100 with x at 70
    // nothing would be left, so the badge is dropped and rightReserve keeps its value.
    const qint32 badgeWidth = textWidth + 2 * kBadgeTextInset;
    const qint32 badgeHeight = g.textHeight() + 2;
    const qint32 slot = badgeWidth + kBadgeGap;
    // No room: the badge is left out rather than squeezed.
    if (g.width() - x - slot <= 0)
        return;

    const bool duranium = m_list.BackgroundStyle() == SidebarListbox::Duranium ||
                          m_list.BackgroundStyle() == SidebarListbox::DuraniumRounded;
    QColor fill;
    QColor ink;
    if (duranium) {
        // Fill and ink trade places on a highlighted row, so the badge stands out from the
        // selection colour.
        fill = highlighted ? rgb(0xFFFFFF) : rgb(0x444F5C);
        ink = highlighted ? rgb(0x444F5C) : rgb(0xFFFFFF);
    } else {
        fill = highlighted ? rgb(0xFFFFFF) : rgb(0x8898BC);
        ink = highlighted ? rgb(0x4289D6) : rgb(0xFFFFFF);
    }
    const qint32 rowHeight = m_list.RowHeight();
    // In a cell of 200 with a slot of 30 and a reserve of 4 the badge starts at 166 and ends at
    // 192. The text's clip then also ends at 166.
    const qint32 left = g.width() - slot - rightReserve;
    g.setForeColor(fill);
    // Corners as large as the height make the ends half circles.
    g.fillRoundRect(left, static_cast<qint32>((rowHeight - badgeHeight) / 2.0), badgeWidth, badgeHeight,
                    badgeHeight, badgeHeight);
    g.setForeColor(ink);
    g.drawString(text, left + kBadgeTextInset, (rowHeight - g.textHeight()) / 2 + g.textAscent(), 0, false);
    // Grown only once the badge is really drawn, so that the caller shortens the text just then.
    rightReserve += slot;
}

// Answers true without drawing, because CellBackgroundPaint has already painted the text; drawing
// here would put it on the cell twice.
bool SidebarListboxPainter::CellTextPaint(Graphics&, qint32, qint32, qint32, qint32)
{
    return true;
}

void SidebarListboxPainter::PaintCellText(Graphics& g, qint32 row, qint32 column)
{
    // The row drawn as the whole-list header shows row 0.
    if (m_list.VisualRowIsEntireListHeaderTVX(row))
        row = 0;
    // Checked after the change of row, because an empty list has no row 0 either.
    if (!m_list.RowInBounds(row))
        return;

    const QString text = m_list.Cell(row, column);
    qint32 alignment = m_list.ColumnAlignment(column);
    // 0 means that the cell has no alignment of its own and follows its column.
    if (const qint32 own = m_list.CellAlignment(row, column); own != 0)
        alignment = own;
    // Overrides both the cell's and the column's alignment so that the text sits in the middle of
    // the capsule.
    if (m_list.BackgroundStyle() == SidebarListbox::DuraniumRounded && m_list.Selected(row))
        alignment = Listbox::AlignCenter;

    // Placed with the settings the context carries before the cell's style.
    const qint32 width = g.width();
    qint32 x = 0;
    qint32 available = 0;
    switch (alignment) {
    case Listbox::AlignRight:
        // In a context of 100, a text of 30 starts at 66 and ends 4 pixels before the edge. A text
        // wider than the context gets a negative x and loses its beginning to the clip.
        x = static_cast<qint32>(width - g.stringWidth(text) - kRightAlignMargin);
        available = width - x - kRightAlignMargin;
        break;
    case Listbox::AlignCenter:
        // In a context of 100, a text of 30 starts at 35.
        x = static_cast<qint32>((width - g.stringWidth(text)) / 2.0);
        available = width - x;
        break;
    case Listbox::AlignDecimal:
        // Decimal alignment has no place of its own: the owner may draw it.
        break;
    default:
        available = width;
        break;
    }
    // An empty text is given the ascent as its height, so the owner still receives a usable
    // baseline for an empty cell.
    const qint32 textHeight = text.isEmpty() ? g.textAscent() : g.stringHeight(text, 1000000);
    // This is the baseline, not the top: a row height of 22, a text height of 14 and an ascent of
    // 11 give 4 + 11 = 15.
    const auto y = static_cast<qint32>((m_list.RowHeight() - textHeight) / 2.0 + g.textAscent());

    // Must come before the owner's event, which relies on these settings, and before the shadow
    // test, which reads the switch set here.
    SetProperListTextStyle(g, row, column);
    if (m_list.RaiseCellTextPaint(g, row, column, x, y))
        return;
    // Stops decimal alignment, where the width stayed 0, as well as columns too narrow for any
    // text. The owner has been asked by then.
    if (available <= 0)
        return;
    if (m_list.TextShadowEnabled()) {
        // Saved after the owner's event, so a colour the owner set without answering true is used
        // for the text. The shadow goes first, one pixel lower, so that the text lies over it.
        const QColor ink = g.foreColor();
        g.setForeColor(m_list.TextShadowColor());
        g.drawString(text, x, y + 1, available, true);
        g.setForeColor(ink);
    }
    g.drawString(text, x, y, available, true);
}

void SidebarListboxPainter::SetProperListTextStyle(Graphics& g, qint32 row, qint32 column)
{
    // The switch belongs to the list and is shared by all cells, so it is cleared each time;
    // otherwise the shadow of a selected row would carry over to the next cell.
    m_list.m_textShadowEnabled = false;
    g.setTextFont(m_list.CellTextFont());
    g.setTextSize(m_list.CellTextSize());
    g.setBold(false);
    g.setItalic(false);
    g.setUnderline(false);
    const bool inList = m_list.RowInBounds(row);
    // Only a starting value. The Duranium, Dark and Striped styles replace it on every row, so a
    // row's own colour shows just in the remaining styles, on rows those leave alone.
    g.setForeColor(inList && m_list.UseAltRowTextColor(row) ? m_list.RowTextColor(row) : rgb(0x000000));

    const auto shadow = [this](quint32 color) {
        m_list.m_textShadowEnabled = true;
        m_list.m_textShadowColor = rgb(color);
    };
    const bool selected = IsSelected(row);
    const bool active = IsActive();
    const bool header = inList && m_list.RowIsHeader(row);

    switch (m_list.BackgroundStyle()) {
    case SidebarListbox::Duranium:
    case SidebarListbox::DuraniumRounded: {
        g.setForeColor(rgb(0xD6E6FF));
        // Read from the configured font, because the next line replaces the font on the context.
        // It matters only while no text size is set: 11 for the small font, 13 for others. A size
        // other than 0 is kept.
        const bool small = m_list.CellTextFont() == kSmallSystem;
        g.setTextFont(kHelveticaNeue);
        if (m_list.CellTextSize() == 0)
            g.setTextSize(small ? 11 : 13);
        if (selected)
            shadow(0x1C1F24);
        break;
    }
    case SidebarListbox::Dark:
        g.setForeColor(rgb(0xFFFFFF));
        if (header) {
            g.setBold(true);
            if (m_list.VisualRowIsEntireListHeaderTVX(row))
                g.setTextSize(12);
        }
        break;
    case SidebarListbox::Striped:
        if (inList && m_list.PrivateRowData(row).RowIsHeader) {
            if (m_list.VisualRowIsEntireListHeaderTVX(row)) {
                // The sorted column has a blue header background and takes white bold text; the
                // other header cells are light and take dark grey.
                if (column == m_list.SortedColumn()) {
                    g.setForeColor(rgb(0xFFFFFF));
                    g.setBold(true);
                } else {
                    g.setForeColor(rgb(0x333333));
                }
                g.setTextSize(12);
            } else {
                g.setForeColor(rgb(0xFFFFFF));
                g.setBold(true);
            }
        } else if (selected && active && m_list.HasFocus()) {
            g.setForeColor(rgb(0xFFFFFF));
        } else {
            g.setForeColor(rgb(0x000000));
        }
        break;
    case SidebarListbox::SourcesList:
        // Tested before the selection, so a selected header keeps its header look.
        if (header) {
            g.setBold(true);
            g.setTextFont(kSmallSystem);
            g.setTextSize(11);
            if (active) {
                g.setForeColor(rgb(0x728291));
                shadow(0xEBEFF2);
            } else {
                g.setForeColor(rgb(0x606060));
            }
        } else if (selected) {
            g.setForeColor(rgb(0xFFFFFF));
            g.setBold(true);
            // Focus plays no part in this style; an inactive list only changes the shadow's
            // colour.
            shadow(active ? 0x556D91 : 0x646464);
        }
        break;
    default:
        // StripedBars has no case of its own and comes here too. Rows that are not selected keep
        // the starting colour set above.
        if (selected)
            g.setForeColor(active && m_list.HasFocus() ? rgb(0xFFFFFF) : rgb(0x000000));
        break;
    }

    if (inList && m_list.ColumnInBounds(column)) {
        // A cell can add bold, italic or underline but cannot take away what the style has set,
        // such as the bold of a header.
        g.setBold(g.bold() || m_list.CellBold(row, column));
        g.setItalic(g.italic() || m_list.CellItalic(row, column));
        g.setUnderline(g.underline() || m_list.CellUnderline(row, column));
    }
}

// --- indents ------------------------------------------------------------------

qint32 SidebarListboxPainter::AbsoluteCellIndentTVX(qint32 row, qint32 column)
{
    if (!m_list.RowInBounds(row) || !m_list.ColumnInBounds(column))
        return 0;
    // Applies to the first column only; the other columns of a hierarchical list keep the small
    // inset.
    qint32 indent = m_list.Hierarchical() && column == 0 ? kHierarchicalInset : kContentInset;
    if (m_list.CellType(row, column) == Listbox::TypeCheckbox)
        indent += kFrameworkCheckboxInset;
    if (column == 0) {
        indent += kLevelIndent * m_list.RowDarorTVX(row);
        // Headers are left out, so they stand 12 pixels to the left of the rows beneath them. An
        // ordinary row of level 2 in this style gets 4 + 24 + 12 = 40.
        if (m_list.BackgroundStyle() == SidebarListbox::SourcesList && !m_list.RowIsHeader(row) &&
            !m_list.SkipDefaultIndent())
            indent += kSourcesListIndent;
    }
    return indent;
}

// Adds up the items CellBackgroundPaint draws ahead of the text, with the same gaps: a checkbox
// and an icon of 16 pixels each give 40. Looking up the icon may call the owner's handler.
qint32 SidebarListboxPainter::AbsoluteCellExtrasWidthTVX(qint32 row, qint32 column)
{
    if (!m_list.RowInBounds(row) || !m_list.ColumnInBounds(column))
        return 0;
    qint32 extras = 0;
    if (IsIconColumn(column)) {
        const std::optional<PictureTVX> icon = m_list.RowPictureRetina(row, true);
        if (icon && icon->Pic)
            extras += icon->WidthTVX() + kExtraGap;
    }
    if (m_list.CellHasCheckboxTVX(row, column))
        extras += CheckboxWidth() + kExtraGap;
    return extras;
}

qint32 SidebarListboxPainter::AbsoluteCellTextIndentTVX(qint32 row, qint32 column)
{
    if (!m_list.RowInBounds(row) || !m_list.ColumnInBounds(column))
        return 0;
    return AbsoluteCellIndentTVX(row, column) + AbsoluteCellExtrasWidthTVX(row, column);
}

// A separate measure from AbsoluteCellIndentTVX: it leaves out indent levels, the hierarchical
// inset and the framework's checkbox, but includes the drawn checkbox and the cell's alignment
// offset.
qint32 SidebarListboxPainter::GetRowCellIndent(qint32 row, qint32 column)
{
    qint32 indent = kContentInset;
    if (m_list.CellHasCheckboxTVX(row, column))
        indent += CheckboxWidth() + kExtraGap;
    // There is no test for the first column here, so the extra indent counts in every column.
    if (m_list.BackgroundStyle() == SidebarListbox::SourcesList && !m_list.RowIsHeader(row) &&
        !m_list.SkipDefaultIndent())
        indent += kSourcesListIndent;
    return indent + m_list.CellAlignmentOffset(row, column);
}

qint32 SidebarListboxPainter::GetRowTextIndent(qint32 row, qint32 column)
{
    qint32 indent = GetRowCellIndent(row, column);
    if (IsIconColumn(column)) {
        const std::optional<PictureTVX> icon = m_list.RowPictureRetina(row, true);
        if (icon && icon->Pic)
            indent += icon->WidthTVX() + kExtraGap;
    }
    // The range is tested first, so the header question is asked only about rows of the list.
    if (m_list.RowInBounds(row) && m_list.VisualRowIsEntireListHeaderTVX(row))
        indent += kEntireListHeaderInset;
    return indent;
}

// --- backgrounds ------------------------------------------------------------

void SidebarListboxPainter::PaintGradient(Graphics& g, const QColor& lineColor, const QColor& topColor,
                                          const QColor& bottomColor)
{
    const qint32 height = g.height();
    const qint32 width = g.width();
    // Runs to height inclusive, so the exact bottom colour falls one line below the cell and the
    // last visible line is one step short of it.
    for (qint32 i = 0; i <= height; ++i) {
        g.setForeColor(gradientStep(i, height, topColor, bottomColor));
        // Begins and ends outside the cell, so that no gap shows at its sides.
        g.drawLine(-1, i, width + 1, i);
    }
    g.setForeColor(lineColor);
    g.drawLine(-1, 0, width + 1, 0);
}

void SidebarListboxPainter::PaintBackground_Default(Graphics& g, qint32 row, qint32)
{
    // These cells get no fill at all in this style.
    if (!m_list.RowInBounds(row) || m_list.VisualRowIsEntireListHeaderTVX(row) || m_list.RowIsHeader(row))
        return;
    QColor color = rgb(0xFFFFFF);
    if (m_list.Selected(row)) {
        ListboxLookSource& look = ListboxLookSource::current();
        // The dark highlight needs both an active list and the focus, the same condition that
        // turns the text white in SetProperListTextStyle.
        color = IsActive() && m_list.HasFocus() ? look.DarkHighlightColor() : look.InactiveHighlightColor();
    }
    g.setForeColor(color);
    g.fillRect(0, 0, g.width(), g.height());
}

void SidebarListboxPainter::PaintBackground_SourcesList(Graphics& g, qint32 row, qint32)
{
    const bool active = IsActive();
    const qint32 width = g.width();
    // Every cell gets this ground first, including headers and the area outside the list's rows.
    g.setForeColor(active ? rgb(0xCCD3DD) : rgb(0xE8E8E8));
    g.fillRect(0, 0, width, g.height());
    if (!m_list.RowInBounds(row) || m_list.RowIsHeader(row))
        return;
    const qint32 rowHeight = m_list.RowHeight();
    // Takes precedence over the selection, so a selected row under a drag shows the drag colour.
    if (row == m_list.m_dragHighlightRow) {
        g.setForeColor(rgb(0x4D73D4));
        g.fillRoundRect(1, 0, width - 2, rowHeight, 8, 8);
        // The smaller light shape leaves a frame 2 pixels wide: in a cell of 100 by 20 it covers
        // 94 by 16 at (3, 2). A row that is also selected stays solid.
        if (!m_list.Selected(row)) {
            g.setForeColor(rgb(0xCFDFF3));
            g.fillRoundRect(3, 2, width - 6, rowHeight - 4, 8, 8);
        }
        return;
    }
    if (m_list.Selected(row)) {
        if (active)
            PaintGradient(g, rgb(0xA1B1C9), rgb(0xB0BFD7), rgb(0x8096B6));
        else
            PaintGradient(g, rgb(0xA8A8A8), rgb(0xC1C1C1), rgb(0x9C9C9C));
    }
}

void SidebarListboxPainter::PaintBackground_Duranium(Graphics& g, qint32 row, qint32, bool roundedSelection)
{
    const qint32 width = g.width();
    const qint32 height = g.height();
    const bool inList = m_list.RowInBounds(row);
    g.setForeColor(rgb(0x202630));
    g.fillRect(0, 0, width, height);
    // Each row draws the double line along its own top, so row 0 is left out and no line appears
    // above the list.
    if (m_list.ShowGridLines() && row != 0 && inList) {
        g.setForeColor(rgb(0x0E1014));
        g.drawLine(0, 0, width, 0);
        g.setForeColor(rgb(0x2E3540));
        g.drawLine(0, 1, width, 1);
    }
    if (!inList || m_list.RowIsHeader(row) || !(m_list.Selected(row) || row == m_list.m_dragHighlightRow))
        return;
    if (roundedSelection) {
        PaintRoundedSelection(g);
        return;
    }
    const bool active = IsActive();
    g.setForeColor(active ? rgb(0x6290D9) : rgb(0x9A9A9A));
    g.drawLine(0, 0, width - 1, 0);
    g.setForeColor(active ? rgb(0x142B50) : rgb(0x2E2E2E));
    g.drawLine(0, height - 1, width - 1, height - 1);
    PaintGradientNewTVX(g, false, -1, 1, width + 2, m_list.RowHeight() - 2,
                        active ? rgb(0x3167C2) : rgb(0x737373), active ? rgb(0x1C4284) : rgb(0x4B4B4B), 0);
}

// A blue capsule with a translucent white rim, drawn at twice its size into a
// masked picture and scaled down into the cell so that its edge is smooth.
void SidebarListboxPainter::PaintRoundedSelection(Graphics& g)
{
    const qint32 textHeight = g.textHeight();
    // A cell narrower than 5 pixels or a text without height leaves the
    // capsule no area: nothing is drawn.
    if (g.width() < 5 || textHeight <= 0)
        return;
    // With a cell width of 100 and a text height of 14 the picture is 192 by 56 and is drawn at 96
    // by 28, twice the text height. The arc equals the picture's height, which makes the ends half
    // circles.
    const qint32 pictureWidth = (g.width() - 4) * 2;
    const qint32 pictureHeight = 2 * textHeight * 2;
    const qint32 arc = 4 * textHeight;
    const PictureRef capsule = Picture::create(pictureWidth, pictureHeight);
    const PictureRef mask = Picture::create(pictureWidth, pictureHeight);
    if (!capsule || !mask)
        return;
    Graphics& pg = capsule->graphics();
    PaintGradientNewTVX(pg, false, 0, 0, pictureWidth, pictureHeight, rgb(0x3167C2), rgb(0x1C4284), 0);
    // 0xBC of 0xFF transparent: about a quarter of the white shows.
    pg.setForeColor(QColor(0xFF, 0xFF, 0xFF, 0xFF - 0xBC));
    // Two pixels here are one in the cell after scaling.
    pg.setPenWidth(2);
    pg.setPenHeight(2);
    pg.drawRoundRect(0, 0, pictureWidth, pictureHeight, arc, arc);
    // White is transparent in a mask, black opaque: only the capsule stays.
    Graphics& mg = mask->graphics();
    mg.setForeColor(rgb(0x000000));
    mg.fillRoundRect(0, 0, pictureWidth, pictureHeight, arc, arc);
    // Has to be set before the picture is drawn, or the corners outside the capsule would show
    // too.
    capsule->setMask(mask.get());
    // Centred by height: a row of 30 with a text height of 14 starts the capsule at 1. A row lower
    // than twice the text height gives a negative start, and the capsule reaches beyond the cell.
    g.drawPicture(*capsule, 0, static_cast<qint32>((m_list.RowHeight() - 2.0 * textHeight) / 2.0),
                  static_cast<qint32>(pictureWidth / 2.0), static_cast<qint32>(pictureHeight / 2.0), 0, 0,
                  pictureWidth, pictureHeight);
}

void SidebarListboxPainter::PaintBackground_Striped(Graphics& g, qint32 row, qint32 column,
                                                    bool everyRowAsBar)
{
    if (m_list.RowInBounds(row) && m_list.VisualRowIsEntireListHeaderTVX(row)) {
        PaintStripedHeaderCell(g, row, column);
        return;
    }
    const qint32 width = g.width();
    const qint32 rowHeight = m_list.RowHeight();
    const bool active = IsActive();
    const bool inList = m_list.RowInBounds(row);
    // Bars look the same whether or not the row is selected, since the selection is tested only in
    // the other branch.
    const bool bar = inList && (everyRowAsBar || m_list.RowIsHeader(row));
    if (bar) {
        if (!active)
            PaintGradient(g, rgb(0x7E7E7E), rgb(0x979797), rgb(0x666666));
        else if (m_list.CurrentAppleTheme().compare(kGraphiteTheme, Qt::CaseInsensitive) == 0)
            PaintGradient(g, rgb(0x68788C), rgb(0x8192A5), rgb(0x435A73));
        else
            PaintGradient(g, rgb(0x2D79DE), rgb(0x4797EA), rgb(0x0959D4));
    } else {
        QColor fill;
        // The selection replaces the stripe colour. Rows count from 0, so the first one takes the
        // even colour.
        if (IsSelected(row))
            fill = active && m_list.HasFocus() ? ListboxLookSource::current().DarkHighlightColor()
                                               : ListboxLookSource::current().InactiveHighlightColor();
        else
            fill = row % 2 != 0 ? m_list.OddRowColor() : m_list.EvenRowColor();
        g.setForeColor(fill);
        g.fillRect(0, 0, width, g.height());
    }
    // A selected row shows no grid lines in this style, unlike in the Dark one.
    if (!m_list.ShowGridLines() || m_list.VisualRowIsEntireListHeaderTVX(row) || IsSelected(row))
        return;
    const bool odd = row % 2 != 0;
    const QColor light = odd ? rgb(0xFEFEFE) : rgb(0xF5F7FB);
    const QColor dark = odd ? rgb(0xE8E9E8) : rgb(0xE2E5E9);
    paintRowGridLines(g, light, dark, width, rowHeight, ColumnWidth(column, width));
}

void SidebarListboxPainter::PaintStripedHeaderCell(Graphics& g, qint32 row, qint32 column)
{
    // The pressed look stays on the cell where the press began for as long
    // as the button is held.
    const bool pressed = m_list.CurrentlyPressingHeader() && mouseButtonDown() &&
                         m_list.ColumnFromXY(m_list.MouseDownX(), m_list.MouseDownY(), false) == column &&
                         m_list.RowFromXY(m_list.MouseDownX(), m_list.MouseDownY()) == row;
    // The right separator's colours do not change within a half, so its gradients come out as flat
    // lines.
    static constexpr HeaderCellLook kPlain{0xFFFFFF, 0xF1F1F1, 0xE7E7E7, 0xF6F6F6, 0xC1C1C1,
                                           0xC1C1C1, 0xAFAFAF, 0xAFAFAF, 0,        0,
                                           0,        0,        0xA6A6A6, 0};
    static constexpr HeaderCellLook kPlainPressed{0xD9D9D9, 0xCDCDCD, 0xC4C4C4, 0xD1D1D1, 0xD9D9D9,
                                                  0xCDCDCD, 0xC4C4C4, 0xD1D1D1, 0,        0,
                                                  0,        0,        0x8E8E8E, 0};
    static constexpr HeaderCellLook kSorted{0x7CA2E2, 0x3E7BDA, 0x3071DC, 0x71AAE1, 0x415DB8,
                                            0x415DB8, 0x415DB8, 0x415DB8, 0x415DB8, 0x415DB8,
                                            0x415DB8, 0x415DB8, 0x1D4592, 0x285AAC};
    static constexpr HeaderCellLook kSortedPressed{0x536C96, 0x274E8C, 0x1F4A8F, 0x4A7094, 0x25366B,
                                                   0x25366B, 0x25366B, 0x25366B, 0x25366B, 0x25366B,
                                                   0x25366B, 0x25366B, 0x0E2145, 0x16325E};
    const bool sorted = m_list.SortedColumn() == column;
    // Sorting chooses the colour family and pressing its darker variant; the row matters only for
    // the pressed test.
    paintHeaderCell(g, m_list, column,
                    sorted ? (pressed ? kSortedPressed : kSorted) : (pressed ? kPlainPressed : kPlain));
}

void SidebarListboxPainter::PaintBackground_Dark(Graphics& g, qint32 row, qint32 column)
{
    const bool inList = m_list.RowInBounds(row);
    if (inList && m_list.VisualRowIsEntireListHeaderTVX(row)) {
        PaintDarkHeaderCell(g, row, column);
        return;
    }
    const qint32 width = g.width();
    const qint32 rowHeight = m_list.RowHeight();
    const qint32 columnWidth = ColumnWidth(column, width);
    // Neither activity nor focus is tested, so a selection looks the same in an inactive list.
    if (inList && m_list.Selected(row)) {
        PaintGradient(g, rgb(0x7E7E7E), rgb(0x979797), rgb(0x666666));
        if (m_list.ShowGridLines()) {
            // The separators are shaded from top to bottom as well, to follow the gradient beneath
            // them. They must be drawn after it.
            PaintGradientTVX(g, 0, rowHeight - 1, 0, rgb(0x747474), rgb(0x424242), columnWidth - 2, 1, false);
            PaintGradientTVX(g, 0, rowHeight - 1, 0, rgb(0xC8C8C8), rgb(0x848484), columnWidth - 1, 1, false);
        }
        return;
    }
    // Section headers have no background of their own in this style; they differ from ordinary
    // rows only by bold text.
    const bool odd = row % 2 != 0;
    g.setForeColor(odd ? rgb(0x383838) : rgb(0x262626));
    g.fillRect(0, 0, width, g.height());
    if (!m_list.ShowGridLines())
        return;
    const QColor light = odd ? rgb(0x545454) : rgb(0x454545);
    const QColor dark = odd ? rgb(0x282828) : rgb(0x171717);
    paintRowGridLines(g, light, dark, width, rowHeight, columnWidth);
}

void SidebarListboxPainter::PaintDarkHeaderCell(Graphics& g, qint32 row, qint32 column)
{
    // The pressed look follows the pointer while the button is held: only the
    // cell under the pointer shows pressed.
    const QPoint pointer = m_list.viewport()->mapFromGlobal(QCursor::pos());
    // The cursor's screen position was mapped to the viewport first, because the column and row
    // lookups expect the list's own coordinates. Dragging off the pressed cell moves the look to
    // the header cell now under the pointer.
    const bool pressed = m_list.CurrentlyPressingHeader() && mouseButtonDown() &&
                         m_list.ColumnFromXY(pointer.x(), pointer.y(), false) == column &&
                         m_list.RowFromXY(pointer.x(), pointer.y()) == row;
    static constexpr HeaderCellLook kSortedPressed{0x3E5C84, 0x264C80, 0x19437E, 0x305383, 0x496488,
                                                   0x325685, 0x264E82, 0x3C5C86, 0x496488, 0x325685,
                                                   0x264E82, 0x3C5C86, 0x143564, 0x0F274A};
    static constexpr HeaderCellLook kSorted{0x608ED0, 0x3875C9, 0x2568C5, 0x4A7FD0, 0x719BD5,
                                            0x4C84D1, 0x3978CB, 0x5C8ED4, 0x719BD5, 0x4C84D1,
                                            0x3978CB, 0x5C8ED4, 0x1D529D, 0x184585};
    static constexpr HeaderCellLook kPlainPressed{0x272727, 0x1D1D1D, 0x181818, 0x1A1A1A, 0x272727,
                                                  0x1D1D1D, 0x181818, 0x1A1A1A, 0,        0,
                                                  0,        0,        0x171717, 0};
    static constexpr HeaderCellLook kPlain{0x3A3A3A, 0x2A2A2A, 0x232323, 0x252525, 0x484848,
                                           0x393939, 0x313131, 0x333333, 0,        0,
                                           0,        0,        0x202020, 0};
    const bool sorted = m_list.SortedColumn() == column;
    paintHeaderCell(g, m_list, column,
                    sorted ? (pressed ? kSortedPressed : kSorted) : (pressed ? kPlainPressed : kPlain));
}

} // namespace krax::controls
