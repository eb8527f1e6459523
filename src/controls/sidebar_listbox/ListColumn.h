#pragma once

#include <QString>

namespace krax::controls {

// One column of a Listbox: its width in pixels, the limits the user and the
// width list keep it within (-1: no limit), whether the user may drag its
// edge, its heading text and its default text alignment.
struct ListColumn
{
    qint32 WidthActual = 100;
    qint32 MinWidthActual = -1;
    qint32 MaxWidthActual = -1;
    bool UserResizable = true;
    QString Heading;
    // 0 default, 1 left, 2 centre, 3 right, 4 decimal.
    qint32 Alignment = 0;
    // 1 ascending, -1 descending.
    qint32 SortDirection = 1;
};

} // namespace krax::controls
