/*
 * Checks what the list stores about rows and cells beyond their text: tags, header flags, offsets,
 * pictures, counts and checkboxes. Most tests build a list with fillList, change it through the
 * adding, inserting, removing or setting calls, then read the values back to see that they still
 * belong to the right row. Others watch for side effects through signal spies, a counting icon
 * handler or the recorded repaint requests. Calling Open is a step of its own, because it replaces
 * records that rows already have and settles the cell font and the column minimums. No test here
 * renders the list.
 */
#include "SidebarListboxTestSupport.h"
#include "controls/sidebar_listbox/OutOfBoundsException.h"
#include "graphics/Picture.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using controls::OutOfBoundsException;
using controls::SidebarListbox;
using foundation::Variant;

// A plain red picture of the given size with no second picture; the tests use only its presence
// and its width.
graphics::PictureTVX pictureOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return graphics::PictureTVX(graphics::Picture::fromImage(image), nullptr);
}

TEST(SidebarListboxRecords, RowsAndCellsWithoutRecordReadAsDefaults)
{
    SidebarListbox list;
    list.SetColumnCount(2);
    // The qualified call runs the base class's AddRow, so the row arrives without the record that
    // SidebarListbox keeps beside it. The getters below must cope with that and answer with
    // defaults.
    list.Listbox::AddRow(QStringLiteral("plain"));

    EXPECT_TRUE(list.RowTag(0).isNothing());
    EXPECT_EQ(list.RowTypeForIndex(0), 0);
    EXPECT_FALSE(list.RowIsHeader(0));
    EXPECT_EQ(list.RowDarorTVX(0), 0);
    EXPECT_FALSE(list.RowShowCount(0));
    EXPECT_TRUE(list.CellTag(0, 1).isNothing());
    EXPECT_FALSE(list.CellHasCheckboxTVX(0, 1));

    // The record made on first use keeps what is written to it.
    list.SetRowTag(0, Variant(QStringLiteral("kept")));
    list.SetCellTag(0, 1, Variant(7));
    EXPECT_EQ(list.RowTag(0), Variant(QStringLiteral("kept")));
    EXPECT_EQ(list.CellTag(0, 1), Variant(7));
    // Writing the tag of column 1 must not leak into column 0 of the same row.
    EXPECT_TRUE(list.CellTag(0, 0).isNothing());
}

TEST(SidebarListboxRecords, IndexesOutsideTheListAreFalseOrFail)
{
    SidebarListbox list;
    fillList(list, 3, 2);

    // Questions about position or header state answer false for a bad index, so callers may ask
    // without checking first. With 3 rows and 2 columns the last valid cell is (2, 1).
    EXPECT_FALSE(list.RowIsHeader(-1));
    EXPECT_FALSE(list.RowIsHeader(3));
    EXPECT_FALSE(list.ActualRowIsEntireListHeaderTVX(3));
    EXPECT_FALSE(list.VisualRowIsEntireListHeaderTVX(-1));
    EXPECT_FALSE(list.RowInBounds(-1));
    EXPECT_TRUE(list.RowInBounds(2));
    EXPECT_FALSE(list.RowInBounds(3));
    EXPECT_FALSE(list.ColumnInBounds(2));
    EXPECT_FALSE(list.CellInBounds(3, 0));
    EXPECT_TRUE(list.CellInBounds(2, 1));

    // Access to a row's or cell's own data throws instead, for reading and writing alike. Column 2
    // fails here because the two columns are 0 and 1.
    EXPECT_THROW(list.RowTag(3), OutOfBoundsException);
    EXPECT_THROW(list.SetCellTag(0, 2, Variant(1)), OutOfBoundsException);
    EXPECT_THROW(list.RowShowCount(3), OutOfBoundsException);
    // The failed calls must not have added rows to make the index valid.
    EXPECT_EQ(list.ListCount(), 3);
}

