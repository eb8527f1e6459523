#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace krax::daror {

// One level of a level set: its grid of cell codes, the ids of its artwork
// styles, its time limit and the grid that "Reset Daror" puts back.
//
// The record checks nothing: any integer may stand in an id field and any
// text in a grid field (the drawing code shows what it cannot draw as the
// error picture). The fields are public and read and written directly.
//
// Cell codes: "0" empty floor, "1" fixed block, "2" breakable block, "3" coin,
// "+" teleporter, "X" player one, "Y" player two, "A" to "J" the ten enemy
// kinds, "*" a boss in the top-left cell of the 3 by 3 cells it covers.
class KRAXDaror
{
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 13;
    static constexpr int kCellCount = kColumns * kRows;

    // The grid of a new level: player one in the top-left cell, an enemy of
    // kind "A" in the centre cell (row 6, column 7), player two in the
    // bottom-right cell and empty floor everywhere else.
    static QString DefaultGrid();

    // A new level: pattern 1, border, block styles 0, 60 seconds and the
    // default grid, which is also the grid that a reset restores.
    KRAXDaror();

    // A new record holding the same seven fields. Levels enter a level set
    // only as such duplicates.
    KRAXDaror duplicateMe() const;

    // The index of the cell in row `row` (0 the top row) and column `column`
    // (0 the leftmost) in the grid text: 15 x row + column. -1 outside the grid.
    static int CellIndex(int row, int column);
    // The cells of a grid text in order, one code point each: a character
    // outside the basic plane is one cell, as the file counts it.
    static QStringList SplitCells(const QString& grid);
    // The code of that cell; empty when the cell lies outside the grid or the
    // grid text is too short to hold it.
    QString CellAt(int row, int column) const;
    // Writes the code, one code point, into that cell of GridDescString;
    // false (and nothing changed) when the cell lies outside the grid, the text
    // does not reach it or the code is not one code point.
    bool SetCellAt(int row, int column, const QString& code);

    QString GridDescString;
    qint32 BGPatternID = 1;      // 0 to 9 name the game's ten patterns
    qint32 BorderID = 0;         // 0 to 7 name the game's eight borders
    qint32 BreakableBlockID = 0; // 0, 4, 8, ..., 28 name the game's eight styles
    qint32 FixedBlockID = 0;     // 0 to 7 name the game's eight styles
    qint32 Time = 60;            // the level's time limit in seconds
    QString GridDescStringOriginalCopy;
};

} // namespace krax::daror
