#include "controls/text/HTMLViewerTVXTesting.h"

#include <QCoreApplication>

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

void HTMLViewerTVXTesting::OnRebuildStarted(HTMLViewerTVX& view, std::function<void()> started)
{
    if (!started) {
        view.m_rebuildSetUp = {};
        return;
    }
    view.m_rebuildSetUp = [started = std::move(started)](RebuildingThread&) { started(); };
}

bool HTMLViewerTVXTesting::ShowRebuiltPage(HTMLViewerTVX& view, const QByteArray& rebuilt,
                                           qsizetype fontLoads)
{
    const std::optional<platform::FolderItem> file = view.NewPageFile();
    if (!file)
        return false;
    // As the view keeps a page given: as it came (here, as it was rebuilt),
    // for the size of the view's font.
    view.m_next = HTMLViewerTVX::OnItsWay{
        *file, foundation::Text(rebuilt, foundation::TextEncoding::UTF8), {}, view.ViewsFont()};
    view.ShowRebuiltIn(RebuildingThread::Rebuilt{rebuilt, {}, NetworkPageStyle::Installed(), fontLoads});
    // Each turn loads the next few fonts; the page is shown at the turn
    // after the last.
    while (view.m_fontsAhead.Pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // One page file at a time, and one page in the list of those shown: a
    // fuzz run shows pages by the hundred thousand.
    while (view.m_temporaryPages.size() > 1) {
        view.m_kept.remove(view.m_temporaryPages.front().path());
        HTMLViewerTVX::RemovePageFile(view.m_temporaryPages.front());
        view.m_temporaryPages.removeFirst();
    }
    while (view.m_pagesShown.size() > 1)
        view.m_pagesShown.removeFirst();
    return true;
}

} // namespace krax::controls
