#pragma once

#include "PumpUntil.h"
#include "controls/networkpage/RebuildingThread.h"
#include "controls/text/HTMLViewerTVX.h"

#include <QCoreApplication>

namespace krax::test {

// Runs the event loop until the page last given to the view is shown (a page
// from the network is rebuilt on another thread first); false when it still
// is not after the limit, which only keeps a broken build from hanging.
inline bool waitForPage(const controls::HTMLViewerTVX& view,
                        std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    return pumpUntil([&view] { return !view.PagePending(); }, limit);
}

// The threads that rebuild pages for views, or rebuilt them and are not
// deleted yet.
inline QList<controls::RebuildingThread*> rebuildingThreads()
{
    return QCoreApplication::instance()->findChildren<controls::RebuildingThread*>(
        Qt::FindDirectChildrenOnly);
}

// Waits until no page is rebuilt any more, without running the event loop:
// what the rebuilds sent is still on its way.
inline void waitForRebuildsWithoutEvents()
{
    for (controls::RebuildingThread* thread : rebuildingThreads())
        thread->wait();
}

// Waits until no page is rebuilt any more, whether or not a view waits for
// it, and lets the threads that rebuilt go.
inline void waitForRebuilds()
{
    waitForRebuildsWithoutEvents();
    QCoreApplication::processEvents();
}

} // namespace krax::test
