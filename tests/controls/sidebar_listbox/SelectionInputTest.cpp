/*
 * Feeds synthesized mouse, key, wheel and focus events to a sidebar list and checks the selection,
 * scroll position, handler calls and signals that follow. Mouse and wheel events go to the
 * viewport, while keys and focus changes go to the list itself. Handlers are lambdas that count or
 * record their calls; answering true takes the event over, and answering false lets the list carry
 * on with its own action. A list must be filled before positions mean anything, because fillList
 * sets the cell sizes from which the tests work out their pixels.
 */
#include "SidebarListboxTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using controls::Listbox;
using controls::SidebarListbox;
using foundation::Variant;

// Rows of 20 pixels; the press point of row r, column c (columns 20 wide).
QPoint at(qint32 row, qint32 column = 0, qint32 scroll = 0)
{
    // Adding 10 aims at the middle of a 20 pixel cell, so at(2, 1) is (30, 50). The scroll
    // argument is the first visible row: at(7, 0, 5) is (10, 50), the third row on screen.
    return QPoint(column * 20 + 10, (row - scroll) * 20 + 10);
}

void key(SidebarListbox& list, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&list, k, modifiers);
}

TEST(SidebarListboxInput, PressThenCellClickThenChange)
{
    SidebarListbox list;
    fillList(list, 5, 2);
    QStringList order;
    list.SetMouseDownHandler([&](qint32 x, qint32 y, qint32 xInColumn, qint32 row, qint32 column) {
        order << QStringLiteral("down %1,%2 %3 r%4 c%5").arg(x).arg(y).arg(xInColumn).arg(row).arg(column);
        return false;
    });
    list.SetCellClickHandler([&](qint32 row, qint32 column, qint32 x, qint32 y) {
        order << QStringLiteral("click r%1 c%2 %3,%4").arg(row).arg(column).arg(x).arg(y);
        return false;
    });
    QObject::connect(&list, &SidebarListbox::change,
                     [&] { order << QStringLiteral("change %1").arg(list.ListIndex()); });
    QObject::connect(&list, &SidebarListbox::mouseUp, [&](qint32, qint32) { order << QStringLiteral("up"); });

    // With 20 pixel cells, x 33 lies in column 1, 13 pixels in, and y 47 lies in row 2, 7 pixels
    // down. The press handler gets list coordinates plus the x within the column; the cell handler
    // gets both values relative to the cell.
    click(list, QPoint(33, 47));

    // The list kept the press (the owner answered false), so no release event.
    EXPECT_EQ(order, (QStringList{"down 33,47 13 r2 c1", "click r2 c1 13,7", "change 2"}));
    EXPECT_EQ(list.LastClickedRow(), 2);
    EXPECT_EQ(list.LastClickedColumn(), 1);
    EXPECT_EQ(list.MouseDownX(), 33);
    EXPECT_EQ(list.LastListIndex(), 2);
}

TEST(SidebarListboxInput, AnsweredPressOrCellClickLeavesTheSelection)
{
    SidebarListbox list;
    fillList(list, 5);
    QSignalSpy changes(&list, &SidebarListbox::change);

    list.SetMouseDownHandler([](qint32, qint32, qint32, qint32, qint32) { return true; });
    click(list, at(1));
    EXPECT_EQ(list.ListIndex(), -1);

    // The press handler is removed so that the press goes through and only the cell click handler
    // can stop the selection.
    list.SetMouseDownHandler({});
    list.SetCellClickHandler([](qint32, qint32, qint32, qint32) { return true; });
    click(list, at(1));
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(changes.count(), 0);
}

TEST(SidebarListboxInput, EveryGridCellClickReachesTheOwner)
{
    SidebarListbox list;
    fillList(list, 13, 15, 32, 13);
    std::vector<std::pair<qint32, qint32>> clicks;
    list.SetCellClickHandler([&](qint32 row, qint32 column, qint32, qint32) {
        clicks.emplace_back(row, column);
        return false;
    });
    // Adding 31 hits the last pixel of a 32 pixel cell, where a rounding slip would report the
    // neighbour. Cell (12, 14) is clicked at (479, 415), the very last pixel of the 480 by 416
    // list.
    for (qint32 row : {0, 6, 12})
        for (qint32 column : {0, 7, 14})
            click(list, QPoint(column * 32 + 31, row * 32 + 31));
    EXPECT_EQ(clicks, (std::vector<std::pair<qint32, qint32>>{
                          {0, 0}, {0, 7}, {0, 14}, {6, 0}, {6, 7}, {6, 14}, {12, 0}, {12, 7}, {12, 14}}));
}

