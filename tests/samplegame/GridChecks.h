/*
 * Gives level tests one definition of the grid: its size, the codes a cell may hold and the
 * placing of bosses. A grid is a single string, row after row, and a failed check says which cell
 * broke the rule.
 */
#pragma once

#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace krax::test {

// Checks shared by the level-data and level-file tests.
class GridChecks
{
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 13;

    static QString cellCodes() { return QStringLiteral("0123+XYABCDEFGHIJ*"); }

    // Every boss ("*") covers 3 by 3 cells inside the grid; the other eight cells
    // of its body hold "0"; no two bosses share a cell.
    static ::testing::AssertionResult bossesLaidOut(const QString& grid)
    {
        // Comes first because the loops index up to 15 * 13 - 1 = 194.
        if (grid.size() != kColumns * kRows)
            return ::testing::AssertionFailure() << "grid of " << grid.size() << " cells";
        QList<bool> covered(grid.size(), false);
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                if (grid[row * kColumns + column] != QLatin1Char('*'))
                    continue;
                // The "*" marks the top left cell, so the last place that fits is row 10, column
                // 12.
                if (row + 2 >= kRows || column + 2 >= kColumns)
                    return ::testing::AssertionFailure()
                           << "boss at row " << row << ", column " << column << " runs off the grid";
                for (int dr = 0; dr < 3; ++dr) {
                    for (int dc = 0; dc < 3; ++dc) {
                        const int index = (row + dr) * kColumns + column + dc;
                        // Catches bodies that share a "0" cell: with bosses at row 0, column 2 and
                        // row 1, column 0, both cover index 17.
                        if (covered[index])
                            return ::testing::AssertionFailure() << "bosses overlap at index " << index;
                        covered[index] = true;
                        // Skips the "*" itself, where dr and dc are both 0.
                        if ((dr || dc) && grid[index] != QLatin1Char('0'))
                            return ::testing::AssertionFailure()
                                   << "boss body cell " << index << " holds '" << grid[index].toLatin1()
                                   << "' instead of '0'";
                    }
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
};

} // namespace krax::test
