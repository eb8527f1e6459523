#pragma once

#include <QtGlobal>

namespace krax::daror {

// What a grid cell under a boss carries in place of its code: where the boss
// stands (its top-left cell holds "*" in the grid text), the cell itself, and
// which of the 3 by 3 blocks of the boss picture the cell shows.
struct BossCellInfo
{
    qint32 PrimaryRow = 0;
    qint32 PrimaryColumn = 0;
    qint32 CurrentRow = 0;
    qint32 CurrentColumn = 0;
    qint32 DrawBlockX = 0; // CurrentColumn - PrimaryColumn: 0, 1 or 2
    qint32 DrawBlockY = 0; // CurrentRow - PrimaryRow: 0, 1 or 2
};

} // namespace krax::daror
