#include "SidebarListboxTestSupport.h"
#include "controls/sidebar_listbox/SidebarListboxPainter.h"
#include "graphics/Graphics.h"
#include "graphics/ListboxLookSource.h"
#include "graphics/Picture.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace krax::test {
namespace {

using controls::Listbox;
using controls::SidebarListbox;
using controls::SidebarListboxPainter;
using foundation::Variant;
using graphics::Graphics;
using graphics::Picture;
using graphics::PictureRef;

constexpr QRgb kDarkHighlight = 0x112233;
constexpr QRgb kInactiveHighlight = 0x445566;

// Known selection colours, and checkbox pictures only when a test gives them.
class TestLook : public graphics::ListboxLookSource
{
public:
    QColor DarkHighlightColor() override { return QColor::fromRgb(kDarkHighlight); }
    QColor InactiveHighlightColor() override { return QColor::fromRgb(kInactiveHighlight); }
    PictureRef imgDarkCheckboxCheckedNormal() override { return ticked; }
    PictureRef imgDarkCheckboxUnCheckedNormal() override { return unticked; }

    PictureRef ticked;
    PictureRef unticked;
};

PictureRef solidPicture(int width, int height, QRgb color)
{
    PictureRef picture = Picture::create(width, height);
    picture->graphics().setForeColor(QColor::fromRgb(color));
    picture->graphics().fillRect(0, 0, width, height);
    return picture;
}

class SidebarListboxPainting : public ::testing::Test
{
protected:
    void SetUp() override { graphics::ListboxLookSource::install(&look); }
    void TearDown() override { graphics::ListboxLookSource::install(nullptr); }

    // `rows` rows "Row 0", ... in columns `columnWidth` wide, rows
    // `rowHeight` high, showing `visibleRows` rows; shown and opened.
    static void fill(SidebarListbox& list, qint32 rows, qint32 columns = 1, qint32 columnWidth = 100,
                     qint32 rowHeight = 20, qint32 visibleRows = 5)
    {
        fillList(list, rows, columns, rowHeight, visibleRows);
        QStringList widths;
        for (qint32 c = 0; c < columns; ++c)
            widths << QString::number(columnWidth);
        list.resize(columnWidth * columns, rowHeight * visibleRows);
        list.SetColumnWidths(widths.join(QLatin1Char(',')));
    }

    static void activate(SidebarListbox& list, bool focused = true)
    {
        QApplication::setActiveWindow(&list);
        ASSERT_TRUE(list.Active());
        list.SetHasFocus(focused);
    }

    static QImage render(SidebarListbox& list)
    {
        QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        list.viewport()->render(&image);
        return image;
    }

    static QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

    // Pixels of the band [top, top + height) that differ from the colour.
    static int countOther(const QImage& image, int top, int height, QRgb color)
    {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += at(image, x, y) != color ? 1 : 0;
        return count;
    }

