#pragma once

#include "controls/networkpage/PageAllowList.h"
#include "controls/networkpage/TextDirections.h"

#include <QByteArray>

#include <cstddef>
#include <optional>
#include <vector>

namespace krax::controls {

// An element of the page open while it is rebuilt, and what became of it.
struct OpenElement
{
    enum class State
    {
        Written,   // its start tag is in the rebuilt page
        Waiting,   // a table or a row, written with its first cell
        Flattened, // beyond a cap: what it holds is text only
        Unwritten, // not written itself; what it holds is treated as any other content
        Dropped,   // neither it nor anything it holds is kept
    };

    const PageAllowList::Element* element = nullptr; // none for an unknown element
    State state = State::Unwritten;
    // A row that the rebuilt page needs around a cell that had none.
    bool added = false;
    QByteArray attributes; // while waiting
    // One above the number of the next item of an ordered list written
    // without markers; 0 for any other.
    int nextNumber = 0;
    // The direction its text is laid out in (TextDirections).
    TextDirections::Of direction = {};
    // The language of its text: its own, else the one around it; in lower
    // case, empty where the page gives none.
    QByteArray language = {};
    // Of an element within a block that names a language: the language its
    // text is written in for the view (PageLanguage::TextStyle), empty for
    // none; nothing for any other element.
    std::optional<QByteArray> textLanguage = {};

    // Whether what the page holds next sits in this element in the rebuilt
    // page: it is written, or waiting to be.
    bool holds() const { return (state == State::Written && !element->isVoid) || state == State::Waiting; }
};

// The innermost of the open elements below `below` that holds what comes
// next, past those not written themselves; -1 for none.
inline std::ptrdiff_t holding(const std::vector<OpenElement>& open, std::ptrdiff_t below)
{
    for (std::ptrdiff_t index = below - 1; index >= 0; --index) {
        if (open[std::size_t(index)].holds())
            return index;
    }
    return -1;
}

} // namespace krax::controls
