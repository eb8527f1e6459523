#pragma once

#include "PumpUntil.h"
#include "controls/text/HTMLViewerTVX.h"

namespace krax::test {

// Runs the event loop until the page last given to the view is shown (a page
// from the network is measured on another thread first); false when it still
// is not after the limit, which only keeps a broken build from hanging.
inline bool waitForPage(const controls::HTMLViewerTVX& view,
                        std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    return pumpUntil([&view] { return !view.PagePending(); }, limit);
}

} // namespace krax::test