TEST(SidebarListboxRecords, OpeningGivesExistingRowsFreshRecords)
{
    SidebarListbox list;
    // Added before Open as a header with tag 5; both must be gone afterwards, while the opened
    // signal is raised once.
    list.AddRowSmartTVX(QStringLiteral("before"), true, Variant(5), std::nullopt, 0);
    list.SetTextFont(QStringLiteral("Sans"));
    list.SetTextSize(13.4);
    list.SetCellTextSize(20);

    QSignalSpy opened(&list, &SidebarListbox::opened);
    list.Open();

    EXPECT_FALSE(list.RowIsHeader(0));
    EXPECT_TRUE(list.RowTag(0).isNothing());
    EXPECT_EQ(opened.count(), 1);
    // An empty cell font takes the list's own font and size, whatever size was set.
    EXPECT_EQ(list.CellTextFont(), QStringLiteral("Sans"));
    // The list's 13.4 becomes the whole number 13, and the 20 set for cells is overridden.
    EXPECT_EQ(list.CellTextSize(), 13);
}

TEST(SidebarListboxRecords, OpeningWithACellFontKeepsTheCellSizeAndSetsHeadingMinimums)
{
    SidebarListbox list;
    list.SetColumnCount(2);
    list.Column(0).MinWidthActual = 50;
    list.SetHasHeading(true);
    list.SetCellTextFont(QStringLiteral("Serif"));
    list.Open();

    // No cell size was set, and with a cell font given Open leaves it at 0 instead of copying the
    // list's size.
    EXPECT_EQ(list.CellTextSize(), 0);
    // With a heading, the minimum is set to 20 even where it was larger, here 50. The list without
    // a heading below keeps its 50.
    EXPECT_EQ(list.Column(0).MinWidthActual, 20);
    EXPECT_EQ(list.Column(1).MinWidthActual, 20);

    SidebarListbox plain;
    plain.Column(0).MinWidthActual = 50;
    plain.Open();
    EXPECT_EQ(plain.Column(0).MinWidthActual, 50);
}

TEST(SidebarListboxRows, AddInsertAndRemoveKeepEachRowsTags)
{
    SidebarListbox list;
    fillList(list, 0, 3);
    list.AddRowWithRowTagAndCellTagsTVX(QStringLiteral("a"), Variant(QStringLiteral("A")),
                                        {Variant(1), Variant(2)});
    list.AddRowSmartTVX(QStringLiteral("c"), false, Variant(QStringLiteral("C")), std::nullopt, 6);
    // The order grows from a, c to a, b, c, and the folder inserted at 0 then pushes all three
    // down by one. Records that failed to move with their rows would show up as tags on the wrong
    // text.
    list.InsertRowSmartTVX(1, QStringLiteral("b"), false, Variant(QStringLiteral("B")), std::nullopt, 0,
                           false);
    list.InsertFolder(0, QStringLiteral("folder"), false, Variant(QStringLiteral("F")), std::nullopt, 2);
    list.SetCellTag(3, 2, Variant(3.5));

    ASSERT_EQ(list.ListCount(), 4);
    const QStringList texts{list.Cell(0, 0), list.Cell(1, 0), list.Cell(2, 0), list.Cell(3, 0)};
    EXPECT_EQ(texts, (QStringList{"folder", "a", "b", "c"}));
    EXPECT_EQ(list.RowTag(0), Variant(QStringLiteral("F")));
    EXPECT_EQ(list.RowTypeForIndex(0), 1);
    EXPECT_EQ(list.RowTag(1), Variant(QStringLiteral("A")));
    // The cell tags are laid out from column 0 on, so the two values land in columns 0 and 1.
    EXPECT_EQ(list.CellTag(1, 0), Variant(1));
    EXPECT_EQ(list.CellTag(1, 1), Variant(2));
    EXPECT_EQ(list.RowTag(2), Variant(QStringLiteral("B")));
    EXPECT_EQ(list.RowTag(3), Variant(QStringLiteral("C")));
    EXPECT_EQ(list.CellAlignmentOffset(3, 0), 6);
    EXPECT_EQ(list.CellAlignmentOffset(0, 0), 2);

    // Removing b at 2 before the folder at 0 keeps both indexes valid as written; a and c remain
    // as rows 0 and 1.
    list.RemoveRow(2);
    list.RemoveRow(0);
    ASSERT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.RowTag(0), Variant(QStringLiteral("A")));
    EXPECT_EQ(list.CellTag(0, 1), Variant(2));
    EXPECT_EQ(list.RowTag(1), Variant(QStringLiteral("C")));
    EXPECT_EQ(list.CellTag(1, 2), Variant(3.5));
}

