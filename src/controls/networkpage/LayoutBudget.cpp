#include "controls/networkpage/LayoutBudget.h"

namespace krax::controls {

using PageAllowList::Family;

bool LayoutBudget::Fits(int moreElements, int moreTables) const
{
    return elements + moreElements <= limits.maxElements && depth + moreElements <= limits.maxDepth &&
           tables + moreTables <= limits.maxTableDepth;
}

bool LayoutBudget::Take(qsizetype more)
{
    if (spent || units + more > kLayoutUnits) {
        spent = true;
        return false;
    }
    units += more;
    return true;
}

bool LayoutBudget::Has(qsizetype more)
{
    if (spent || units + more > kLayoutUnits)
        spent = true;
    return !spent;
}

void LayoutBudget::CountTableContent(qsizetype more)
{
    if (tables > 0)
        tableContent += more << (tables - 1);
}

void LayoutBudget::Opened(const PageAllowList::Element& element)
{
    CountTableContent(kTableElementContent);
    ++elements;
    items += element.family == Family::Item ? 1 : 0;
    pictures += element.family == Family::Picture ? 1 : 0;
    if (element.isVoid)
        return;
    ++depth;
    tables += element.family == Family::Table ? 1 : 0;
    lists += element.family == Family::List ? 1 : 0;
    quotes += element.family == Family::Quote ? 1 : 0;
    preformatted += element.family == Family::Preformatted ? 1 : 0;
}

void LayoutBudget::Closed(const PageAllowList::Element& element)
{
    --depth;
    tables -= element.family == Family::Table ? 1 : 0;
    lists -= element.family == Family::List ? 1 : 0;
    quotes -= element.family == Family::Quote ? 1 : 0;
    preformatted -= element.family == Family::Preformatted ? 1 : 0;
}

} // namespace krax::controls
