#pragma once

#include "graphics/Graphics.h"
#include "graphics/PictureTVX.h"

#include <QWidget>

#include <optional>

namespace krax::graphics {

// The base of every drawn control. It draws an optional backdrop pair centred
// in itself at the resolution of its window, keeps track of the mouse, and
// hands paint, mouse and activation events on through its own handlers:
// subclasses override the handlers, whose defaults emit the signal of the same
// name for the window or panel that places the canvas. A subclass that
// overrides a handler and still wants the signal calls the base handler.
//
// The mouse state is brought up to date before a handler runs. Every press is
// accepted, so the drag and release of each press arrive whatever MouseDown
// answers; a press started elsewhere never reaches the canvas.
class CanvasTVX : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasTVX(QWidget* parent = nullptr);

    const std::optional<PictureTVX>& BackdropTVX() const { return m_backdrop; }
    // Stores the pair (none clears it) and repaints the whole canvas, even
    // when the pair is the one already set.
    void SetBackdropTVX(std::optional<PictureTVX> backdrop);

    // Whether the last mouse position reported to the canvas lay inside it.
    bool MouseIsWithin() const { return m_mouseIsWithin; }
    // Whether a press on the canvas has not been released yet.
    bool MouseIsDown() const { return m_mouseIsDown; }

signals:
    void paint(krax::graphics::Graphics& g);
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
    void mouseDrag(int x, int y);
    void mouseEnter();
    void mouseExit();
    void mouseMove(int x, int y);
    void deactivated();
    void activated();

protected:
    // Stores a property's new value and marks the whole canvas for redraw
    // (without erasing: Qt composes every repaint in the window's backing store).
    template <typename T>
    void setAndRedraw(T& field, const T& value)
    {
        field = value;
        update();
    }

    // Called after the backdrop is drawn, for the whole canvas.
    virtual void Paint(Graphics& g);
    // Positions are relative to the canvas's top-left corner. The answer of
    // MouseDown changes nothing.
    virtual bool MouseDown(int x, int y);
    virtual void MouseUp(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseEnter();
    virtual void MouseExit();
    virtual void MouseMove(int x, int y);
    // When the canvas's window loses or gains the focus.
    virtual void Deactivate();
    virtual void Activate();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool CheckMouseWithin(int x, int y) const;

    std::optional<PictureTVX> m_backdrop;
    bool m_mouseIsWithin = false;
    bool m_mouseIsDown = false;
};

} // namespace krax::graphics