TEST(SidebarListboxInput, HeaderRowsAreNeverSelectedByClicks)
{
    SidebarListbox list;
    fillList(list, 6);
    list.SetSelectionType(Listbox::SelectionMultiple);
    list.SetRowIsHeader(0, true);
    list.SetRowIsHeader(3, true);
    QSignalSpy changes(&list, &SidebarListbox::change);

    click(list, at(0));
    EXPECT_EQ(list.ListIndex(), -1);
    // The click on a header row still reports one change, although ListIndex is -1 before and
    // after it.
    EXPECT_EQ(changes.count(), 1);

    click(list, at(2));
    // The shift click extends the selection from row 2 to row 4 and leaves out header row 3 in
    // between. LastListIndex stays at 2, the row of the plain click.
    click(list, at(4), Qt::ShiftModifier);
    EXPECT_TRUE(list.Selected(2));
    EXPECT_FALSE(list.Selected(3));
    EXPECT_TRUE(list.Selected(4));
    EXPECT_EQ(list.LastListIndex(), 2);

    // Dragging over a header row never selects it.
    list.SetSelectionType(Listbox::SelectionSingle);
    // Press, moves and release are sent separately here, since click has no move between them. In
    // single selection the row follows the pointer from 1 to 4, leaving one selected row rather
    // than a range.
    sendMouse(list, QEvent::MouseButtonPress, at(1));
    sendMouse(list, QEvent::MouseMove, at(3));
    EXPECT_FALSE(list.Selected(3));
    sendMouse(list, QEvent::MouseMove, at(4));
    sendMouse(list, QEvent::MouseButtonRelease, at(4));
    EXPECT_EQ(list.ListIndex(), 4);
    EXPECT_EQ(list.SelCount(), 1);
}

TEST(SidebarListboxInput, ListIndexRefusesHeaderAndOutsideRows)
{
    SidebarListbox list;
    fillList(list, 4);
    list.SetRowIsHeader(1, true);
    QSignalSpy changes(&list, &SidebarListbox::change);

    // Row 2 is accepted. Row 1 is a header, 4 is one past the last row and -2 is below the "no
    // selection" value, so these three are ignored without a change signal. Only -1 clears the
    // selection, which makes the second change.
    list.SetListIndex(2);
    list.SetListIndex(1);
    list.SetListIndex(4);
    list.SetListIndex(-2);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_EQ(changes.count(), 1);
    list.SetListIndex(-1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(changes.count(), 2);

    // The grid's design value meets an empty list.
    SidebarListbox grid;
    QSignalSpy gridChanges(&grid, &SidebarListbox::change);
    // Row 0 doesn't exist in a list without rows, so the request is dropped silently instead of
    // being kept for later rows.
    grid.SetListIndex(0);
    EXPECT_EQ(grid.ListIndex(), -1);
    EXPECT_EQ(gridChanges.count(), 0);
}

TEST(SidebarListboxInput, ArrowKeysSkipHeaderRows)
{
    SidebarListbox list;
    fillList(list, 6);
    list.SetRowIsHeader(0, true);
    list.SetRowIsHeader(2, true);
    QStringList keysSeen;
    list.SetKeyDownHandler([&](const QString& key) {
        keysSeen << key;
        return false;
    });

    // With no selection the arrows change nothing and are not offered on.
    key(list, Qt::Key_Down);
    key(list, Qt::Key_Up);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(keysSeen.isEmpty());

    // From row 1, Down passes header row 2 and lands on 3, and Up comes back the same way. A
    // further Up finds only header row 0. The key handler sees none of these keys, not even the
    // one that moves nothing.
    list.SetListIndex(1);
    key(list, Qt::Key_Down);
    EXPECT_EQ(list.ListIndex(), 3);
    key(list, Qt::Key_Up);
    EXPECT_EQ(list.ListIndex(), 1);
    // Nothing selectable above: the selection stays.
    key(list, Qt::Key_Up);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_TRUE(keysSeen.isEmpty());
}

TEST(SidebarListboxInput, ShiftDownAddsTheNextRowAndShowsItAtTheBottom)
{
    SidebarListbox list;
    fillList(list, 20, 1, 20, 5);
    list.SetSelectionType(Listbox::SelectionMultiple);
    list.SetRowIsHeader(8, true);
    list.SetListIndex(6);
    key(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(list.Selected(6));
    EXPECT_TRUE(list.Selected(7));
    // Five rows fit, so showing row 7 at the bottom puts row 7 - 5 + 1 = 3 at the top. The next
    // step skips header row 8 and adds row 9, giving 9 - 5 + 1 = 5.
    EXPECT_EQ(list.ScrollPosition(), 3);
    key(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(list.Selected(8));
    EXPECT_TRUE(list.Selected(9));
    EXPECT_EQ(list.ScrollPosition(), 5);
}

TEST(SidebarListboxInput, RightArrowWithoutSelectionGoesToTheOwner)
{
    SidebarListbox list;
    fillList(list, 3);
    QStringList keysSeen;
    list.SetKeyDownHandler([&](const QString& key) {
        keysSeen << key;
        return false;
    });
    key(list, Qt::Key_Right);
    // The handler receives the key as a string of one character, code 29 for the right arrow.
    // Unlike Up and Down, this key is offered to the owner when nothing is selected.
    EXPECT_EQ(keysSeen, QStringList{QString(QChar(29))});
}

// Gives each test a list that searches its rows as letters are typed, with a clock the test moves
// by hand. The rows are 0 Header, 1 alpha, 2 Brown, 3 bravo, 4 Brazil and 5 charlie, and the
// expected indexes depend on this order.
class TypeToSelect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No numbered rows are made, so the names added next start at index 0.
        fillList(list, 0, 2);
        for (const char* name : {"Header", "alpha", "Brown", "bravo", "Brazil", "charlie"})
            list.AddRow(QString::fromLatin1(name));
        list.SetRowIsHeader(0, true);
        list.SetSearchOnKeydown(true);
        // The list reads the time through this lambda, so adding to ticks moves its clock without
        // waiting. Sixty ticks make a second.
        list.SetTickSource([this] { return ticks; });
    }

    // Sends one key click per character, all at the same tick unless the test changes ticks
    // between calls. Characters are narrowed to Latin-1, so text outside that set can't be typed
    // this way.
    void type(const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QChar c : text)
            QTest::keyClick(&list, c.toLatin1(), modifiers);
    }

    SidebarListbox list;
    double ticks = 1000;
};

