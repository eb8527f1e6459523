/*
 * Keeps the stack of open elements together with an index of where the innermost element of each
 * name stands, so that a restart list can be picked without walking a deep stack. Push and Pop
 * must mirror each other, since both update the stack, the per-name places, the index and the
 * dropped counts.
 */
#include "controls/networkpage/OpenElementNames.h"

#include <algorithm>
#include <climits>

namespace krax::controls {

int OpenElementNames::NameNumber(std::string_view name)
{
    const auto [known, added] = m_numbers.try_emplace(std::string(name), int(m_names.size()));
    if (added) {
        m_names.emplace_back(name);
        m_at.emplace_back();
    }
    return known->second;
}

void OpenElementNames::Push(std::string_view name, bool told, bool dropped)
{
    const int number = NameNumber(name);
    const qsizetype at = Size();
    std::vector<qsizetype>& places = m_at[std::size_t(number)];
    // The index holds one entry for each open name: the older place leaves it here, and Pop puts
    // it back.
    if (!places.empty())
        m_innermostOfEach.erase({places.back(), number});
    places.push_back(at);
    m_innermostOfEach.insert({at, number});
    m_open.push_back({number, told, dropped});
    if (dropped && !told)
        ++m_droppedUntold;
    if (dropped && m_outermostDropped < 0)
        m_outermostDropped = at;
}

void OpenElementNames::Pop()
{
    const Open open = m_open.back();
    const qsizetype at = Size() - 1;
    m_open.pop_back();
    std::vector<qsizetype>& places = m_at[std::size_t(open.name)];
    m_innermostOfEach.erase({at, open.name});
    places.pop_back();
    if (!places.empty())
        m_innermostOfEach.insert({places.back(), open.name});
    if (open.dropped && !open.told)
        --m_droppedUntold;
    if (m_outermostDropped == at)
        m_outermostDropped = -1;
}

OpenElementNames::Resumed OpenElementNames::Resume() const
{
    const qsizetype size = Size();
    Resumed resumed;
    // The names are views into m_names: read them before a Push adds a new name, which may move
    // the strings.
    const auto hold = [&](qsizetype index) {
        resumed.held.push_back({m_names[std::size_t(m_open[std::size_t(index)].name)], index});
    };
    if (size <= kInnermost + kOtherNames + 2) {
        for (qsizetype index = 0; index < size; ++index)
            hold(index);
        return resumed;
    }
    const qsizetype innermostFrom = size - kInnermost;
    // The document's own elements first, as the parser opened them.
    qsizetype next = 0;
    for (const std::string_view outer : {"html", "body"}) {
        if (next < innermostFrom && m_names[std::size_t(m_open[std::size_t(next)].name)] == outer)
            hold(next++);
    }
    std::vector<qsizetype> others;
    // INT_MIN sorts before every name number, so the walk starts just outside the innermost
    // elements and goes outward.
    for (auto each = std::make_reverse_iterator(m_innermostOfEach.lower_bound({innermostFrom, INT_MIN}));
         each != m_innermostOfEach.rend() && int(others.size()) < kOtherNames; ++each) {
        if (each->first >= next)
            others.push_back(each->first);
    }
    std::reverse(others.begin(), others.end());
    others.push_back(innermostFrom);
    for (const qsizetype index : others) {
        // A gap ends from the first element skipped. With 40 open, html, body and index 5 held:
        // gap from 2, 5, gap from 6, then 24 to 39.
        if (index != next)
            resumed.held.push_back({kGap, next});
        const qsizetype last = index == innermostFrom ? size : index + 1;
        for (qsizetype held = index; held < last; ++held)
            hold(held);
        next = last;
    }
    resumed.allHeldAbove = innermostFrom;
    return resumed;
}

} // namespace krax::controls
