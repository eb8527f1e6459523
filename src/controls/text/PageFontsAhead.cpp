#include "controls/text/PageFontsAhead.h"

#include <utility>

namespace krax::controls {

PageFontsAhead::PageFontsAhead()
{
    // At a turn of the event loop, between the events it handles.
    m_turns.setSingleShot(true);
    m_turns.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_turns, &QTimer::timeout, [this] { Turn(); });
}

PageFontsAhead::~PageFontsAhead() = default;

void PageFontsAhead::Load(const QByteArray& page, const QTextDocument& view, const QFont& font, Show show)
{
    m_pending = Loading{nullptr, page, &view, font, std::move(show)};
    Schedule();
}

void PageFontsAhead::Cancel()
{
    // The turns keep their cadence: a pause under way goes on, and the next
    // page given waits for its end.
    m_pending.reset();
}

void PageFontsAhead::Schedule()
{
    if (!m_turns.isActive())
        m_turns.start(0);
}

void PageFontsAhead::Busy()
{
    // A few turns in a row, then a pause in which the thread waits.
    if (++m_turnsInARow >= kTurnsInARow) {
        m_turnsInARow = 0;
        m_turns.start(kPause);
    }
}

void PageFontsAhead::Turn()
{
    if (!m_pending)
        return;
    // Read in at a turn of its own, the fonts its reading makes counted there.
    if (!m_pending->loads) {
        m_pending->loads =
            std::make_unique<PageFontLoads>(m_pending->page, *m_pending->view, m_pending->font);
        Busy();
        Schedule();
        return;
    }
    if (!m_pending->loads->Loaded()) {
        m_pending->loads->LoadNext();
        Busy();
        Schedule();
        return;
    }
    // Shown at the turn after the last fonts were loaded.
    const Loading loaded = std::move(*std::exchange(m_pending, std::nullopt));
    Busy();
    // Held through the page's first layout, and after it while it is shown;
    // those of the page shown before go only once it is replaced.
    QList<QRawFont> fonts = loaded.loads->TakeFonts();
    QList<QFont> formats = loaded.loads->TakeFormatFonts();
    if (loaded.show()) {
        m_held = std::move(fonts);
        m_heldFormats = std::move(formats);
    }
}

} // namespace krax::controls
