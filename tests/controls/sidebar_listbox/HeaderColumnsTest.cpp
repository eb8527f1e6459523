/*
 * Checks the row that heads a whole list, sorting, column measurements, style setters and folders.
 * A row flagged as whole-list header stays first when sorting, is drawn at the top visible row
 * once UpdateScrollbar, the wheel or a paint has run, and sorts by the pressed column when
 * clicked. Tests build their rows with fillList or fillWithWholeListHeader and read the resulting
 * order back through columnTexts. RecordingListbox collects the invalidated row and column pairs,
 * so tests clear that record right before the call they measure.
 */
#include "SidebarListboxTestSupport.h"
#include "controls/sidebar_listbox/OutOfBoundsException.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using controls::Listbox;
using controls::OutOfBoundsException;
using controls::SidebarListbox;
using foundation::Variant;
using Repaints = std::vector<std::pair<qint32, qint32>>;

// Includes header rows, so "Title" is part of the expected order wherever the list has a
// whole-list header.
QStringList columnTexts(SidebarListbox& list, qint32 column = 0)
{
    QStringList texts;
    for (qint32 row = 0; row < list.ListCount(); ++row)
        texts << list.Cell(row, column);
    return texts;
}

// A list whose row 0 heads the whole list, followed by `rows` more rows.
void fillWithWholeListHeader(SidebarListbox& list, qint32 rows, qint32 columns = 1)
{
    // Zero rows: this call just sets up columns and sizes, so that the header inserted next is row
    // 0.
    fillList(list, 0, columns, 20, 5);
    list.InsertRowSmartTVX(0, QStringLiteral("Title"), false, Variant(), std::nullopt, 0, true);
    // Counts from 1 so that the number in the text equals the row's index below the header.
    for (qint32 r = 1; r <= rows; ++r)
        list.AddRow(QStringLiteral("Row %1").arg(r));
}

TEST(SidebarListboxHeader, StickyHeaderFollowsTheTopVisibleRow)
{
    RecordingListbox list;
    fillWithWholeListHeader(list, 30);
    list.UpdateScrollbar();
    EXPECT_EQ(list.LastCustomHeaderRowDrawnAs(), 0);

    list.SetScrollPosition(5);
    // Cleared after scrolling, so that the record holds the repaints of UpdateScrollbar alone.
    list.invalidated.clear();
    list.UpdateScrollbar();
    EXPECT_EQ(list.LastCustomHeaderRowDrawnAs(), 5);
    // A column of -1 stands for the whole row. The row where the header was drawn is repainted
    // first, to give it back its normal look, then the row where it is drawn now.
    EXPECT_EQ(list.invalidated, (Repaints{{0, -1}, {5, -1}}));
    EXPECT_TRUE(list.VisualRowIsEntireListHeaderTVX(5));
    EXPECT_TRUE(list.ActualRowIsEntireListHeaderTVX(5));
    EXPECT_FALSE(list.VisualRowIsEntireListHeaderTVX(6));
    EXPECT_FALSE(list.ActualRowIsEntireListHeaderTVX(6));

    // Scrolled further by the wheel, the header moves along.
    sendWheel(list, QPoint(5, 5), QPoint(0, -120));
    // Checks only that the wheel moved the list, so the test doesn't depend on how many rows one
    // notch scrolls.
    EXPECT_GT(list.ScrollPosition(), 5);
    EXPECT_EQ(list.LastCustomHeaderRowDrawnAs(), list.ScrollPosition());
    EXPECT_TRUE(list.VisualRowIsEntireListHeaderTVX(list.ScrollPosition()));

    // No repaint when nothing moved.
    list.invalidated.clear();
    list.UpdateScrollbar();
    EXPECT_TRUE(list.invalidated.empty());
}

