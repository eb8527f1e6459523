#pragma once

#include <QList>

class QWidget;

// The controls of a window or panel, as its own walks see them: which of them
// are drawn controls, and the reset of their undo histories.
namespace krax::windows::WindowControls {

// The controls placed on a window or panel, in the order they were placed.
// Plain layout widgets (QWidget and QFrame themselves) hold controls without
// being controls; group boxes, splitters, tab and page panels and scroll areas
// are controls whose own controls are listed after them. The parts that make
// up a control (a combo box's text field, a list's scroll bars) are not
// controls, nor are the window's menu bar, toolbars and status bar. An
// embedded panel is one control: its controls are its own, not the window's.
QList<QWidget*> ControlsOf(const QWidget& root);

// Whether the control is a drawn control (a canvas or any class built on one).
bool IsCanvas(const QWidget& control);

// Resets the undo history of each control of the list that keeps one; a
// combo box then also checks whether its text has changed.
void ResetUndoHistories(const QList<QWidget*>& controls);

} // namespace krax::windows::WindowControls