TEST_F(TypeToSelect, LettersWithinASecondSelectTheFirstMatchingRow)
{
    // The letters add up to a prefix that is matched without regard to case: "b" and "br" both
    // find Brown in row 2, while "bra" rules it out and finds bravo in row 3, ahead of Brazil.
    type("b");
    EXPECT_EQ(list.ListIndex(), 2);
    ticks += 10;
    type("r");
    EXPECT_EQ(list.ListIndex(), 2);
    ticks += 10;
    type("a");
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_EQ(list.LastKeyPressed(), "bra");

    // A pause of a second starts afresh.
    ticks += 60;
    // Had the old prefix been kept, the search would be for "brac", which no row matches.
    type("c");
    EXPECT_EQ(list.ListIndex(), 5);
}

TEST_F(TypeToSelect, HeaderRowsAreSkippedAndRepeatsIgnored)
{
    type("h");
    EXPECT_EQ(list.ListIndex(), -1);
    // The longer pause drops the "h", so the next letter starts a new prefix.
    ticks += 100;
    type("b");
    EXPECT_EQ(list.ListIndex(), 2);
    const double before = list.LastKeyPressedAt();
    ticks += 5;
    // The same letter again within the second neither lengthens the prefix to "bb" nor renews its
    // time.
    type("b");
    EXPECT_EQ(list.LastKeyPressed(), "b");
    EXPECT_EQ(list.LastKeyPressedAt(), before);
}