TEST(SidebarListboxHeader, FirstUpdateAfterFlaggingRepaintsEverything)
{
    RecordingListbox list;
    fillList(list, 10);
    list.invalidated.clear();
    QSignalSpy updates(&list, &SidebarListbox::updateScrollbar);
    list.SetActualRowIsEntireListHeaderTVX(0, true);
    list.UpdateScrollbar();
    EXPECT_EQ(updates.count(), 1);
    // The record covers both flagging and updating. A fresh list has -1 as its last drawn header
    // row, so the pair of old and new place comes out as {-1, -1}, meaning every cell, followed by
    // {0, -1}.
    EXPECT_EQ(list.invalidated, (Repaints{{0, -1}, {-1, -1}, {0, -1}}));
}

TEST(SidebarListboxHeader, ScrollPositionPastTheRowsIsPulledBack)
{
    SidebarListbox list;
    fillList(list, 10);
    list.SetScrollPosition(12);
    list.UpdateScrollbar();
    // The limit is the row count, 10, not the last row index 9 or the start of the last full page.
    EXPECT_EQ(list.ScrollPosition(), 10);
}

TEST(SidebarListboxHeader, PressingTheWholeListHeaderSortsByItsColumn)
{
    SidebarListbox list;
    fillWithWholeListHeader(list, 0, 2);
    for (const char* name : {"pear", "10", "apple", "9"})
        list.AddRow(QString::fromLatin1(name));
    QSignalSpy ups(&list, &SidebarListbox::mouseUp);
    std::vector<qint32> pressed;
    // Answering false lets the built-in sort go ahead; the recorded columns show that the handler
    // is asked once per press.
    list.SetHeaderPressedHandler([&](qint32 column) {
        pressed.push_back(column);
        return false;
    });
    qint32 downs = 0;
    // Counts presses that reach the ordinary mouse-down handler. A press on the whole-list header
    // must not, nor may its release raise mouseUp.
    list.SetMouseDownHandler([&](qint32, qint32, qint32, qint32, qint32) {
        ++downs;
        return false;
    });

    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_TRUE(list.CurrentlyPressingHeader());
    // Released outside the list: the sort changes all the same.
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(500, 500));
    EXPECT_FALSE(list.CurrentlyPressingHeader());
    EXPECT_EQ(list.SortedColumn(), 0);
    EXPECT_EQ(list.HeadingIndex(), 0);
    // Words come before numbers, and 9 before 10, which a plain text comparison would reverse.
    EXPECT_EQ(columnTexts(list), (QStringList{"Title", "apple", "pear", "9", "10"}));

    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 5));
    // A second press on the same column turns the direction to -1 and reverses the rows, with the
    // header still on top.
    EXPECT_EQ(list.ColumnSortDirection(0), -1);
    EXPECT_EQ(columnTexts(list), (QStringList{"Title", "10", "9", "pear", "apple"}));
    EXPECT_EQ(pressed, (std::vector<qint32>{0, 0}));
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups.count(), 0);
}

TEST(SidebarListboxHeader, ContextualClickOnTheWholeListHeaderAsksForAMenu)
{
    SidebarListbox list;
    fillWithWholeListHeader(list, 3);
    // Starts as false, so finding it true proves both that the handler ran and that the menu it
    // got was empty.
    bool emptyMenu = false;
    list.SetConstructContextualMenuHandler([&](QMenu& menu, qint32, qint32) {
        emptyMenu = menu.isEmpty();
        return false;
    });
    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    EXPECT_TRUE(emptyMenu);
    EXPECT_FALSE(list.CurrentlyPressingHeader());
    EXPECT_EQ(list.SortedColumn(), -1);
}

