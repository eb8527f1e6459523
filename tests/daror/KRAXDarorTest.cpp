/*
 * Checks the level value type on its own: its defaults, its copying and the addressing of its
 * cells. A grid is one string of 195 cells read row by row, 15 to a row, and the tests set what
 * the string holds against what CellAt and SetCellAt report. Two helpers serve the copying test:
 * one builds a level in which every field differs from its default, the other compares two levels
 * field by field. No window and no located game is involved.
 */
#include "daror/KRAXDaror.h"

#include <gtest/gtest.h>

using krax::daror::KRAXDaror;

namespace {

TEST(KRAXDarorTest, ANewLevelHasTheDefaultsAndTheDefaultGrid)
{
    const KRAXDaror level;
    EXPECT_EQ(level.BGPatternID, 1);
    EXPECT_EQ(level.BorderID, 0);
    EXPECT_EQ(level.BreakableBlockID, 0);
    EXPECT_EQ(level.FixedBlockID, 0);
    EXPECT_EQ(level.Time, 60);
    ASSERT_EQ(level.GridDescString.size(), 195);
    // A cell's index is row * 15 + column, so index 97 is 6 * 15 + 7 and index 194 is 12 * 15 +
    // 14, the last of the 195.
    for (int index = 0; index < 195; ++index) {
        const QChar expected = index == 0 ? 'X' : index == 97 ? 'A' : index == 194 ? 'Y' : '0';
        EXPECT_EQ(level.GridDescString.at(index), expected) << index;
    }
    EXPECT_EQ(level.GridDescStringOriginalCopy, level.GridDescString);
    // Row 6, column 7 is the centre; row 12, column 14 the bottom-right cell.
    EXPECT_EQ(level.CellAt(0, 0), QChar('X'));
    EXPECT_EQ(level.CellAt(6, 7), QChar('A'));
    EXPECT_EQ(level.CellAt(12, 14), QChar('Y'));
}

KRAXDaror unusualLevel()
{
    // Each value differs from the default, so a field left out by the copying would show up as a
    // mismatch.
    KRAXDaror level;
    level.BGPatternID = 12;
    level.BorderID = 7;
    level.BreakableBlockID = 28;
    level.FixedBlockID = -3;
    level.Time = 999;
    level.GridDescString = QString(195, '1');
    level.GridDescStringOriginalCopy = "0123456789"; // neither checked nor made to match
    return level;
}

// Compares one field at a time, so that a failure names the field. A field added to the level has
// to be added here too, or the copying test will not notice when it is lost.
void expectSameFields(const KRAXDaror& left, const KRAXDaror& right)
{
    EXPECT_EQ(left.GridDescString, right.GridDescString);
    EXPECT_EQ(left.BGPatternID, right.BGPatternID);
    EXPECT_EQ(left.BorderID, right.BorderID);
    EXPECT_EQ(left.BreakableBlockID, right.BreakableBlockID);
    EXPECT_EQ(left.FixedBlockID, right.FixedBlockID);
    EXPECT_EQ(left.Time, right.Time);
    EXPECT_EQ(left.GridDescStringOriginalCopy, right.GridDescStringOriginalCopy);
}

TEST(KRAXDarorTest, ADuplicateCopiesEveryFieldAndSharesNothing)
{
    KRAXDaror source = unusualLevel();
    KRAXDaror duplicate = source.duplicateMe();
    expectSameFields(duplicate, source);

    // Independence is tried from both sides: the duplicate is edited first and the source compared
    // with a newly built level, then the source is edited and the duplicate read.
    duplicate.GridDescString[5] = '3';
    duplicate.Time = 1;
    expectSameFields(source, unusualLevel());

    source.GridDescStringOriginalCopy = "changed";
    source.BorderID = 2;
    EXPECT_EQ(duplicate.GridDescStringOriginalCopy, "0123456789");
    EXPECT_EQ(duplicate.BorderID, 7);
}

TEST(KRAXDarorTest, CellsAreAddressedByRowAndColumnInsideTheGridOnly)
{
    KRAXDaror level;
    EXPECT_EQ(KRAXDaror::CellIndex(0, 0), 0);
    EXPECT_EQ(KRAXDaror::CellIndex(1, 0), 15);
    EXPECT_EQ(KRAXDaror::CellIndex(12, 14), 194);
    // One step past each of the four edges gives -1. The column needs its own check: by the
    // formula alone, row 0, column 15 would come out as 15, which is row 1, column 0.
    for (const auto& [row, column] : {std::pair{-1, 0}, {0, -1}, {13, 0}, {0, 15}})
        EXPECT_EQ(KRAXDaror::CellIndex(row, column), -1) << row << "," << column;

    // Row 2, column 3 is index 2 * 15 + 3 = 33. The edit reaches the working grid only; the
    // original copy keeps its '0' there.
    EXPECT_TRUE(level.SetCellAt(2, 3, "+"));
    EXPECT_EQ(level.GridDescString.at(33), QChar('+'));
    EXPECT_EQ(level.CellAt(2, 3), "+");
    EXPECT_EQ(level.GridDescStringOriginalCopy.at(33), QChar('0'));
    EXPECT_FALSE(level.SetCellAt(0, 15, "1"));
    EXPECT_EQ(level.CellAt(0, 15), QString());
    EXPECT_FALSE(level.SetCellAt(0, 0, "12")) << "a cell holds one code";
    EXPECT_FALSE(level.SetCellAt(0, 0, ""));

    // A short grid is kept as it is; cells beyond its end are not there.
    level.GridDescString = "0123456789";
    EXPECT_EQ(level.CellAt(0, 9), "9");
    EXPECT_EQ(level.CellAt(1, 0), QString());
    EXPECT_FALSE(level.SetCellAt(1, 0, "1"));
    EXPECT_EQ(level.duplicateMe().GridDescString, "0123456789");
}

TEST(KRAXDarorTest, ACharacterOutsideTheBasicPlaneIsOneCell)
{
    // U+1F600 takes two UTF-16 units but is one cell, as the file counts it.
    const QString face = QString::fromUcs4(U"\U0001F600");
    KRAXDaror level;
    // Three cells are written out and 192 filled in, so the string has 195 cells but 196 UTF-16
    // units.
    level.GridDescString = "0" + face + "3" + QString(KRAXDaror::kCellCount - 3, '0');
    ASSERT_EQ(KRAXDaror::SplitCells(level.GridDescString).size(), KRAXDaror::kCellCount);
    EXPECT_EQ(KRAXDaror::SplitCells(level.GridDescString).at(1), face);
    EXPECT_EQ(level.CellAt(0, 1), face);
    EXPECT_EQ(level.CellAt(0, 2), "3");
    EXPECT_EQ(level.CellAt(12, 14), "0");

    // The one-unit code replaces both units of the face, so the '3' moves from unit 3 to unit 2
    // and still is cell 2.
    EXPECT_TRUE(level.SetCellAt(0, 1, "X"));
    EXPECT_EQ(level.GridDescString.left(3), "0X3");
    EXPECT_TRUE(level.SetCellAt(0, 2, face));
    EXPECT_EQ(level.CellAt(0, 2), face);
    EXPECT_EQ(level.CellAt(0, 3), "0") << "the cells after it do not shift";

    // A lone surrogate is a cell of its own.
    EXPECT_EQ(KRAXDaror::SplitCells(QString(QChar(0xD800)) + "1").size(), 2);
}

} // namespace