TEST_F(TypeToSelect, ControlKeysNeverSearchAndMisses)
{
    list.SetListIndex(2);
    // Without the modifier this letter would move the selection to alpha in row 1. A plain letter
    // that matches nothing does act: it clears the selection.
    type("a", Qt::ControlModifier);
    EXPECT_EQ(list.ListIndex(), 2);
    type("z");
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(TypeToSelect, SortedColumnIsSearched)
{
    // No name in column 0 starts with "z", so finding row 5 shows that column 1 was searched.
    list.SetCell(5, 1, QStringLiteral("zulu"));
    list.SetSortedColumn(1);
    type("z");
    EXPECT_EQ(list.ListIndex(), 5);
}

TEST(SidebarListboxInput, CheckboxHitTogglesOnlyWithinItsBounds)
{
    SidebarListbox list;
    fillList(list, 3, 2, 30, 3);
    list.SetColumnWidths(QStringLiteral("60,60"));
    list.SetCellHasCheckBoxTVX(1, 0, true);
    qint32 cellClicks = 0;
    list.SetCellClickHandler([&](qint32, qint32, qint32, qint32) {
        ++cellClicks;
        return false;
    });
    QSignalSpy actions(&list, &SidebarListbox::cellAction);

    const qint32 left = list.AbsoluteCellIndentTVX(1, 0);
    const QSize box = SidebarListbox::CellCheckboxSize();
    // The box is centred in a row 30 pixels high. Row 1 starts at y 30, which is why 30 is added
    // to each click below.
    const qint32 top = (30 - box.height()) / 2;

    // This is the farthest corner that still counts: four pixels to the right of the box and level
    // with its lower edge. The hit toggles the check and emits cellAction, and the cell click
    // handler is not called.
    click(list, QPoint(left + 4 + box.width(), 30 + top + box.height()));
    EXPECT_TRUE(list.CellCheck(1, 0));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_EQ(cellClicks, 0);

    // One pixel farther right misses, and so does one pixel below the lower edge in the next
    // click. Both arrive as ordinary cell clicks and leave the check as it was.
    click(list, QPoint(left + 5 + box.width(), 30 + top));
    EXPECT_TRUE(list.CellCheck(1, 0));
    EXPECT_EQ(cellClicks, 1);
    click(list, QPoint(left, 30 + top + box.height() + 1));
    EXPECT_EQ(cellClicks, 2);
    EXPECT_EQ(actions.count(), 1);
}

TEST(SidebarListboxInput, WheelScrollsWithinTheRowsAndNeverAboveTheFirst)
{
    SidebarListbox list;
    fillList(list, 3, 1, 20, 5);
    list.SetScrollPosition(0);
    // A wheel notch is 120 units and a positive delta scrolls up. All three rows fit and the list
    // is already at the top, so four notches up must not give a negative position.
    sendWheel(list, at(0), QPoint(0, 120 * 4));
    EXPECT_EQ(list.ScrollPosition(), 0);

    SidebarListbox longList;
    fillList(longList, 30, 1, 20, 5);
    // Twenty notches down run into the limit: with 30 rows and 5 visible, the last top row is 30 -
    // 5 = 25.
    sendWheel(longList, at(0), QPoint(0, -120 * 20));
    EXPECT_EQ(longList.ScrollPosition(), 25);
    sendWheel(longList, at(0), QPoint(0, 120 * 20));
    EXPECT_EQ(longList.ScrollPosition(), 0);

    // A handler that answers true takes the notch over, so the list stays at 0 although it could
    // scroll down.
    longList.SetMouseWheelHandler([](qint32, qint32, qint32, qint32) { return true; });
    sendWheel(longList, at(0), QPoint(0, -120));
    EXPECT_EQ(longList.ScrollPosition(), 0);
}

TEST(SidebarListboxInput, ColumnResizeFromInsideTheRows)
{
    SidebarListbox list;
    fillList(list, 4, 3, 40, 4);
    list.SetColumnsResizable(true);
    list.SetColumnsResizableFromRows(true);
    list.Column(0).MinWidthActual = 30;
    QSignalSpy ups(&list, &SidebarListbox::mouseUp);
    QSignalSpy drags(&list, &SidebarListbox::mouseDrag);
    qint32 downs = 0;
    list.SetMouseDownHandler([&](qint32, qint32, qint32, qint32, qint32) {
        ++downs;
        return false;
    });

    // Three pixels short of the edge is an ordinary press.
    click(list, QPoint(37, 10));
    EXPECT_FALSE(list.CurrentlyResizingColumn());
    EXPECT_EQ(downs, 1);

    // The edge between columns 0 and 1 is at x 40, and a press on it starts a resize without
    // calling the press handler. Moving to 55 widens the column by 15 to 55; moving to 5 would
    // leave 5 pixels, so the minimum of 30 applies.
    sendMouse(list, QEvent::MouseButtonPress, QPoint(40, 10));
    EXPECT_TRUE(list.CurrentlyResizingColumn());
    sendMouse(list, QEvent::MouseMove, QPoint(55, 10));
    EXPECT_EQ(list.Column(0).WidthActual, 55);
    sendMouse(list, QEvent::MouseMove, QPoint(5, 10));
    EXPECT_EQ(list.Column(0).WidthActual, 30);
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 10));
    EXPECT_FALSE(list.CurrentlyResizingColumn());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(drags.count(), 2);
    EXPECT_EQ(ups.count(), 1);

    // A column the user may not resize is not grabbed.
    list.Column(1).UserResizable = false;
    // Column 0 is now 30 wide and column 1 still 40, so the right edge of column 1 is at x 70.
    sendMouse(list, QEvent::MouseButtonPress, QPoint(70, 10));
    EXPECT_FALSE(list.CurrentlyResizingColumn());
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(70, 10));
}

