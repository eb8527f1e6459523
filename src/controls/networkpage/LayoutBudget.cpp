#include "controls/networkpage/LayoutBudget.h"

#include "controls/networkpage/PageTextCharacters.h"

namespace krax::controls {

using PageAllowList::Family;

bool LayoutBudget::Fits(int moreElements, int moreTables) const
{
    return m_elements + moreElements <= m_limits.maxElements && m_depth + moreElements <= m_limits.maxDepth &&
           m_tables + moreTables <= m_limits.maxTableDepth;
}

bool LayoutBudget::MayOpen(const PageAllowList::Element& element) const
{
    if (!Fits(1, element.family == Family::Table ? 1 : 0))
        return false;
    switch (element.family) {
    case Family::List:
        return m_lists < m_limits.maxListDepth;
    case Family::Item:
        return m_items < kMostListItems;
    case Family::Quote:
        return m_quotes < m_limits.maxQuoteDepth;
    case Family::Picture:
        return m_pictures < kMostPictures;
    case Family::Preformatted:
        return !m_preformattedClosed;
    case Family::Table:
    case Family::Row:
    case Family::Cell:
    case Family::Plain:
        return true;
    }
    return true;
}

bool LayoutBudget::MayOpenCell(int elements, bool newTable, int area) const
{
    return Fits(elements, newTable ? 1 : 0) && !m_tablesClosed && m_cellArea + area <= kMostCellArea;
}

bool LayoutBudget::EndAtTheShownLimit()
{
    if (m_limits.shownCharacters >= 0 && m_characters >= m_limits.shownCharacters)
        m_spent = true;
    return m_spent;
}

bool LayoutBudget::Take(qsizetype more)
{
    if (m_spent || m_units + more > kLayoutUnits) {
        m_spent = true;
        return false;
    }
    m_units += more;
    return true;
}

bool LayoutBudget::EndUnlessLeft(qsizetype more)
{
    if (EndAtTheShownLimit() || m_units + more > kLayoutUnits)
        m_spent = true;
    return !m_spent;
}

LayoutBudget::Taken LayoutBudget::TakeSeparator()
{
    if (m_separators == kMostSeparators)
        return Taken::Replaced;
    ++m_separators;
    return Take(kBreakCost) ? Taken::Written : Taken::Ended;
}

LayoutBudget::Taken LayoutBudget::TakePreformattedLine()
{
    if (m_preformattedLines == kMostPreformattedLines)
        return Taken::Replaced;
    ++m_preformattedLines;
    if (!Take(kBreakCost))
        return Taken::Ended;
    CountTableContent(kTableElementContent);
    return Taken::Written;
}

LayoutBudget::Taken LayoutBudget::TakeCharacter(char32_t character, bool joins)
{
    m_joinedInARow = joins ? m_joinedInARow + 1 : 0;
    if (m_joinedInARow > kMostJoinedInARow)
        return Taken::LeftOut;
    const bool space = PageTextCharacters::IsSpace(character);
    m_wordLength = space ? 0 : m_wordLength + 1;
    if (!joins && EndAtTheShownLimit())
        return Taken::Ended;
    if (!Take(1 + m_wordLength / kLongWord))
        return Taken::Ended;
    m_characters += PageTextCharacters::IsShown(character) ? 1 : 0;
    CountTableContent(1);
    return Taken::Written;
}

void LayoutBudget::CountTableContent(qsizetype more)
{
    if (m_tables > 0)
        m_tableContent += more << (m_tables - 1);
}

void LayoutBudget::Opened(const PageAllowList::Element& element)
{
    CountTableContent(kTableElementContent);
    ++m_elements;
    m_items += element.family == Family::Item ? 1 : 0;
    m_pictures += element.family == Family::Picture ? 1 : 0;
    if (element.block)
        WordEnded();
    if (element.isVoid)
        return;
    ++m_depth;
    m_tables += element.family == Family::Table ? 1 : 0;
    m_lists += element.family == Family::List ? 1 : 0;
    m_quotes += element.family == Family::Quote ? 1 : 0;
    m_preformatted += element.family == Family::Preformatted ? 1 : 0;
}

void LayoutBudget::Closed(const PageAllowList::Element& element)
{
    --m_depth;
    m_tables -= element.family == Family::Table ? 1 : 0;
    m_lists -= element.family == Family::List ? 1 : 0;
    m_quotes -= element.family == Family::Quote ? 1 : 0;
    m_preformatted -= element.family == Family::Preformatted ? 1 : 0;
    if (element.block)
        WordEnded();
}

void LayoutBudget::ClosedForGood(Family family)
{
    (family == Family::Table ? m_tablesClosed : m_preformattedClosed) = true;
}

} // namespace krax::controls
