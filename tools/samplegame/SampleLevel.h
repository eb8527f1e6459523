#pragma once

#include <QString>

namespace krax::tools {

// One level of the sample game, with the fields that a level-set file stores.
// The grid is 195 cell codes, 15 columns by 13 rows, row after row.
struct SampleLevel
{
    QString name; // for people reading the source and test output only; not stored in the file
    int bgPatternID = 1;
    int borderID = 0;
    int breakableBlockID = 0;
    int fixedBlockID = 0;
    int time = 60;
    QString grid;

    friend bool operator==(const SampleLevel&, const SampleLevel&) = default;
};

} // namespace krax::tools
