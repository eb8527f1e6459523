#pragma once

#include "controls/networkpage/PageFontLoads.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRawFont>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

namespace krax::controls {

// The fonts of a view's pages loaded ahead of their layout: a page rebuilt
// has its fonts loaded a few at each turn of the event loop (PageFontLoads),
// and is handed to the view to be shown at the turn after the last; and so
// has the page shown, in the font the view is to draw it in, once the view's
// font changes (a zoom, the desktop's font, a screen of another resolution),
// the page shown as it was meanwhile. The fonts loaded for the page shown
// are held while it is shown in that font, and no longer: the text engine
// gives up the fonts no one holds once it keeps many, and the page laid out
// again (at another width) would have them loaded again.
//
// Nothing is read or made in the call that gives a page or a font: the page
// is read in (and the fonts its reading makes) at a turn of its own, its
// fonts loaded at the turns after it, and every such turn keeps to one
// cadence, however often pages and fonts are given meanwhile.
//
// One page at a time: a page given while another's fonts load replaces it,
// and a page given up is handed to no one.
class PageFontsAhead
{
public:
    // The turns that read a page in or load fonts one after the other, the
    // thread never waiting between them, before a pause in which it waits for
    // kPause. Each turn has the font configuration weigh the faces installed
    // some PageFontLoads::kFacesPerTurn times at most: some twenty
    // milliseconds of the thread, whatever fonts are installed. So the thread
    // is busy for some forty to sixty milliseconds at a stretch, and then long
    // enough idle for the desktop and the rest of the program to run, rather
    // than busy for the whole of a page that needs a hundred fonts or more (a
    // quarter of a second and more with a desktop's fonts). The page is
    // shown the later, by a pause for each few turns. The turn that shows the
    // page counts among them: a page given just after it waits for the pause.
    static constexpr int kTurnsInARow = 2;
    static constexpr std::chrono::milliseconds kPause{100};

    // Shows the page whose fonts are loaded, in the font they were loaded
    // in; whether it is shown.
    using Show = std::function<bool()>;

    PageFontsAhead();
    ~PageFontsAhead();
    PageFontsAhead(const PageFontsAhead&) = delete;
    PageFontsAhead& operator=(const PageFontsAhead&) = delete;

    // Has the fonts of the page (in UTF-8) loaded, read in as the view's
    // document (`view`, which outlives this) reads it, in the font and its
    // style, to be shown by `show`; the page given before, if its fonts are
    // still loading, is given up (the same page given again in another font
    // has them loaded anew in it). The page is read in at the next turn.
    void Load(const QByteArray& page, const QTextDocument& view, const QFont& font, Show show);
    // Gives up the page whose fonts are loading, if any. The fonts held for
    // the page shown stay held.
    void Cancel();
    // Whether a page's fonts are loading, the page not yet handed over.
    bool Pending() const { return m_pending.has_value(); }
    // The view shows another page than the one whose fonts are held: they
    // are let go.
    void LetGo()
    {
        m_held.clear();
        m_heldFormats.clear();
    }

private:
    // Reads the page in, or loads its next fonts; at the turn after the last,
    // shows it.
    void Turn();
    // Has the next turn come, at once, or after the pause under way.
    void Schedule();
    // A turn that read, loaded or showed is over: once the turns in a row
    // took their number, the pause begins, whatever is pending.
    void Busy();

    struct Loading
    {
        // None until the page is read in.
        std::unique_ptr<PageFontLoads> loads;
        QByteArray page;
        const QTextDocument* view = nullptr;
        QFont font;
        Show show;
    };

    std::optional<Loading> m_pending;
    // The next turn, or the end of the pause: a page given during the pause
    // is read in at its end.
    QTimer m_turns;
    // The busy turns since the last pause.
    int m_turnsInARow = 0;
    // The fonts that drew the page shown, and those of its formats, each
    // made for text of no script first.
    QList<QRawFont> m_held;
    QList<QFont> m_heldFormats;
};

} // namespace krax::controls
