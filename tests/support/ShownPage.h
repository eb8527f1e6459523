#pragma once

#include "PumpUntil.h"
#include "controls/networkpage/MeasuringThread.h"
#include "controls/text/HTMLViewerTVX.h"

#include <QCoreApplication>

namespace krax::test {

// Runs the event loop until the page last given to the view is shown (a page
// from the network is measured on another thread first); false when it still
// is not after the limit, which only keeps a broken build from hanging.
inline bool waitForPage(const controls::HTMLViewerTVX& view,
                        std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    return pumpUntil([&view] { return !view.PagePending(); }, limit);
}

// The threads that measure pages for views, or measured them and are not
// deleted yet.
inline QList<controls::MeasuringThread*> measuringThreads()
{
    return QCoreApplication::instance()->findChildren<controls::MeasuringThread*>(Qt::FindDirectChildrenOnly);
}

// Waits until no page is measured any more, without running the event loop:
// what the measurements sent is still on its way.
inline void waitForMeasurementsWithoutEvents()
{
    for (controls::MeasuringThread* thread : measuringThreads())
        thread->wait();
}

// Waits until no page is measured any more, whether or not a view waits
// for it, and lets the threads that measured go.
inline void waitForMeasurements()
{
    waitForMeasurementsWithoutEvents();
    QCoreApplication::processEvents();
}

} // namespace krax::test
