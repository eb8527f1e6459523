#pragma once

#include "controls/networkpage/OpenElement.h"

#include <optional>

namespace krax::controls {

// Where the rows and cells of a page's tables go in the rebuilt page, so
// that Qt's text engine loses none of their text: a row only in a table, a
// cell only in a row of a table (one is added around a cell straight in a
// table), and a table and a row written only with their first cell, so that
// what they hold before it stands in front of them. A row or a cell that
// has no such place is flattened to its text.
class TableRepair
{
public:
    struct Row
    {
        // A row added around loose cells that a row of the page's own ends.
        std::ptrdiff_t addedRowEnded = -1;
        bool inTable = false;
    };

    // A row met with these elements open.
    static Row PlaceRow(const std::vector<OpenElement>& open);

    struct Cell
    {
        std::ptrdiff_t table = -1;
        std::ptrdiff_t row = -1; // none: a row is to be added around it
        bool newTable = false;
        bool newRow = false;

        // The table, its row and the cell, so far as they are not written yet.
        int elements() const { return 1 + (newTable ? 1 : 0) + (newRow ? 1 : 0); }
    };

    // A cell met with these elements open; none when it has no place.
    static std::optional<Cell> PlaceCell(const std::vector<OpenElement>& open);

    // The area a cell spans, as its checked attributes give it.
    static int CellArea(const char* const* attributes);
};

} // namespace krax::controls
