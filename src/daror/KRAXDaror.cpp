#include "daror/KRAXDaror.h"

#include <utility>

namespace krax::daror {

QString KRAXDaror::DefaultGrid()
{
    constexpr int kFloorRun = (kCellCount - 3) / 2; // 96 floor cells on each side of the centre
    // Made once and shared: every new level starts from it, thousands when a set is read.
    static const QString grid = QStringLiteral("X") + QString(kFloorRun, QLatin1Char('0')) +
                                QStringLiteral("A") + QString(kFloorRun, QLatin1Char('0')) +
                                QStringLiteral("Y");
    return grid;
}

KRAXDaror::KRAXDaror()
    : GridDescString(DefaultGrid())
    , GridDescStringOriginalCopy(GridDescString)
{}

KRAXDaror KRAXDaror::duplicateMe() const
{
    KRAXDaror copy;
    copy.BGPatternID = BGPatternID;
    copy.BorderID = BorderID;
    copy.BreakableBlockID = BreakableBlockID;
    copy.FixedBlockID = FixedBlockID;
    copy.GridDescString = GridDescString;
    copy.GridDescStringOriginalCopy = GridDescStringOriginalCopy;
    copy.Time = Time;
    return copy;
}

int KRAXDaror::CellIndex(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return -1;
    return kColumns * row + column;
}

namespace {

// How many UTF-16 units the cell starting at `at` takes: two for a character
// outside the basic plane, one otherwise (a lone surrogate too).
qsizetype cellLength(const QString& text, qsizetype at)
{
    return text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
}

// The UTF-16 range of cell `index` in the grid text; an empty range when the
// text ends before that cell.
std::pair<qsizetype, qsizetype> cellRange(const QString& grid, int index)
{
    qsizetype at = 0;
    for (int cell = 0; at < grid.size(); ++cell) {
        const qsizetype length = cellLength(grid, at);
        if (cell == index)
            return {at, length};
        at += length;
    }
    return {at, 0};
}

bool isOneCodePoint(const QString& code)
{
    return !code.isEmpty() && cellLength(code, 0) == code.size();
}

} // namespace

QStringList KRAXDaror::SplitCells(const QString& grid)
{
    QStringList cells;
    cells.reserve(kCellCount);
    for (qsizetype at = 0; at < grid.size();) {
        const qsizetype length = cellLength(grid, at);
        cells.append(grid.sliced(at, length));
        at += length;
    }
    return cells;
}

QString KRAXDaror::CellAt(int row, int column) const
{
    const int index = CellIndex(row, column);
    if (index < 0)
        return QString();
    const auto [at, length] = cellRange(GridDescString, index);
    return GridDescString.sliced(at, length);
}

bool KRAXDaror::SetCellAt(int row, int column, const QString& code)
{
    const int index = CellIndex(row, column);
    if (index < 0 || !isOneCodePoint(code))
        return false;
    const auto [at, length] = cellRange(GridDescString, index);
    if (length == 0)
        return false;
    GridDescString.replace(at, length, code);
    return true;
}

} // namespace krax::daror