TEST(SidebarListboxHeader, ColumnFromXYFollowsHorizontalScrolling)
{
    SidebarListbox list;
    fillList(list, 3, 3, 32, 3);
    // Three columns of 32 need 96 pixels; at a width of 40 they don't fit, which makes room for
    // scrolling by 10. The cases below depend on that offset, hence the assertion.
    list.resize(40, 96);
    list.SetScrollPositionX(10);
    ASSERT_EQ(list.ScrollPositionX(), 10);
    struct Case
    {
        qint32 x;
        qint32 column;
    };
    // Adding the offset of 10 gives the position within the columns, and each right edge still
    // belongs to its column: 22 becomes 32, column 0, while 23 becomes 33, column 1. The last
    // column ends at 96, so 87, which becomes 97, gives -1, as does -11, which becomes -1.
    for (const Case& c : {Case{-10, 0}, Case{22, 0}, Case{23, 1}, Case{54, 1}, Case{55, 2}, Case{86, 2},
                          Case{87, -1}, Case{-11, -1}})
        EXPECT_EQ(list.ColumnFromXY(c.x, 0, false), c.column) << "x " << c.x;
}

TEST(SidebarListboxSort, HeaderRowFirstAndNumbersCompareAsNumbers)
{
    SidebarListbox list;
    fillWithWholeListHeader(list, 0);
    for (const char* name : {"10", "9", "word", "2.5"})
        list.AddRow(QString::fromLatin1(name));
    // Choosing the column or direction doesn't by itself give the expected order here; Sort is
    // called after each change.
    list.SetSortedColumn(0);
    list.Sort();
    EXPECT_EQ(columnTexts(list), (QStringList{"Title", "word", "2.5", "9", "10"}));
    list.SetColumnSortDirection(0, -1);
    list.Sort();
    EXPECT_EQ(columnTexts(list), (QStringList{"Title", "10", "9", "2.5", "word"}));
}

TEST(SidebarListboxSort, CellTagsAndTheOwnerCanDecide)
{
    SidebarListbox list;
    fillList(list, 0);
    list.SetCompareRowsCellTag(true);
    list.AddRowWithCellTagsTVX(QStringLiteral("a"), {Variant(30)});
    // A tag holding text that reads as a number is compared as that number: 4, 30, 100.5 gives b,
    // a, c. Compared as text, the tags would give c, a, b.
    list.AddRowWithCellTagsTVX(QStringLiteral("b"), {Variant(QStringLiteral("4"))});
    list.AddRowWithCellTagsTVX(QStringLiteral("c"), {Variant(100.5)});
    list.SetSortedColumn(0);
    list.Sort();
    EXPECT_EQ(columnTexts(list), (QStringList{"b", "a", "c"}));

    // Answering true makes the owner's result count instead of the tags. The negated comparison
    // yields descending text, an order the tags wouldn't produce.
    list.SetCompareRowsHandler([&](qint32 row1, qint32 row2, qint32 column, qint32& result) {
        result = -list.Cell(row1, column).compare(list.Cell(row2, column));
        return true;
    });
    list.Sort();
    EXPECT_EQ(columnTexts(list), (QStringList{"c", "b", "a"}));
}

TEST(SidebarListboxColumns, AdjustColumnWidthsMeasuresContentHeadingsAndLimits)
{
    SidebarListbox list;
    list.SetColumnCount(3);
    list.SetColumnWidths(QStringLiteral("100,100,100"));
    list.Column(1).MaxWidthActual = 50;
    // Column 2 gets a maximum below its minimum on purpose: the minimum of 70 wins over the
    // maximum of 50.
    list.Column(2).MaxWidthActual = 50;
    list.Column(2).MinWidthActual = 70;
    list.Open();

    // An empty list keeps each width (less 4, plus 4 again).
    list.AdjustColumnWidths();
    EXPECT_EQ(list.GetActualColumnWidths(0), "100,50,70");

    list.AddRow(QStringList{"x", "a text far wider than fifty pixels", "z"});
    // The owner supplies 200 for column 0, to which 4 is added, giving 204. For the other columns
    // false leaves the measuring to the list, and the long text is then cut to column 1's limit of
    // 50.
    list.SetGetCustomCellWidthHandler([](qint32, qint32 column, qint32& width) {
        if (column != 0)
            return false;
        width = 200;
        return true;
    });
    list.AdjustColumnWidths();
    EXPECT_EQ(list.Column(0).WidthActual, 204);
    EXPECT_EQ(list.Column(1).WidthActual, 50);
    EXPECT_EQ(list.Column(2).WidthActual, 70);

    list.SetHierarchical(true);
    list.AdjustColumnWidths();
    // In a hierarchical list the first column gets 13 more: 200 + 4 + 13 = 217.
    EXPECT_EQ(list.Column(0).WidthActual, 217);
}

