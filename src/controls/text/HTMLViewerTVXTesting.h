#pragma once

#include "controls/networkpage/RebuildingThreadTesting.h"
#include "controls/text/HTMLViewerTVX.h"

#include <QByteArray>
#include <QFont>
#include <QList>

#include <functional>

namespace krax::controls {

// For tests only: the rebuild of a view's pages held on its way, and a page
// rebuilt elsewhere shown as the view shows the page its thread rebuilt.
class HTMLViewerTVXTesting
{
public:
    // Called on the thread that rebuilds each page the view is given from
    // now on, before it does (RebuildingThreadTesting); empty removes it.
    static void SetRebuildHook(HTMLViewerTVX& view, RebuildingThreadTesting::Hook hook);
    // Has `started` called, on the view's thread, as each rebuild the view
    // starts from now on begins, in place of any hook; empty removes it.
    static void OnRebuildStarted(HTMLViewerTVX& view, std::function<void()> started);

    // Shows `rebuilt` (a page NetworkPageRebuilder wrote) as the view shows
    // a page that its thread answered: written to a temporary file of the
    // view's own and read in from there, its text that no installed font has
    // marked, in the style of the installed fonts (read on the calling
    // thread, as the rebuild read them). `fontLoads` are the fonts the
    // rebuild counted for it (NetworkPageRebuilder::Spent): where the view
    // loads them ahead of the layout, a few at each turn, the turns are run
    // here, on the calling thread's event loop, until the page is shown.
    // False when no temporary file could be made (the user is told).
    // The pages shown before it, and their files, are gone: the view keeps
    // only this one, for a caller that shows pages without end.
    static bool ShowRebuiltPage(HTMLViewerTVX& view, const QByteArray& rebuilt, qsizetype fontLoads);

    // Whether the fonts of a page, given or shown, are being loaded ahead.
    static bool FontsLoading(const HTMLViewerTVX& view) { return view.m_fontsAhead.Pending(); }

    // The fonts the view holds for the marks of the page shown
    // (FontlessText), each made for text of no script.
    static QList<QFont> MarkedFonts(const HTMLViewerTVX& view) { return view.m_markedFonts; }
};

} // namespace krax::controls
