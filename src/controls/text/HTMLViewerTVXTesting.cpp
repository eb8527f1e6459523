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
    view.ShowRebuiltIn(*file, RebuildingThread::Rebuilt{rebuilt, {}, NetworkPageStyle::Installed()});
    // One page file at a time, and one page in the list of those shown: a
    // fuzz run shows pages by the hundred thousand.
    while (view.m_temporaryPages.size() > 1) {
        HTMLViewerTVX::RemovePageFile(view.m_temporaryPages.front());
        view.m_temporaryPages.removeFirst();
    }
    while (view.m_pagesShown.size() > 1)
        view.m_pagesShown.removeFirst();
    return true;
}

} // namespace krax::controls
