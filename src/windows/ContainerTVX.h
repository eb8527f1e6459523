#pragma once

#include <QWidget>

class QResizeEvent;
class QShowEvent;

namespace krax::windows {

// The base of the panels that windows embed: a control that holds controls
// of its own. It keeps an active flag in step with its window, has its drawn
// controls repaint when the window is activated or deactivated, checks its
// controls' sizes when it opens (debugging mode only), and resets the undo
// history of its text controls on request. Subclasses override the protected
// handlers, which do nothing here.
//
// Opening comes once, before the panel is first shown (before its window's
// own Open when the window opens it), or at the next pass of the event loop:
// the controls' sizes are checked, Open runs, the panel becomes active,
// Activate runs, and the drawn controls are marked for repainting.
class ContainerTVX : public QWidget
{
    Q_OBJECT

public:
    explicit ContainerTVX(QWidget* parent = nullptr);

    // True once the panel has opened and after each activation; false after each deactivation.
    bool IsActive() const { return m_isActive; }

    // Empties the undo history of every control on the panel that keeps one.
    virtual void ResetUndo();
    // Marks every drawn control on the panel for repainting.
    virtual void ActivateDeactivate();
    // Makes the panel active; nothing is repainted and no handler runs.
    virtual void PerformActivation();

    // Opens the panel unless it has opened already.
    void EnsureOpened();

protected:
    virtual void Open() {}
    virtual void Activate() {}
    virtual void Deactivate() {}
    // Kept for a window system that tells a live resize from its end; every
    // size change arrives as Resized here.
    virtual void Resizing() {}
    virtual void Resized() {}

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_isActive = false;
    bool m_opened = false;
};

} // namespace krax::windows
