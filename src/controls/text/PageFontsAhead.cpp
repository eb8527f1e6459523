#include "controls/text/PageFontsAhead.h"

#include <utility>

namespace krax::controls {

PageFontsAhead::PageFontsAhead(Show show)
    : m_show(std::move(show))
{
    // At each turn of the event loop, between the events it handles.
    m_turns.setInterval(0);
    m_turns.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_turns, &QTimer::timeout, [this] { Turn(); });
}

PageFontsAhead::~PageFontsAhead() = default;

void PageFontsAhead::Load(const platform::FolderItem& file, const QByteArray& page, const QTextDocument& view)
{
    m_pending = Loading{std::make_unique<PageFontLoads>(page, view), file, page};
    m_turnsInARow = 0;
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
    if (m_show(loaded.file, loaded.page)) {
        m_held = std::move(fonts);
        m_heldFormats = std::move(formats);
    }
}

} // namespace krax::controls
