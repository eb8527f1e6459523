#pragma once

#include "controls/networkpage/PageAllowList.h"

#include <string_view>

namespace krax::controls {

// What a reader of a page tells whoever writes it anew, in document order.
class PageEvents
{
public:
    virtual ~PageEvents() = default;

    // An element of the page and its attributes (name, value, ...; ending
    // in a null), and its end, while the page is read with its structure.
    virtual void Start(std::string_view name, const PageAllowList::Element* element,
                       const char* const* attributes) = 0;
    virtual void End() = 0;
    // Text of the page; what dropped elements hold comes too.
    virtual void Text(std::string_view text) = 0;
    // Once the page is read as text only: where its words stand apart.
    virtual void Separate() = 0;
    // The end of every element open that goes with all it holds, once the
    // page goes on behind them.
    virtual void EndDropping() = 0;
    // Whether no more of the page is wanted.
    virtual bool Full() const = 0;
};

} // namespace krax::controls
