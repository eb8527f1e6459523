/*
 * Works out from the stack of open elements, without changing it, where a table row or cell can
 * go, answering with indexes into that stack, and multiplies a cell's checked spans into its area.
 */
#include "controls/networkpage/TableRepair.h"

#include "controls/networkpage/AttributeValueCheck.h"

#include <utility>

namespace krax::controls {

using PageAllowList::Family;
using State = OpenElement::State;

TableRepair::Row TableRepair::PlaceRow(const std::vector<OpenElement>& open)
{
    Row row;
    std::ptrdiff_t context = holding(open, std::ptrdiff_t(open.size()));
    // An added row cannot hold the page's own row, so it is reported as ended and the search goes
    // on outside it.
    if (context >= 0 && open[std::size_t(context)].added) {
        row.addedRowEnded = context;
        context = holding(open, context);
    }
    row.inTable = context >= 0 && open[std::size_t(context)].element->family == Family::Table;
    return row;
}

std::optional<TableRepair::Cell> TableRepair::PlaceCell(const std::vector<OpenElement>& open)
{
    Cell cell;
    cell.row = holding(open, std::ptrdiff_t(open.size()));
    // The nearest holder may be the table itself: the swap then moves its index to table and
    // leaves row at -1, which makes newRow true.
    if (cell.row >= 0 && open[std::size_t(cell.row)].element->family == Family::Table)
        std::swap(cell.row, cell.table);
    else if (cell.row >= 0 && open[std::size_t(cell.row)].element->family == Family::Row)
        cell.table = holding(open, cell.row);
    if (cell.table < 0 || open[std::size_t(cell.table)].element->family != Family::Table)
        return std::nullopt;
    cell.newTable = open[std::size_t(cell.table)].state == State::Waiting;
    cell.newRow = cell.row < 0 || open[std::size_t(cell.row)].state == State::Waiting;
    return cell;
}

int TableRepair::CellArea(const char* const* attributes)
{
    // A colspan of 3 and a rowspan of 2 give 6; a missing or rejected span counts as 1.
    int area = 1;
    for (const std::string_view name : {"colspan", "rowspan"}) {
        if (const std::optional<std::string_view> given = attributeValue(attributes, name)) {
            if (const std::optional<QByteArray> span =
                    AttributeValueCheck::Checked(PageAllowList::Value::Span, *given))
                area *= span->toInt();
        }
    }
    return area;
}

} // namespace krax::controls