TEST(SidebarListboxRows, AddRowFillsCellsAndInsertRowTurnsItsIndentIntoAnOffset)
{
    SidebarListbox list;
    fillList(list, 3, 3);
    list.SetRowTag(2, Variant(9));
    list.AddRow(QStringList{"x", "y", "z"});
    EXPECT_EQ(list.Cell(3, 0), "x");
    EXPECT_EQ(list.Cell(3, 2), "z");
    EXPECT_EQ(list.CellAlignmentOffset(3, 0), 0);
    EXPECT_TRUE(list.RowTag(3).isNothing());

    list.InsertRow(2, QStringLiteral("inserted"), 8);
    EXPECT_EQ(list.Cell(2, 0), "inserted");
    // The 8 must end up in the alignment offset alone; left in the row depth as well, it would
    // count as a hierarchy level.
    EXPECT_EQ(list.RowDepth(2), 0);
    EXPECT_EQ(list.CellAlignmentOffset(2, 0), 8);
    // The row tagged 9 was row 2 and has moved down one with its record.
    EXPECT_EQ(list.RowTag(3), Variant(9));
}

TEST(SidebarListboxRows, AddRowWithColumnsLandsAtMostSixtyFiveTexts)
{
    SidebarListbox list;
    fillList(list, 0, 70);
    QStringList texts;
    for (int i = 0; i < 70; ++i)
        texts << QString::number(i);
    list.AddRowWithColumnsTVX(texts);
    ASSERT_EQ(list.ListCount(), 1);
    // Texts 0 to 64 make the 65 that are taken; column 65 exists but stays empty.
    EXPECT_EQ(list.Cell(0, 64), "64");
    EXPECT_EQ(list.Cell(0, 65), "");
}

TEST(SidebarListboxRows, RemovingKeepsTheScrollPositionWithinTheList)
{
    SidebarListbox list;
    fillList(list, 20);
    list.SetScrollPosition(19);
    list.RemoveRow(19);
    list.RemoveRow(18);
    // After two removals 18 rows are left, so the old position 19 would lie past the end.
    EXPECT_LE(list.ScrollPosition(), list.ListCount());

    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ScrollPosition(), 0);
}

TEST(SidebarListboxRows, RowPictureIsAskedForUntilOneIsAnswered)
{
    SidebarListbox list;
    fillList(list, 2);
    int asked = 0;
    std::optional<graphics::PictureTVX> answer;
    // The handler captures answer by reference, so assigning it later changes what the next
    // request gets.
    list.SetGetCustomRowIconHandler([&](qint32) {
        ++asked;
        return answer;
    });

    // With false as second argument the handler is not consulted.
    EXPECT_FALSE(list.RowPictureRetina(0, false));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(list.RowPictureRetina(0, true));
    EXPECT_FALSE(list.RowPictureRetina(0, true));
    EXPECT_EQ(asked, 2);

    answer = pictureOf(10, 8);
    EXPECT_TRUE(list.RowPictureRetina(0, true));
    EXPECT_TRUE(list.RowPictureRetina(0, true));
    // Two empty answers were not remembered, so each asked again. The third request got a picture,
    // which the fourth reused.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(list.RowPictureRetina(0, false)->WidthTVX(), 10);
}

