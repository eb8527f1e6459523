#include "controls/text/PageFontsAhead.h"

#include <utility>

namespace krax::controls {

PageFontsAhead::PageFontsAhead()
{
    // At each turn of the event loop, between the events it handles.
    m_turns.setInterval(0);
    m_turns.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_turns, &QTimer::timeout, [this] { Turn(); });
}

PageFontsAhead::~PageFontsAhead() = default;

void PageFontsAhead::Load(const QByteArray& page, const QTextDocument& view, const QFont& font, Show show)
{
    m_pending = Loading{std::make_unique<PageFontLoads>(page, view, font), page, std::move(show)};
    m_turnsInARow = 0;
    m_turns.start(0);
}

void PageFontsAhead::Reload(const QTextDocument& view, const QFont& font)
{
    if (!m_pending)
        return;
    // The turns go on as they were: the thread is kept no longer for it.
    m_pending->loads = std::make_unique<PageFontLoads>(m_pending->page, view, font);
    if (!m_turns.isActive())
        m_turns.start(0);
}

void PageFontsAhead::Cancel()
{
    m_turns.stop();
    m_pending.reset();
}

void PageFontsAhead::Turn()
{
    if (m_pending && !m_pending->loads->Loaded()) {
        m_pending->loads->LoadNext();
        // A few turns in a row, then a pause in which the thread waits.
        if (++m_turnsInARow >= kTurnsInARow) {
            m_turnsInARow = 0;
            m_turns.start(kPause);
        } else {
            m_turns.start(0);
        }
        return;
    }
    // Shown at the turn after the last fonts were loaded.
    m_turns.stop();
    if (!m_pending)
        return;
    const Loading loaded = std::move(*std::exchange(m_pending, std::nullopt));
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
