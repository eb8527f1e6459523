#pragma once

#include "windows/ControlAnchors.h"

#include <QObject>
#include <QSize>

class QMainWindow;
class QWidget;

namespace krax::windows {

// The content of a resizable window that is laid out by fixed positions:
// the designed size is the content's, below the menu bar the window may
// carry, and the anchored controls keep their distances to the content's
// edges whenever its size changes.
//
// The menu bar arrives only as the window is first shown, so the window then
// grows by the bar's height and the content keeps its designed size; and
// since the bar takes its room from the content without any resize of the
// window (as it does again when it wraps onto a second line), the controls
// follow the content's own size, not the window's.
class AnchoredContent : public QObject
{
public:
    // `content` is the window's central widget, its controls placed for the
    // designed size; the window cannot be made smaller than a content of
    // `minimum` and what it carries above it.
    AnchoredContent(QMainWindow& window, QWidget& content, QSize designed, QSize minimum);

    // Keeps the control's present distances to the chosen edges
    // (ControlAnchors::Edge) of the designed content.
    void Anchor(QWidget& control, int edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& m_window;
    QWidget& m_content;
    const QSize m_designed;
    bool m_shown = false;
    ControlAnchors m_anchors;
};

} // namespace krax::windows
