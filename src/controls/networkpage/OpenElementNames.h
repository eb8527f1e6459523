#pragma once

#include <QtGlobal>

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace krax::controls {

// The elements of a page open while it is read, outermost first, by name,
// however deep the page goes: for the reader to begin the parse again behind
// a cut with the parser's stack of open elements standing as it would have
// stood (PageEventReader).
//
// A parse begun again holds a few of them, not all: the innermost ones
// (kInnermost), and further out the innermost element of each other name
// (at most kOtherNames, besides html and body). An end tag ends the
// innermost open element of its name, unless an element inside that one
// ranks above the tag: the innermost of each name are all that it can reach
// or be stopped by. Once the page has ended the innermost ones, the parse is
// begun again with those further out. (A page with more names open further
// out is read as if the outermost of them were not open.)
class OpenElementNames
{
public:
    static constexpr int kInnermost = 16;
    static constexpr int kOtherNames = 8;
    // The name of an element that stands in a parse begun again between two
    // held that were not next to each other: no start tag closes one, nor
    // does one close any start tag after it.
    static constexpr std::string_view kGap = "rebuild-gap";

    // An element the parse begun again holds.
    struct Held
    {
        std::string_view name;
        // Where it ends in that parse, every open element from this index
        // on ends.
        qsizetype endsFrom = 0;
    };

    struct Resumed
    {
        std::vector<Held> held; // outermost first
        // Once the page ends the elements open from this index on, the parse
        // is to be begun again: those further out are not all held. -1
        // where all are.
        qsizetype allHeldAbove = -1;
    };

    // An element started: `told` whether the events were told it, `dropped`
    // whether it goes with all it holds.
    void Push(std::string_view name, bool told, bool dropped);
    // The innermost element ended.
    void Pop();
    qsizetype Size() const { return qsizetype(m_open.size()); }
    bool InnermostTold() const { return m_open.back().told; }
    std::string_view InnermostName() const { return m_names[std::size_t(m_open.back().name)]; }
    // The dropped elements open that the events were not told.
    int DroppedUntold() const { return m_droppedUntold; }
    // The outermost dropped element open, -1 for none.
    qsizetype OutermostDropped() const { return m_outermostDropped; }

    // What a parse begun again now holds.
    Resumed Resume() const;

private:
    struct Open
    {
        int name = 0;
        bool told = false;
        bool dropped = false;
    };

    int NameNumber(std::string_view name);

    std::vector<Open> m_open;
    std::vector<std::string> m_names;
    std::unordered_map<std::string, int> m_numbers;
    // For each name, where it stands open, innermost last.
    std::vector<std::vector<qsizetype>> m_at;
    // Where the innermost element of each name open stands, and its name.
    std::set<std::pair<qsizetype, int>> m_innermostOfEach;
    int m_droppedUntold = 0;
    qsizetype m_outermostDropped = -1;
};

} // namespace krax::controls