TEST(SidebarListboxInput, PointerShowsTheSplitterNearAColumnEdge)
{
    SidebarListbox list;
    fillList(list, 4, 2, 40, 4);
    list.SetColumnsResizable(true);
    list.SetColumnsResizableFromRows(true);
    // Passing no button makes this a hover rather than a drag. The position is one pixel short of
    // the edge at x 40.
    sendMouse(list, QEvent::MouseMove, QPoint(39, 5), Qt::NoButton);
    ASSERT_TRUE(list.MouseCursor());
    EXPECT_EQ(*list.MouseCursor(), Qt::SplitHCursor);
    sendMouse(list, QEvent::MouseMove, QPoint(20, 5), Qt::NoButton);
    EXPECT_FALSE(list.MouseCursor());
}

TEST(SidebarListboxInput, DragReorderAcrossAHeaderRowBeepsAndIsRefused)
{
    SidebarListbox list;
    fillList(list, 6);
    list.SetEnableDragReorder(true);
    list.SetRowIsHeader(3, true);
    int beeps = 0;
    list.SetBeepSource([&] { ++beeps; });
    int asked = 0;
    list.SetDragReorderRowsHandler([&](qint32, qint32) {
        ++asked;
        return false;
    });

    list.SetListIndex(1);
    // The way from row 1 to row 4 crosses header row 3. The list beeps once and gives up before
    // asking the handler, and the rows keep their order.
    sendMouse(list, QEvent::MouseButtonPress, at(1));
    sendMouse(list, QEvent::MouseMove, at(4));
    sendMouse(list, QEvent::MouseButtonRelease, at(4));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(list.Cell(1, 0), "Row 1");

    // Nothing stands between rows 1 and 0, so the handler is asked. Its false answer leaves the
    // move to the list, which carries it out.
    sendMouse(list, QEvent::MouseButtonPress, at(1));
    sendMouse(list, QEvent::MouseMove, at(0));
    sendMouse(list, QEvent::MouseButtonRelease, at(0));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list.Cell(0, 0), "Row 1");
}

// The framework's drag start, reached as the framework reaches it.
class DragProbe : public SidebarListbox
{
public:
    bool startDrag(controls::DragItem& item, qint32 row) { return DragRow(item, row); }
};

TEST(SidebarListboxInput, DragTextHoldsTheSelectedRowsAndHeadings)
{
    DragProbe list;
    fillList(list, 3, 2);
    list.SetHasHeading(true);
    list.SetHeading(0, QStringLiteral("Name"));
    list.SetHeading(1, QStringLiteral("Size"));
    list.SetCell(0, 1, QStringLiteral("10"));
    list.SetSelectionType(Listbox::SelectionMultiple);
    list.SetSelected(0, true);
    list.SetSelected(2, true);

    controls::DragItem item;
    EXPECT_FALSE(list.startDrag(item, 0));
    list.SetEnableDrag(true);
    EXPECT_TRUE(list.startDrag(item, 0));
    // Cells are joined by tabs and rows by line breaks, with no break at the end. An empty cell
    // keeps its tab, as after Row 2.
    EXPECT_EQ(item.Text, "Row 0\t10\nRow 2\t");

    // With all three rows selected the text begins with a line of headings, which the text for two
    // rows lacked.
    list.SetSelected(1, true);
    EXPECT_TRUE(list.startDrag(item, 0));
    EXPECT_EQ(item.Text, "Name\tSize\nRow 0\t10\nRow 1\t\nRow 2\t");

    // The handler runs with dragging enabled and has the last word: its text replaces the one
    // built from the rows.
    list.SetDragRowHandler([](controls::DragItem& dragged, qint32) {
        dragged.Text = QStringLiteral("own");
        return true;
    });
    EXPECT_TRUE(list.startDrag(item, 0));
    EXPECT_EQ(item.Text, "own");
}

TEST(SidebarListboxInput, FocusAndMouseEnterFollowTheirEvents)
{
    SidebarListbox list;
    fillList(list, 2);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&list, &in);
    EXPECT_TRUE(list.HasFocus());
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&list, &out);
    EXPECT_FALSE(list.HasFocus());

    // Enter and leave go to the viewport, whereas the focus events above went to the list.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(list.MouseWithinBounds());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list.viewport(), &leave);
    EXPECT_FALSE(list.MouseWithinBounds());
}

} // namespace
} // namespace krax::test