TEST(SidebarListboxRows, RowPropertiesRepaintWhatTheyChange)
{
    RecordingListbox list;
    fillList(list, 3, 2);

    list.invalidated.clear();
    list.SetRowCountBoxValue(1, Variant(12));
    // The count is stored but not yet shown, so nothing on screen changes.
    EXPECT_TRUE(list.invalidated.empty());
    list.SetRowShowCount(1, true);
    EXPECT_EQ(list.invalidated.front(), std::make_pair(1, -1));
    EXPECT_EQ(list.RowCountBoxValue(1), Variant(12));

    list.invalidated.clear();
    list.SetRowPictureRetina(2, pictureOf(4, 4));
    EXPECT_EQ(list.invalidated, (std::vector<std::pair<qint32, qint32>>{{2, 0}}));

    list.invalidated.clear();
    list.SetCellHasCheckBoxTVX(0, 1, true);
    EXPECT_EQ(list.invalidated, (std::vector<std::pair<qint32, qint32>>{{0, 1}}));
    EXPECT_TRUE(list.CellHasCheckboxTVX(0, 1));

    list.SetRowTextColor(0, QColor(0x12, 0x34, 0x56));
    list.SetUseAltRowTextColor(0, true);
    list.SetRowDarorTVX(0, 2);
    EXPECT_EQ(list.RowTextColor(0), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(list.UseAltRowTextColor(0));
    EXPECT_EQ(list.RowDarorTVX(0), 2);

    list.invalidated.clear();
    list.SetHighlightRow(7);
    EXPECT_EQ(list.GetHighlightRow(), 7);
    // The row is stored unchecked, 7 in a list of 3, and the repaint request names neither row nor
    // column.
    EXPECT_EQ(list.invalidated, (std::vector<std::pair<qint32, qint32>>{{-1, -1}}));
}

TEST(SidebarListboxRows, CellCheckRaisesCellActionOnEveryAssignment)
{
    SidebarListbox list;
    fillList(list, 2, 2);
    QSignalSpy actions(&list, &SidebarListbox::cellAction);
    // Assigning false to a cell that was never checked still raises the signal, which carries row
    // and column.
    list.SetCellCheck(1, 1, false);
    list.SetCellCheck(1, 1, true);
    ASSERT_EQ(actions.count(), 2);
    EXPECT_EQ(actions.at(0).at(0).toInt(), 1);
    EXPECT_EQ(actions.at(0).at(1).toInt(), 1);
    EXPECT_TRUE(list.CellCheck(1, 1));
}

TEST(SidebarListboxRows, SelectionQueriesAndSelectionByTag)
{
    SidebarListbox list;
    fillList(list, 10);
    list.SetSelectionType(controls::Listbox::SelectionMultiple);
    EXPECT_EQ(list.SelEndIndex(), -1);
    list.SetSelected(2, true);
    list.SetSelected(7, true);
    EXPECT_EQ(list.SelEndIndex(), 7);

    list.SetRowTag(3, Variant(QStringLiteral("first")));
    list.SetRowTag(5, Variant(QStringLiteral("second")));
    list.SetRowIsHeader(3, true);
    // A match on a header row is refused and ends the search.
    list.SetListIndex(1);
    list.SetListboxSelection(Variant(QStringLiteral("first")), Variant(QStringLiteral("second")), 0);
    // The selection stays at 1; the fallback 0 passed as the last argument is not applied either.
    EXPECT_EQ(list.ListIndex(), 1);

    // No row carries the first tag, so the second one decides and finds row 5.
    list.SetListboxSelection(Variant(QStringLiteral("none")), Variant(QStringLiteral("second")), 0);
    EXPECT_EQ(list.ListIndex(), 5);
    // With neither tag found, the last argument becomes the selection, and -1 clears it.
    list.SetListboxSelection(Variant(QStringLiteral("none")), Variant(QStringLiteral("none either")), -1);
    EXPECT_EQ(list.ListIndex(), -1);

    SidebarListbox empty;
    EXPECT_EQ(empty.SelEndIndex(), -1);
}

} // namespace
} // namespace krax::test