    TestLook look;
};

QString hex(QRgb color)
{
    return QStringLiteral("0x%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

#define EXPECT_PIXEL(image, x, y, color)                                                                     \
    EXPECT_EQ(hex(at(image, x, y)), hex(color)) << "at " << (x) << "," << (y)

// --- the background styles, at known pixels ---------------------------------

// Rows are 20 high and 100 wide; pixels at x = 90 stay clear of the short
// row texts. Row 1 is selected; the list holds 3 rows of the 5 shown.
struct StyleCase
{
    const char* name;
    qint32 style;
    bool active;
    bool focused;
    // (row drawn, y within it) -> colour at x = 90.
    std::vector<std::tuple<qint32, qint32, QRgb>> pixels;
};

TEST_F(SidebarListboxPainting, EachStylePaintsItsColoursAtKnownPixels)
{
    const std::vector<StyleCase> cases = {
        {"Default, active",
         SidebarListbox::Default,
         true,
         true,
         {{0, 10, 0xFFFFFF}, {1, 10, kDarkHighlight}, {4, 10, 0xFFFFFF}}},
        {"Default, not focused", SidebarListbox::Default, true, false, {{1, 10, kInactiveHighlight}}},
        {"Default, disabled", SidebarListbox::Default, false, true, {{1, 10, kInactiveHighlight}}},
        // Top line, then the gradient's middle (the mean of its two colours).
        {"Sources list, active",
         SidebarListbox::SourcesList,
         true,
         true,
         {{0, 10, 0xCCD3DD}, {1, 0, 0xA1B1C9}, {1, 10, 0x98AAC6}, {4, 10, 0xCCD3DD}}},
        {"Sources list, inactive",
         SidebarListbox::SourcesList,
         false,
         true,
         {{0, 10, 0xE8E8E8}, {1, 0, 0xA8A8A8}, {4, 10, 0xE8E8E8}}},
        {"Duranium, active",
         SidebarListbox::Duranium,
         true,
         true,
         {{0, 10, 0x202630}, {1, 0, 0x6290D9}, {1, 1, 0x3167C2}, {1, 19, 0x142B50}, {4, 10, 0x202630}}},
        {"Duranium, inactive",
         SidebarListbox::Duranium,
         false,
         true,
         {{1, 0, 0x9A9A9A}, {1, 1, 0x737373}, {1, 19, 0x2E2E2E}}},
        // Rows 0 and 2 are even, 1 and 3 odd, also below the last row.
        {"Striped, active",
         SidebarListbox::Striped,
         true,
         true,
         {{0, 10, 0xEDF1F5},
          {1, 10, kDarkHighlight},
          {2, 10, 0xEDF1F5},
          {3, 10, 0xF9F9F9},
          {4, 10, 0xEDF1F5}}},
        {"Striped, not focused", SidebarListbox::Striped, true, false, {{1, 10, kInactiveHighlight}}},
        // Every row of the list is a bar; below the list the stripes go on.
        {"Striped bars, active",
         SidebarListbox::StripedBars,
         true,
         true,
         {{0, 0, 0x2D79DE}, {0, 10, 0x2878DF}, {1, 10, 0x2878DF}, {3, 10, 0xF9F9F9}, {4, 10, 0xEDF1F5}}},
        {"Striped bars, inactive", SidebarListbox::StripedBars, false, true, {{0, 0, 0x7E7E7E}}},
        {"Dark",
         SidebarListbox::Dark,
         true,
         true,
         {{0, 10, 0x262626}, {1, 0, 0x7E7E7E}, {1, 5, 0x8A8A8A}, {2, 10, 0x262626}, {3, 10, 0x383838}}},
        // Whatever its activity, a selected dark row is grey.
        {"Dark, inactive", SidebarListbox::Dark, false, false, {{1, 5, 0x8A8A8A}}},
        {"Unknown style paints as Default", 42, true, true, {{0, 10, 0xFFFFFF}, {1, 10, kDarkHighlight}}},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarListbox list;
        fill(list, 3);
        list.SetBackgroundStyle(c.style);
        list.SetListIndex(1);
        // A disabled list counts as inactive, as one in an inactive window.
        if (c.active) {
            activate(list, c.focused);
        } else {
            list.setEnabled(false);
            list.SetHasFocus(c.focused);
        }
        const QImage image = render(list);
        for (const auto& [row, y, color] : c.pixels)
            EXPECT_PIXEL(image, 90, row * 20 + y, color);
    }
}

TEST_F(SidebarListboxPainting, SectionHeaderRowsAndDropTarget)
{
    SidebarListbox list;
    fill(list, 0);
    list.AddRowSmartTVX(QStringLiteral("Header"), true, Variant(), std::nullopt, 0);
    list.AddRow(QStringLiteral("A"));
    list.AddRow(QStringLiteral("B"));
    activate(list);

    // Default leaves a header row (even when selected) to the list's own white.
    list.SetSelected(0, true);
    EXPECT_PIXEL(render(list), 90, 10, 0xFFFFFF);
    list.SetSelected(0, false);

    // Striped draws a section header row as a bar, Dark as an ordinary row.
    list.SetBackgroundStyle(SidebarListbox::Striped);
    EXPECT_PIXEL(render(list), 90, 0, 0x2D79DE);
    list.SetBackgroundStyle(SidebarListbox::Dark);
    EXPECT_PIXEL(render(list), 90, 10, 0x262626);

    // Source list: the drop target is a blue frame around a pale fill, or
    // all blue when it is also selected.
    list.SetBackgroundStyle(SidebarListbox::SourcesList);
    list.SetHighlightRow(2);
    QImage image = render(list);
    EXPECT_PIXEL(image, 2, 50, 0x4D73D4);
    EXPECT_PIXEL(image, 90, 50, 0xCFDFF3);
    list.SetListIndex(2);
    image = render(list);
    EXPECT_PIXEL(image, 90, 50, 0x4D73D4);

    // Duranium draws the drop target as a selected row.
    list.SetListIndex(-1);
    list.SetBackgroundStyle(SidebarListbox::Duranium);
    image = render(list);
    EXPECT_PIXEL(image, 90, 40, 0x6290D9);
    EXPECT_PIXEL(image, 90, 41, 0x3167C2);
    // A section header row is never drawn selected.
    list.SetHighlightRow(0);
    EXPECT_PIXEL(render(list), 90, 0, 0x202630);
}

TEST_F(SidebarListboxPainting, GridLines)
{
    SidebarListbox list;
    fill(list, 3);
    list.SetShowGridLines(true);
    activate(list);

    // Duranium: every row in the list but row 0 gets two lines at its top.
    list.SetBackgroundStyle(SidebarListbox::Duranium);
    QImage image = render(list);
    EXPECT_PIXEL(image, 50, 0, 0x202630);
    EXPECT_PIXEL(image, 50, 20, 0x0E1014);
    EXPECT_PIXEL(image, 50, 21, 0x2E3540);
    EXPECT_PIXEL(image, 50, 80, 0x202630);

    // Dark: light top and right edge, dark bottom and the pixel before the
    // right edge, also below the last row.
    list.SetBackgroundStyle(SidebarListbox::Dark);
    image = render(list);
    EXPECT_PIXEL(image, 50, 0, 0x454545);
    EXPECT_PIXEL(image, 50, 19, 0x171717);
    EXPECT_PIXEL(image, 99, 10, 0x454545);
    EXPECT_PIXEL(image, 98, 10, 0x171717);
    EXPECT_PIXEL(image, 50, 60, 0x545454);
    EXPECT_PIXEL(image, 50, 79, 0x282828);

    // Striped: the same lines in light colours; a selected row has none.
    list.SetBackgroundStyle(SidebarListbox::Striped);
    list.SetListIndex(1);
    image = render(list);
    EXPECT_PIXEL(image, 50, 0, 0xF5F7FB);
    EXPECT_PIXEL(image, 50, 19, 0xE2E5E9);
    EXPECT_PIXEL(image, 99, 50, 0xF5F7FB);
    EXPECT_PIXEL(image, 90, 20, kDarkHighlight);
    EXPECT_PIXEL(image, 99, 30, kDarkHighlight);
    EXPECT_PIXEL(image, 50, 60, 0xFEFEFE);
}

TEST_F(SidebarListboxPainting, RightBorderOnlyInTheLastColumn)
{
    SidebarListbox list;
    fill(list, 2, 2);
    list.SetHasRightBorder(true);
    const QImage image = render(list);
    EXPECT_PIXEL(image, 199, 10, 0xC3C3C3);
    EXPECT_PIXEL(image, 99, 10, 0xFFFFFF);
}

// --- the whole-list header row -------------------------------------------------

// Row 0 heads the whole list in two columns; column 1 is sorted ascending.
void fillWithSortedHeader(SidebarListbox& list, qint32 style)
{
    fillList(list, 0, 2, 18, 5);
    list.resize(200, 90);
    list.SetColumnWidths(QStringLiteral("100,100"));
    list.SetSortedColumn(1);
    list.SetColumnSortDirection(1, 1);
    list.InsertRowSmartTVX(0, QStringLiteral("Title"), false, Variant(), std::nullopt, 0, true);
    for (qint32 r = 1; r <= 10; ++r)
        list.AddRow(QStringLiteral("Row %1").arg(r));
    list.SetBackgroundStyle(style);
}

TEST_F(SidebarListboxPainting, WholeListHeaderLooksLikeAColumnHeader)
{
    struct HeaderCase
    {
        const char* name;
        qint32 style;
        QRgb unsortedTop, unsortedBottomLine, sortedLeftEdge, sortedRightEdge, triangle;
    };
    const HeaderCase cases[] = {
        {"Dark", SidebarListbox::Dark, 0x3A3A3A, 0x202020, 0x719BD5, 0x719BD5, 0x184585},
        {"Striped", SidebarListbox::Striped, 0xFFFFFF, 0xA6A6A6, 0x415DB8, 0x415DB8, 0x285AAC},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarListbox list;
        fillWithSortedHeader(list, c.style);
        // Scrolled, the top visible row is drawn as the header.
        list.SetScrollPosition(4);
        const QImage image = render(list);
        EXPECT_PIXEL(image, 50, 0, c.unsortedTop);
        EXPECT_PIXEL(image, 50, 17, c.unsortedBottomLine);
        // The cell left of the sorted column leaves its edge to that column.
        EXPECT_PIXEL(image, 99, 0, c.unsortedTop);
        EXPECT_PIXEL(image, 100, 0, c.sortedLeftEdge);
        EXPECT_PIXEL(image, 199, 0, c.sortedRightEdge);
        // Ascending: apex up, base at y = 12, between x = W - 17 and W - 9.
        EXPECT_PIXEL(image, 187, 10, c.triangle);
        EXPECT_NE(hex(at(image, 187, 5)), hex(c.triangle));

        // Descending: apex down, base at y = 6.
        list.SetColumnSortDirection(1, -1);
        const QImage descending = render(list);
        EXPECT_PIXEL(descending, 187, 7, c.triangle);
        EXPECT_NE(hex(at(descending, 187, 13)), hex(c.triangle));
    }
}

// --- cell extras ----------------------------------------------------------------

TEST_F(SidebarListboxPainting, CountBadgeColoursAndRoom)
{
    struct BadgeCase
    {
        const char* name;
        qint32 style;
        bool selected;
        QRgb fill;
    };
    const BadgeCase cases[] = {
        {"plain", SidebarListbox::Default, false, 0x8898BC},
        {"plain, selected", SidebarListbox::Default, true, 0xFFFFFF},
        {"Duranium", SidebarListbox::Duranium, false, 0x444F5C},
        {"Duranium, selected", SidebarListbox::Duranium, true, 0xFFFFFF},
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarListbox list;
        fill(list, 2);
        activate(list);
        list.SetBackgroundStyle(c.style);
        list.SetRowShowCount(0, true);
        list.SetRowCountBoxValue(0, Variant(qint32{12}));
        if (c.selected)
            list.SetListIndex(0);
        // Inside the capsule's right end, right of its text.
        EXPECT_PIXEL(render(list), 89, 10, c.fill);
    }

    // A last column too narrow for the badge shows none.
    SidebarListbox narrow;
    fill(narrow, 1, 1, 30);
    narrow.SetCell(0, 0, QString());
    narrow.SetRowShowCount(0, true);
    narrow.SetRowCountBoxValue(0, Variant(qint32{12}));
    EXPECT_EQ(countOther(render(narrow), 0, 20, 0xFFFFFF), 0);
}

TEST_F(SidebarListboxPainting, CountBadgeShowsNumbersPlainly)
{
    const auto badge = [this](const Variant& value) {
        SidebarListbox list;
        fill(list, 1);
        list.SetRowShowCount(0, true);
        list.SetRowCountBoxValue(0, value);
        return render(list);
    };
    const QImage twelve = badge(Variant(qint32{12}));
    EXPECT_EQ(badge(Variant(QStringLiteral("12"))), twelve);
    EXPECT_EQ(badge(Variant(12.0)), twelve);
    EXPECT_EQ(badge(Variant(QStringLiteral(" 12 "))), twelve);
    EXPECT_NE(badge(Variant(QStringLiteral("ab"))), twelve);
}

TEST_F(SidebarListboxPainting, MissingCheckboxPicturesDrawAPlainBox)
{
    SidebarListbox list;
    fill(list, 2);
    list.SetCell(0, 0, QString());
    list.SetCell(1, 0, QString());
    list.SetCellHasCheckBoxTVX(0, 0, true);
    list.SetCellHasCheckBoxTVX(1, 0, true);
    list.SetCellCheck(1, 0, true);

    // A 16 by 16 box at the content inset, centred in the 20-pixel row; the
    // text starts 4 pixels after it.
    const QImage image = render(list);
    EXPECT_PIXEL(image, 4, 2, 0x808080);
    EXPECT_PIXEL(image, 19, 17, 0x808080);
    EXPECT_PIXEL(image, 6, 4, 0xFFFFFF);
    EXPECT_PIXEL(image, 12, 10, 0xFFFFFF);
    EXPECT_PIXEL(image, 12, 30, 0x202020);
    EXPECT_PIXEL(image, 20, 10, 0xFFFFFF);
    EXPECT_EQ(list.AbsoluteCellTextIndentTVX(0, 0), 24);
    EXPECT_EQ(SidebarListbox::CellCheckboxSize(), QSize(16, 16));

    // With the program's pictures, they are drawn and their width counts.
    look.ticked = solidPicture(10, 10, 0xFF0000);
    look.unticked = solidPicture(10, 10, 0x00FF00);
    const QImage pictures = render(list);
    EXPECT_PIXEL(pictures, 8, 10, 0x00FF00);
    EXPECT_PIXEL(pictures, 8, 30, 0xFF0000);
    EXPECT_PIXEL(pictures, 15, 10, 0xFFFFFF);
    EXPECT_EQ(list.AbsoluteCellTextIndentTVX(0, 0), 18);
}

TEST_F(SidebarListboxPainting, RowIconInItsColumn)
{
    SidebarListbox list;
    fill(list, 1, 3, 60);
    const graphics::PictureTVX icon(solidPicture(16, 16, 0x0000FF), nullptr);
    list.SetRowPictureRetina(0, icon);
    list.SetCustomRowPictureColumn(2);
    for (qint32 c = 0; c < 3; ++c)
        list.SetCell(0, c, QString());

    const QImage image = render(list);
    EXPECT_PIXEL(image, 120 + 4, 2, 0x0000FF);
    EXPECT_PIXEL(image, 4, 2, 0xFFFFFF);
    EXPECT_EQ(list.AbsoluteCellTextIndentTVX(0, 2), 24);
    EXPECT_EQ(list.AbsoluteCellTextIndentTVX(0, 0), 4);
}

TEST_F(SidebarListboxPainting, RoundedSelectionCapsule)
{
    SidebarListbox list;
    fill(list, 2);
    list.SetBackgroundStyle(SidebarListbox::DuraniumRounded);
    list.SetCell(1, 0, QString());
    list.SetListIndex(1);

    // The capsule spans x = 0 to W - 5, centred in the row, in blue.
    const QImage image = render(list);
    const QColor middle = QColor::fromRgb(image.pixel(50, 30));
    EXPECT_LT(middle.red(), 0x40);
    EXPECT_GT(middle.blue(), 0x90);
    EXPECT_PIXEL(image, 98, 30, 0x202630);

    // In a cell narrower than 5 pixels there is no room: only the fill.
    SidebarListbox narrow;
    fill(narrow, 1, 1, 4);
    narrow.SetBackgroundStyle(SidebarListbox::DuraniumRounded);
    narrow.SetCell(0, 0, QString());
    narrow.SetListIndex(0);
    EXPECT_EQ(countOther(render(narrow), 0, 20, 0x202630), 0);
}

// --- text ---------------------------------------------------------------------

TEST_F(SidebarListboxPainting, OwnerPaintingAnsweredTrueSuppressesTheText)
{
    SidebarListbox list;
    fill(list, 1);
    ASSERT_GT(countOther(render(list), 0, 20, 0xFFFFFF), 0) << "the row's text shows";

    std::vector<std::tuple<qint32, qint32>> backgrounds;
    list.SetCellBackgroundPaintHandler([&](Graphics&, qint32 row, qint32 column) {
        backgrounds.emplace_back(row, column);
        return true;
    });
    EXPECT_EQ(countOther(render(list), 0, 20, 0xFFFFFF), 0);
    // Asked for every cell in view, the empty rows below the list included.
    EXPECT_EQ(backgrounds.size(), 5U);

    // Answering false lets the list draw; the text event answered true then
    // keeps only the list's own text away.
    list.SetCellBackgroundPaintHandler([](Graphics&, qint32, qint32) { return false; });
    std::vector<std::tuple<qint32, qint32, qint32>> texts;
    list.SetCellTextPaintHandler([&](Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y) {
        texts.emplace_back(row, column, x);
        EXPECT_GT(y, 0);
        EXPECT_LT(y, 20);
        g.setForeColor(QColor(0xFF, 0, 0));
        g.fillRect(0, 0, 2, 2);
        return true;
    });
    const QImage image = render(list);
    EXPECT_EQ(countOther(image, 0, 20, 0xFFFFFF), 4);
    // The text area starts at the content inset.
    EXPECT_PIXEL(image, 4, 0, 0xFF0000);
    EXPECT_EQ(texts, (std::vector<std::tuple<qint32, qint32, qint32>>{{0, 0, 0}}));
}

TEST_F(SidebarListboxPainting, LevelGridCellsArePaintedByTheOwner)
{
    SidebarListbox grid;
    fillList(grid, 13, 15, 32, 13);
    grid.SetCustomRowPictureColumn(-1);
    grid.SetCellBackgroundPaintHandler([](Graphics& g, qint32 row, qint32 column) {
        g.setForeColor(QColor::fromRgb(qRgb(row * 10, column * 10, 0x80)));
        g.fillRect(0, 0, g.width(), g.height());
        return true;
    });
    const QImage image = render(grid);
    ASSERT_EQ(image.size(), QSize(15 * 32, 13 * 32));
    for (const auto& [row, column] : {std::pair{0, 0}, {12, 14}, {6, 7}}) {
        EXPECT_PIXEL(image, column * 32 + 1, row * 32 + 1, qRgb(row * 10, column * 10, 0x80) & 0xFFFFFF);
        EXPECT_PIXEL(image, column * 32 + 16, row * 32 + 16, qRgb(row * 10, column * 10, 0x80) & 0xFFFFFF);
    }
}

TEST_F(SidebarListboxPainting, SelectedSectionHeaderGetsOnlyItsBackground)
{
    SidebarListbox list;
    fill(list, 0);
    list.AddRowSmartTVX(QStringLiteral("Header"), true, Variant(), std::nullopt, 0);
    list.SetBackgroundStyle(SidebarListbox::Dark);
    list.SetSelected(0, true);
    bool styled = false;
    list.SetCellBackgroundPaintHandler([&](Graphics& g, qint32 row, qint32) {
        if (row == 0)
            styled = g.bold() && g.foreColor() == QColor(0xFF, 0xFF, 0xFF);
        return false;
    });
    const QImage image = render(list);
    EXPECT_TRUE(styled);
    // The grey selection gradient, and no white text over it.
    EXPECT_PIXEL(image, 90, 0, 0x7E7E7E);
    EXPECT_EQ(countOther(image, 0, 20, 0xFFFFFF), 100 * 20);
}

TEST_F(SidebarListboxPainting, WholeListHeaderShowsRowZerosText)
{
    SidebarListbox list;
    fillWithSortedHeader(list, SidebarListbox::Dark);
    list.SetScrollPosition(4);
    std::vector<std::pair<qint32, qint32>> texts;
    list.SetCellTextPaintHandler([&](Graphics&, qint32 row, qint32 column, qint32, qint32) {
        texts.emplace_back(row, column);
        return true;
    });
    render(list);
    // The top visible row (4) is drawn with row 0's texts; the rest as themselves.
    ASSERT_GE(texts.size(), 4U);
    EXPECT_EQ(texts[0], std::make_pair(0, 0));
    EXPECT_EQ(texts[1], std::make_pair(0, 1));
    EXPECT_EQ(texts[2], std::make_pair(5, 0));
    EXPECT_EQ(list.GetRowTextIndent(4, 0), 4 + 4);
}

TEST_F(SidebarListboxPainting, LongTextIsShortenedBeforeTheBadge)
{
    const QString longText = QString(40, QLatin1Char('W'));
    SidebarListbox list;
    fill(list, 1);
    list.SetCell(0, 0, longText);
    list.SetRowShowCount(0, true);
    list.SetRowCountBoxValue(0, Variant(qint32{7}));

    // Work out, with the cell's own text context, the longest run of W's that
    // fits before the badge together with an ellipsis.
    QString expected;
    list.SetCellTextPaintHandler([&](Graphics& g, qint32, qint32, qint32, qint32) {
        const QString ellipsis(QChar(0x2026));
        for (qint32 n = 1; n < longText.size(); ++n)
            if (g.stringWidth(QString(n, QLatin1Char('W')) + ellipsis) <= g.width())
                expected = QString(n, QLatin1Char('W')) + ellipsis;
        EXPECT_LT(g.width(), 100 - 4 - 14);
        return false;
    });
    const QImage shortened = render(list);
    ASSERT_FALSE(expected.isEmpty());
    list.SetCell(0, 0, expected);
    EXPECT_EQ(render(list), shortened);
}

struct StyleRule
{
    const char* name;
    qint32 style;
    bool header;
    bool selected;
    bool active;
    QRgb color;
    bool bold;
    bool shadow;
    QRgb shadowColor;
};

TEST_F(SidebarListboxPainting, TextStyleFollowsStyleAndRowState)
{
    const StyleRule rules[] = {
        {"Default, selected, focused", SidebarListbox::Default, false, true, true, 0xFFFFFF, false, false, 0},
        {"Default, selected, inactive", SidebarListbox::Default, false, true, false, 0x000000, false, false,
         0},
        {"Striped bars use the plain rules", SidebarListbox::StripedBars, false, false, true, 0x000000, false,
         false, 0},
        {"Striped, header", SidebarListbox::Striped, true, false, true, 0xFFFFFF, true, false, 0},
        {"Striped, selected", SidebarListbox::Striped, false, true, true, 0xFFFFFF, false, false, 0},
        {"Sources list, header", SidebarListbox::SourcesList, true, false, true, 0x728291, true, true,
         0xEBEFF2},
        {"Sources list, header, inactive", SidebarListbox::SourcesList, true, false, false, 0x606060, true,
         false, 0},
        {"Sources list, selected", SidebarListbox::SourcesList, false, true, true, 0xFFFFFF, true, true,
         0x556D91},
        {"Sources list, selected, inactive", SidebarListbox::SourcesList, false, true, false, 0xFFFFFF, true,
         true, 0x646464},
        {"Dark", SidebarListbox::Dark, false, false, true, 0xFFFFFF, false, false, 0},
        {"Dark, header", SidebarListbox::Dark, true, false, true, 0xFFFFFF, true, false, 0},
        {"Duranium", SidebarListbox::Duranium, false, false, true, 0xD6E6FF, false, false, 0},
        {"Duranium rounded, selected", SidebarListbox::DuraniumRounded, false, true, true, 0xD6E6FF, false,
         true, 0x1C1F24},
    };
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (const StyleRule& r : rules) {
        SCOPED_TRACE(r.name);
        SidebarListbox list;
        fill(list, 0);
        list.AddRowSmartTVX(QStringLiteral("Row"), r.header, Variant(), std::nullopt, 0);
        list.SetBackgroundStyle(r.style);
        list.SetSelected(0, r.selected);
        if (r.active)
            activate(list);
        else
            list.setEnabled(false);
        Graphics g(image);
        list.SetProperListTextStyle(g, 0, 0);
        EXPECT_EQ(hex(g.foreColor().rgb()), hex(r.color));
        EXPECT_EQ(g.bold(), r.bold);
        EXPECT_EQ(list.TextShadowEnabled(), r.shadow);
        if (r.shadow) {
            EXPECT_EQ(hex(list.TextShadowColor().rgb()), hex(r.shadowColor));
        }
    }
}

TEST_F(SidebarListboxPainting, TextStyleFontsAndCellSettings)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    SidebarListbox list;
    fill(list, 1);
    Graphics g(image);

    list.SetBackgroundStyle(SidebarListbox::Duranium);
    list.SetCellTextFont(QStringLiteral("SmallSystem"));
    list.SetProperListTextStyle(g, 0, 0);
    EXPECT_EQ(g.textFont(), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(g.textSize(), 11);
    list.SetCellTextFont(QString());
    list.SetProperListTextStyle(g, 0, 0);
    EXPECT_EQ(g.textSize(), 13);
    list.SetCellTextSize(12);
    list.SetProperListTextStyle(g, 0, 0);
    EXPECT_EQ(g.textSize(), 12);

    // The row's own colour and the cell's own emphasis are added.
    list.SetBackgroundStyle(SidebarListbox::Default);
    list.SetRowTextColor(0, QColor(0x12, 0x34, 0x56));
    list.SetUseAltRowTextColor(0, true);
    list.SetCellItalic(0, 0, true);
    g.setBold(true);
    list.SetProperListTextStyle(g, 0, 0);
    EXPECT_EQ(g.foreColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_FALSE(g.bold());
    EXPECT_TRUE(g.italic());

    // Rows outside the list are black and plain.
    list.SetProperListTextStyle(g, 7, 0);
    EXPECT_EQ(g.foreColor(), QColor(0, 0, 0));
    EXPECT_FALSE(g.italic());
}

TEST_F(SidebarListboxPainting, Indents)
{
    SidebarListbox list;
    fill(list, 0, 2);
    list.SetHierarchical(true);
    list.AddRowSmartTVX(QStringLiteral("Header"), true, Variant(), std::nullopt, 0);
    list.AddRow(QStringLiteral("Row"));
    list.SetRowDarorTVX(1, 2);
    list.SetCellType(1, 0, Listbox::TypeCheckbox);

    // Hierarchy 20 + framework checkbox 20 + two levels of 12.
    EXPECT_EQ(list.AbsoluteCellIndentTVX(1, 0), 64);
    EXPECT_EQ(list.AbsoluteCellIndentTVX(1, 1), 4);
    // The source list moves non-header rows' first column 12 further.
    list.SetBackgroundStyle(SidebarListbox::SourcesList);
    EXPECT_EQ(list.AbsoluteCellIndentTVX(1, 0), 76);
    EXPECT_EQ(list.AbsoluteCellIndentTVX(0, 0), 20);
    list.SetSkipDefaultIndent(true);
    EXPECT_EQ(list.AbsoluteCellIndentTVX(1, 0), 64);
    // Outside the list everything starts at 0.
    EXPECT_EQ(list.AbsoluteCellIndentTVX(5, 0), 0);
    EXPECT_EQ(list.AbsoluteCellTextIndentTVX(1, 5), 0);

    // Fitting columns counts the checkbox, the style indent in every column
    // and the cell's offset, but no level or hierarchy.
    list.SetSkipDefaultIndent(false);
    list.SetCellHasCheckBoxTVX(1, 1, true);
    list.SetCellAlignmentOffset(1, 1, 3);
    EXPECT_EQ(list.GetRowTextIndent(1, 1), 4 + 16 + 4 + 12 + 3);
}

TEST(SidebarListboxGradient, MixesChannelsUnderItsTopLine)
{
    SidebarListbox list;
    SidebarListboxPainter painter(list);
    QImage image(8, 16, QImage::Format_ARGB32_Premultiplied);
    Graphics g(image);
    painter.PaintGradient(g, QColor(0x10, 0x20, 0x30), QColor(0x99, 0x96, 0x00), QColor(0xC3, 0xBF, 0xF0));
    EXPECT_EQ(image.pixel(4, 0) & 0xFFFFFF, 0x102030U);
    EXPECT_EQ(image.pixel(4, 8) & 0xFFFFFF, 0xAEAA78U);
    // One sixteenth of the way back from the bottom colour.
    EXPECT_EQ(image.pixel(4, 15) & 0xFFFFFF, QColor(0xC0, 0xBC, 0xE1).rgb() & 0xFFFFFF);
    EXPECT_EQ(image.pixel(0, 5), image.pixel(7, 5));

    // A context without height paints nothing and does not fail.
    QImage untouched(8, 4, QImage::Format_ARGB32_Premultiplied);
    untouched.fill(Qt::white);
    Graphics whole(untouched);
    const auto flat = whole.clip(0, 2, 8, 0);
    painter.PaintGradient(*flat, QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0));
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(untouched.pixel(3, y) & 0xFFFFFF, 0xFFFFFFU);
}

} // namespace
} // namespace krax::test
