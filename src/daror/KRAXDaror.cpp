#include "daror/KRAXDaror.h"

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

QChar KRAXDaror::CellAt(int row, int column) const
{
    const int index = CellIndex(row, column);
    if (index < 0 || index >= GridDescString.size())
        return QChar();
    return GridDescString.at(index);
}

bool KRAXDaror::SetCellAt(int row, int column, QChar code)
{
    const int index = CellIndex(row, column);
    if (index < 0 || index >= GridDescString.size())
        return false;
    GridDescString[index] = code;
    return true;
}

} // namespace krax::daror
