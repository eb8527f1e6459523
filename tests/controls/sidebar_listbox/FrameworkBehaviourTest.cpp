/*
 * Drives a SidebarListbox with Qt paint, mouse and key events and checks what the owner's handlers
 * and signals receive. Each test fills a list through fillList, installs its handlers or spies,
 * and then sends events, so the recorders have to be in place before the first event. The owner's
 * true or false answer decides how the list goes on, which is why the tests compare the list's
 * state as well as the recorded calls. Paint handlers run during a paint pass, which renderRows
 * forces.
 */
#include "SidebarListboxTestSupport.h"
#include "graphics/Graphics.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace krax::test {
namespace {

using controls::Listbox;
using controls::SidebarListbox;

// Gives the image the viewport's own size, so a pixel position in the result is also a viewport
// position and can be computed from row, column and cell size.
QImage renderRows(SidebarListbox& list)
{
    QImage image(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // A QImage created from a size holds uninitialised pixels; without the fill, places the list
    // leaves unpainted would have random colours.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    list.viewport()->render(&painter);
    return image;
}

TEST(SidebarListboxRowsInView, OnlyTheRowsInViewArePainted)
{
    SidebarListbox list;
    fillList(list, 1000, 2, 20, 5);
    list.SetScrollPosition(500);
    std::set<std::pair<qint32, qint32>> painted;
    // The set ignores order and repeats, so painting a cell twice still passes, while a missing
    // cell or one outside the view fails the comparison.
    list.SetCellBackgroundPaintHandler([&](graphics::Graphics& g, qint32 row, qint32 column) {
        painted.emplace(row, column);
        // The Graphics handed to the owner is measured by the cell, not by the viewport: 20 by 20
        // here, from the 20 given to fillList.
        EXPECT_EQ(g.width(), 20);
        EXPECT_EQ(g.height(), 20);
        return true;
    });
    renderRows(list);
    std::set<std::pair<qint32, qint32>> expected;
    // Scrolled to 500 with five rows showing, the view covers rows 500 to 504; with two columns
    // that makes ten pairs out of 2000 cells.
    for (qint32 row = 500; row < 505; ++row)
        for (qint32 column = 0; column < 2; ++column)
            expected.emplace(row, column);
    EXPECT_EQ(painted, expected);
}

TEST(SidebarListboxRowsInView, EmptyRowsBelowTheLastArePaintedToo)
{
    SidebarListbox list;
    fillList(list, 2, 1, 20, 4);
    std::vector<qint32> rows;
    // A vector keeps order and repeats, so this also requires top to bottom painting, once per
    // row. Rows 2 and 3 don't exist in a list of two rows, so a handler must expect row numbers at
    // or beyond ListCount.
    list.SetCellBackgroundPaintHandler([&](graphics::Graphics&, qint32 row, qint32) {
        rows.push_back(row);
        return true;
    });
    renderRows(list);
    EXPECT_EQ(rows, (std::vector<qint32>{0, 1, 2, 3}));
}

TEST(SidebarListboxRowsInView, OwnerPaintsEachCellAtItsPlace)
{
    // The level grid's shape: the owner fills every cell and answers true.
    SidebarListbox list;
    fillList(list, 13, 15, 32, 13);
    list.SetCellBackgroundPaintHandler([](graphics::Graphics& g, qint32 row, qint32 column) {
        // The colour encodes row and column separately, so a shifted or swapped cell shows up. The
        // largest values, 120 and 140, stay within a colour channel's range.
        g.setForeColor(QColor(row * 10, column * 10, 200));
        g.fillRect(0, 0, g.width(), g.height());
        return true;
    });
    const QImage image = renderRows(list);
    // First, middle and last cell, each probed near two opposite corners. Cell {6, 7} starts at x
    // 224, y 192, so the probes are (225, 193) and (255, 223), both expected to be (60, 70, 200).
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {6, 7}, {12, 14}}) {
        EXPECT_EQ(image.pixelColor(column * 32 + 1, row * 32 + 1), QColor(row * 10, column * 10, 200));
        EXPECT_EQ(image.pixelColor(column * 32 + 31, row * 32 + 31), QColor(row * 10, column * 10, 200));
    }
}

TEST(SidebarListboxRowsInView, PaintingTheTopRowKeepsTheStickyHeaderUpToDate)
{
    SidebarListbox list;
    fillList(list, 0, 1, 20, 5);
    list.InsertRowSmartTVX(0, QStringLiteral("Title"), false, foundation::Variant(), std::nullopt, 0, true);
    for (int r = 0; r < 20; ++r)
        list.AddRow(QStringLiteral("Row"));
    list.SetScrollPosition(7);
    // Created after the scroll call, so the spy counts just the signals raised by painting. The
    // test never calls UpdateScrollbar itself; the paint pass alone has to move the header from
    // row 0 to row 7.
    QSignalSpy updates(&list, &SidebarListbox::updateScrollbar);
    renderRows(list);
    EXPECT_GE(updates.count(), 1);
    EXPECT_EQ(list.LastCustomHeaderRowDrawnAs(), 7);
}