TEST(SidebarListboxColumns, WidthsTotalsAndVisibleRows)
{
    SidebarListbox list;
    fillList(list, 10, 2, 20, 5);
    list.SetColumnWidths(QStringLiteral("32,64"));
    // The argument is a lower bound for each reported width: 32 is raised to 40 and 64 stays. The
    // columns themselves don't change, so the total below is still 32 + 64 = 96.
    EXPECT_EQ(list.GetActualColumnWidths(40), "40,64");
    EXPECT_EQ(list.GetTotalColumnWidths(), 96);
    list.resize(96, 110);
    // 110 divided by 20 is 5.5; the partly visible row isn't counted.
    EXPECT_EQ(list.VisibleRowCountTVX(), 5);
}

TEST(SidebarListboxColumns, VisibleRowsCountTheWholeControlHeightWithOrWithoutAHeading)
{
    struct Row
    {
        qint32 height;
        qint32 rowHeight;
        bool heading;
        qint32 expected;
    };
    // The count is height divided by row height, rounded down, and a heading takes nothing away:
    // 119 / 20 gives 5, 99 / 20 gives 4 and 19 / 20 gives 0.
    const Row rows[] = {
        {100, 20, false, 5}, {100, 20, true, 5}, {119, 20, true, 5},
        {99, 20, true, 4},   {20, 20, true, 1},  {19, 20, false, 0},
    };
    for (const Row& row : rows) {
        SidebarListbox list;
        fillList(list, 30, 1, row.rowHeight, 5);
        list.SetHasHeading(row.heading);
        list.resize(list.width(), row.height);
        EXPECT_EQ(list.VisibleRowCountTVX(), row.expected)
            << row.height << "/" << row.rowHeight << (row.heading ? " with heading" : "");
    }

    // The wheel stops once the last row is the bottom one of that count.
    SidebarListbox list;
    fillList(list, 30, 1, 20, 5);
    list.SetHasHeading(true);
    // Forty notches are far more than the list can scroll, so the end position is the limit
    // itself: 30 rows less 5 visible ones is 25.
    sendWheel(list, QPoint(5, 5), QPoint(0, -120 * 40));
    EXPECT_EQ(list.ScrollPosition(), 25);
}

TEST(SidebarListboxColumns, CountSortedColumnAndHeadingStayConsistent)
{
    SidebarListbox list;
    fillList(list, 3, 4);
    EXPECT_THROW(list.SetColumnCount(0), OutOfBoundsException);
    // The refused call must leave the old count in place.
    EXPECT_EQ(list.ColumnCount(), 4);

    list.SetSortedColumn(3);
    EXPECT_EQ(list.HeadingIndex(), 3);
    // Column 3 no longer exists with two columns, so sorted column and heading are both reset to
    // -1.
    list.SetColumnCount(2);
    EXPECT_EQ(list.SortedColumn(), -1);
    EXPECT_EQ(list.HeadingIndex(), -1);

    list.SetSortedColumn(1);
    // Calls the base class's setter directly, so the heading moves to 0 without the sorted column
    // following. Setting the sorted column to the value it already has then changes nothing, and
    // the heading stays at 0.
    list.Listbox::SetHeadingIndex(0);
    list.SetSortedColumn(1);
    EXPECT_EQ(list.HeadingIndex(), 0);
    list.SetSortedColumn(5);
    EXPECT_EQ(list.SortedColumn(), -1);
    EXPECT_EQ(list.HeadingIndex(), -1);

    // The link works in the other direction too: the list's own heading setter also sets the
    // sorted column.
    list.SetHeadingIndex(1);
    EXPECT_EQ(list.SortedColumn(), 1);
}

