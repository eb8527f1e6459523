#pragma once

#include "controls/networkpage/RebuildingThread.h"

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
};

} // namespace krax::controls
