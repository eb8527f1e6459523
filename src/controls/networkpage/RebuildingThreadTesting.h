#pragma once

#include "controls/networkpage/RebuildingThread.h"

#include <QMetaMethod>

namespace krax::controls {

// For tests only: a rebuild held, or made to fail, on its way.
class RebuildingThreadTesting
{
public:
    // Called where the page is rebuilt (on the thread, or in place where
    // the thread was refused), before it is, with the flag that cancels it:
    // tests hold the rebuild with it, or make it fail.
    using Hook = RebuildingThread::Hook;

    // Before Begin.
    static void SetHook(RebuildingThread& thread, Hook hook) { thread.m_hook = std::move(hook); }
    // Whether anything is still connected to the page the thread hands over.
    static bool PageAwaited(const RebuildingThread& thread)
    {
        return thread.isSignalConnected(QMetaMethod::fromSignal(&RebuildingThread::PageRebuilt));
    }
};

} // namespace krax::controls
