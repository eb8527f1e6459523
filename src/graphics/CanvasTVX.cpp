/*
 * Turns Qt's widget events into calls of the canvas's own handlers, whose defaults emit the
 * signals. Press, release and move events are reduced to a pixel and update the mouse flags before
 * their handler runs, so a handler reads the current state. Painting draws the backdrop first and
 * then lets Paint draw over it through the same Graphics.
 */
#include "graphics/CanvasTVX.h"

#include "graphics/ExtensionGraphics.h"
#include "graphics/ExtensionRectControl.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace krax::graphics {
namespace {

// The pixel under a mouse position.
QPoint pixelAt(const QPointF& position)
{
    // Floored rather than cast, since a cast rounds toward zero: -0.5 would become pixel 0 and
    // count as inside, while floor gives -1.
    return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

} // namespace

CanvasTVX::CanvasTVX(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would not run
    // for plain hovering.
    setMouseTracking(true);
}

void CanvasTVX::SetBackdropTVX(std::optional<PictureTVX> backdrop)
{
    m_backdrop = std::move(backdrop);
    update();
}

bool CanvasTVX::CheckMouseWithin(int x, int y) const
{
    if (x < 0 || x > width() - 1)
        return false;
    return y >= 0 && y <= height() - 1;
}

void CanvasTVX::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Graphics g(painter, width(), height());
    // A pair without a normal picture has no size to centre by and draws nothing.
    if (m_backdrop && m_backdrop->Pic) {
        // Centred by the normal picture's size at either scale. A picture larger than the canvas
        // gets a negative offset and loses both edges: (64 - 100) / 2 = -18.
        const auto x = static_cast<qint32>((width() - m_backdrop->Pic->width()) / 2.0);
        const auto y = static_cast<qint32>((height() - m_backdrop->Pic->height()) / 2.0);
        const auto scale = static_cast<qint32>(ExtensionRectControl::BackingScaleFactorTVX(this));
        ExtensionGraphics::DrawPictureTVX(g, &*m_backdrop, x, y, scale);
    }
    Paint(g);
}

void CanvasTVX::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = pixelAt(event->position());
    m_mouseIsWithin = CheckMouseWithin(at.x(), at.y());
    m_mouseIsDown = true;
    event->accept();
    MouseDown(at.x(), at.y());
}

void CanvasTVX::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = pixelAt(event->position());
    m_mouseIsWithin = CheckMouseWithin(at.x(), at.y());
    m_mouseIsDown = false;
    MouseUp(at.x(), at.y());
}

void CanvasTVX::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = pixelAt(event->position());
    // Qt keeps sending moves here while a button is held, so a drag can run outside the canvas and
    // turn this flag false.
    m_mouseIsWithin = CheckMouseWithin(at.x(), at.y());
    if (m_mouseIsDown)
        MouseDrag(at.x(), at.y());
    else
        MouseMove(at.x(), at.y());
}

void CanvasTVX::enterEvent(QEnterEvent*)
{
    m_mouseIsWithin = true;
    MouseEnter();
}

void CanvasTVX::leaveEvent(QEvent*)
{
    m_mouseIsWithin = false;
    MouseExit();
}

bool CanvasTVX::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Activate();
    else if (event->type() == QEvent::WindowDeactivate)
        Deactivate();
    // Activation is only observed; the base call must stay, because it dispatches the paint and
    // mouse events to the functions above.
    return QWidget::event(event);
}

void CanvasTVX::Paint(Graphics& g)
{
    emit paint(g);
}

bool CanvasTVX::MouseDown(int x, int y)
{
    emit mouseDown(x, y);
    return false;
}

void CanvasTVX::MouseUp(int x, int y)
{
    emit mouseUp(x, y);
}

void CanvasTVX::MouseDrag(int x, int y)
{
    emit mouseDrag(x, y);
}

void CanvasTVX::MouseEnter()
{
    emit mouseEnter();
}

void CanvasTVX::MouseExit()
{
    emit mouseExit();
}

void CanvasTVX::MouseMove(int x, int y)
{
    emit mouseMove(x, y);
}

void CanvasTVX::Deactivate()
{
    emit deactivated();
}

void CanvasTVX::Activate()
{
    emit activated();
}

} // namespace krax::graphics