TEST(SidebarListboxColumns, PressHeaderOnTheSortedColumnDoesNothing)
{
    SidebarListbox list;
    fillList(list, 0, 2);
    for (const char* name : {"b", "a", "c"})
        list.AddRow(QString::fromLatin1(name));
    qint32 pressed = 0;
    list.SetHeaderPressedHandler([&](qint32) {
        ++pressed;
        return false;
    });
    // Calls PressHeader through the base class, the way the framework does.
    Listbox& framework = list;
    framework.PressHeader(0);
    EXPECT_EQ(columnTexts(list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(pressed, 1);
    // Unlike a mouse press on a whole-list header, this second press neither asks the handler nor
    // flips the direction.
    framework.PressHeader(0);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(list.ColumnSortDirection(0), 1);
}

TEST(SidebarListboxColumns, TextSizeIsCopiedToTheCellTextSize)
{
    SidebarListbox list;
    list.SetTextSize(12.0);
    EXPECT_EQ(list.TextSize(), 12.0);
    EXPECT_EQ(list.CellTextSize(), 12);
}

TEST(SidebarListboxProperties, StyleSettersRepaintEveryCellAndResizingSwitchDoesNot)
{
    RecordingListbox list;
    fillList(list, 3);
    const Repaints everything{{-1, -1}};
    // The first setter appears twice with the same value: setting an unchanged style still
    // repaints. Clearing the record before each call makes the check demand exactly one full
    // repaint per setter.
    for (auto set : std::vector<std::function<void()>>{
             [&] { list.SetBackgroundStyle(0); }, [&] { list.SetBackgroundStyle(0); },
             [&] { list.SetHasRightBorder(true); }, [&] { list.SetShowGridLines(true); },
             [&] { list.SetCellTextSize(11); }, [&] { list.SetCellTextFont(QStringLiteral("Sans")); }}) {
        list.invalidated.clear();
        set();
        EXPECT_EQ(list.invalidated, everything);
    }
    list.invalidated.clear();
    list.SetColumnsResizableFromRows(true);
    EXPECT_TRUE(list.invalidated.empty());

    SidebarListbox fresh;
    EXPECT_EQ(fresh.GetHighlightRow(), -1);
    EXPECT_EQ(fresh.LastListIndex(), -1);
    EXPECT_EQ(fresh.LastCustomHeaderRowDrawnAs(), -1);
    EXPECT_EQ(fresh.OddRowColor(), QColor(0xF9, 0xF9, 0xF9));
    EXPECT_EQ(fresh.EvenRowColor(), QColor(0xED, 0xF1, 0xF5));
}

TEST(SidebarListboxFolders, FoldersExpandIntoChildRowsAndCollapse)
{
    SidebarListbox list;
    fillList(list, 0);
    list.SetHierarchical(true);
    list.AddFolder(QStringLiteral("Folder"));
    list.AddRow(QStringLiteral("After"));
    // Rows added while expandRow is being emitted go below the folder, one level deeper, instead
    // of to the end of the list; "After" therefore stays last.
    QObject::connect(&list, &SidebarListbox::expandRow, [&](qint32) {
        list.AddRow(QStringLiteral("Child 1"));
        list.AddRow(QStringLiteral("Child 2"));
    });
    QSignalSpy collapsed(&list, &SidebarListbox::collapseRow);

    // The arrow keys act on the selected row, so the folder has to be selected first. It is still
    // selected when Left collapses it and the child rows are removed, without any help from the
    // owner.
    list.SetListIndex(0);
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(columnTexts(list), (QStringList{"Folder", "Child 1", "Child 2", "After"}));
    EXPECT_EQ(list.RowDepth(1), 1);
    EXPECT_EQ(list.RowTypeForIndex(0), 1);

    QTest::keyClick(&list, Qt::Key_Left);
    EXPECT_EQ(columnTexts(list), (QStringList{"Folder", "After"}));
    EXPECT_EQ(collapsed.count(), 1);
}

} // namespace
} // namespace krax::test
