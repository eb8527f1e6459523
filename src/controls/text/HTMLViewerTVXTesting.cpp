#include "controls/text/HTMLViewerTVXTesting.h"

namespace krax::controls {

void HTMLViewerTVXTesting::SetRebuildHook(HTMLViewerTVX& view, RebuildingThreadTesting::Hook hook)
{
    if (!hook) {
        view.m_rebuildSetUp = {};
        return;
    }
    view.m_rebuildSetUp = [hook = std::move(hook)](RebuildingThread& thread) {
        RebuildingThreadTesting::SetHook(thread, hook);
    };
}

bool HTMLViewerTVXTesting::ShowRebuiltPage(HTMLViewerTVX& view, const QByteArray& rebuilt)
{
    const std::optional<platform::FolderItem> file = view.NewPageFile();
    if (!file)
        return false;
    view.ShowRebuiltIn(*file, RebuildingThread::Rebuilt{rebuilt, {}});
    return true;
}

} // namespace krax::controls