TEST(SidebarListboxDoubleClick, FolderOpensAndEditableCellIsEdited)
{
    SidebarListbox list;
    fillList(list, 0, 2, 20, 5);
    list.SetHierarchical(true);
    list.AddFolder(QStringLiteral("Folder"));
    list.AddRow(QStringList{"plain", "edit me"});
    list.SetCellType(1, 1, Listbox::TypeEditable);
    // Adds the child while expandRow is being emitted. A row added at that moment lands under the
    // folder, so "Child" becomes row 1 and the plain row moves to row 2.
    QObject::connect(&list, &SidebarListbox::expandRow,
                     [&](qint32) { list.AddRow(QStringLiteral("Child")); });
    QSignalSpy doubleClicks(&list, &SidebarListbox::doubleClick);

    // A double click away from the disclosure triangle opens the folder.
    sendMouse(list, QEvent::MouseButtonPress, QPoint(30, 10));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(30, 10));
    // Qt delivers a double click as press, release, double click, release, and the test sends the
    // same four events. With cells of 20 by 20, (30, 10) is row 0, column 1.
    sendMouse(list, QEvent::MouseButtonDblClick, QPoint(30, 10));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(30, 10));
    EXPECT_TRUE(list.Expanded(0));
    EXPECT_EQ(list.Cell(1, 0), "Child");
    EXPECT_EQ(doubleClicks.count(), 1);

    // The editable cell (now row 2) opens its editor; Return stores the text.
    QSignalSpy actions(&list, &SidebarListbox::cellAction);
    sendMouse(list, QEvent::MouseButtonPress, QPoint(30, 50));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(30, 50));
    sendMouse(list, QEvent::MouseButtonDblClick, QPoint(30, 50));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(30, 50));
    ASSERT_TRUE(list.IsEditingCell());
    auto* editor = list.viewport()->findChild<QLineEdit*>();
    // Stops the test here if there is no editor, since the next lines use the pointer.
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("edited"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(list.IsEditingCell());
    EXPECT_EQ(list.Cell(2, 1), "edited");
    // Asserted before at(0) is read, because indexing an empty spy is invalid. The signal's first
    // argument is the row.
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(0).toInt(), 2);
}

TEST(SidebarListboxKeys, KeyUpFollowsTheScrollBarUpkeep)
{
    SidebarListbox list;
    fillList(list, 3);
    QStringList order;
    // Both signals append to one list, because two separate spies could count them but not tell
    // which came first. A keyUp listener can thus rely on the scroll bar upkeep being done.
    QObject::connect(&list, &SidebarListbox::updateScrollbar, [&] { order << QStringLiteral("update"); });
    QObject::connect(&list, &SidebarListbox::keyUp, [&](const QString& key) { order << key; });
    QTest::keyRelease(&list, Qt::Key_A);
    EXPECT_EQ(order, (QStringList{"update", "a"}));
}

TEST(SidebarListboxKeys, OwnerAnsweredKeysSkipTypeToSelect)
{
    SidebarListbox list;
    fillList(list, 3);
    list.SetSearchOnKeydown(true);
    // Answering true ends the key's handling: no row gets selected and the key isn't remembered in
    // LastKeyPressed either.
    list.SetKeyDownHandler([](const QString& key) { return key == QStringLiteral("r"); });
    QTest::keyClick(&list, 'r');
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_TRUE(list.LastKeyPressed().isEmpty());
}

TEST(SidebarListboxMouse, ReleasesAndDragsReachTheOwnerOnlyForPressesItTook)
{
    SidebarListbox list;
    fillList(list, 5);
    QSignalSpy ups(&list, &SidebarListbox::mouseUp);
    QSignalSpy drags(&list, &SidebarListbox::mouseDrag);
    bool take = false;
    // Captures take by reference, so the same handler refuses the first gesture and accepts the
    // second.
    list.SetMouseDownHandler([&](qint32, qint32, qint32, qint32, qint32) { return take; });

    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(list, QEvent::MouseMove, QPoint(5, 30));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 30));
    EXPECT_EQ(ups.count(), 0);
    EXPECT_EQ(drags.count(), 0);

    take = true;
    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(list, QEvent::MouseMove, QPoint(5, 70));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 70));
    // The spies aren't cleared between gestures, so a count of 1 also shows that the refused press
    // added nothing.
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(drags.count(), 1);
    // A taken press drags the selection through the list box's own rule.
    EXPECT_EQ(list.ListIndex(), 3);
}

TEST(SidebarListboxMouse, DragSelectionWithShiftAndControlSkipsHeaderRows)
{
    SidebarListbox list;
    fillList(list, 8, 1, 20, 8);
    list.SetSelectionType(Listbox::SelectionMultiple);
    list.SetRowIsHeader(4, true);
    list.SetMouseDownHandler([](qint32, qint32, qint32, qint32, qint32) { return true; });
    const auto selected = [&] {
        std::vector<qint32> rows;
        for (qint32 row = 0; row < list.ListCount(); ++row)
            if (list.Selected(row))
                rows.push_back(row);
        return rows;
    };

    list.SetListIndex(2);
    // With rows 20 high, y 45 is row 2 and y 125 is row 6. Shift selects the range 2 to 6, and
    // header row 4 is left out of it.
    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 45), Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(list, QEvent::MouseMove, QPoint(5, 125), Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 125), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<qint32>{2, 3, 5, 6}));

    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 45), Qt::LeftButton, Qt::ControlModifier);
    // Control toggles the row dragged onto: y 65 is row 3, which was selected and now drops out.
    // Row 2, where the press began, keeps its state.
    sendMouse(list, QEvent::MouseMove, QPoint(5, 65), Qt::LeftButton, Qt::ControlModifier);
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 65), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<qint32>{2, 5, 6}));

    // Over a header row or past the rows nothing changes.
    sendMouse(list, QEvent::MouseButtonPress, QPoint(5, 45));
    sendMouse(list, QEvent::MouseMove, QPoint(5, 85));
    // Eight rows end at y 160, so 500 is past the last one; y 85 before it was header row 4.
    sendMouse(list, QEvent::MouseMove, QPoint(5, 500));
    sendMouse(list, QEvent::MouseButtonRelease, QPoint(5, 500));
    EXPECT_EQ(selected(), (std::vector<qint32>{2, 5, 6}));
}

} // namespace
} // namespace krax::test
