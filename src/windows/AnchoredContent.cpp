#include "windows/AnchoredContent.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QWidget>

namespace krax::windows {

AnchoredContent::AnchoredContent(QMainWindow& window, QWidget& content, QSize designed, QSize minimum)
    : QObject(&window)
    , m_window(window)
    , m_content(content)
    , m_designed(designed)
{
    // The window's own limit is left to its layout, which adds the menu bar.
    m_content.setMinimumSize(minimum);
    m_window.resize(designed);
    m_window.installEventFilter(this);
    m_content.installEventFilter(this);
}

void AnchoredContent::Anchor(QWidget& control, int edges)
{
    m_anchors.Add(control, edges, m_designed);
}

bool AnchoredContent::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_content && event->type() == QEvent::Resize) {
        m_anchors.Follow(m_content.size());
    } else if (watched == &m_window && event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        // The menu bar has just been attached: lay it out now, before the
        // window reaches the screen, and give the window its height on top.
        if (QLayout* layout = m_window.layout())
            layout->activate();
        const int shortfall = m_designed.height() - m_content.height();
        if (shortfall > 0)
            m_window.resize(m_window.width(), m_window.height() + shortfall);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace krax::windows
