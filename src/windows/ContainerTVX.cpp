#include "windows/ContainerTVX.h"

#include "windows/WindowControls.h"
#include "windows/WindowTVX.h"

#include <QEvent>

namespace krax::windows {

ContainerTVX::ContainerTVX(QWidget* parent)
    : QWidget(parent)
{
    // A panel opens once its maker has placed its controls: with its window,
    // at its first show, or at the next pass of the event loop.
    QMetaObject::invokeMethod(this, &ContainerTVX::EnsureOpened, Qt::QueuedConnection);
}

void ContainerTVX::EnsureOpened()
{
    if (m_opened)
        return;
    m_opened = true;
    const QList<QWidget*> controls = WindowControls::ControlsOf(*this);
    // Panels embedded in this one open first, as controls do.
    for (QWidget* control : controls) {
        if (auto* panel = qobject_cast<ContainerTVX*>(control))
            panel->EnsureOpened();
    }
    for (QWidget* control : controls) {
        WindowTVX::AdjustControlHeightForWin32TVX(*control);
        WindowTVX::DebugCheckControlHeightsMacTVX(*control);
    }
    Open();
    m_isActive = true;
    Activate();
    ActivateDeactivate();
}

void ContainerTVX::showEvent(QShowEvent* event)
{
    EnsureOpened();
    QWidget::showEvent(event);
}

bool ContainerTVX::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_isActive = true;
        ActivateDeactivate();
        Activate();
        break;
    case QEvent::WindowDeactivate:
        m_isActive = false;
        ActivateDeactivate();
        Deactivate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ContainerTVX::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Resized();
}

void ContainerTVX::ResetUndo()
{
    WindowControls::ResetUndoHistories(WindowControls::ControlsOf(*this));
}

void ContainerTVX::ActivateDeactivate()
{
    // Last control first; unlike its window, a panel leaves list boxes alone.
    const QList<QWidget*> controls = WindowControls::ControlsOf(*this);
    for (qsizetype i = controls.size() - 1; i >= 0; --i) {
        if (WindowControls::IsCanvas(*controls.at(i)))
            controls.at(i)->update();
    }
}

void ContainerTVX::PerformActivation()
{
    m_isActive = true;
}

} // namespace krax::windows
