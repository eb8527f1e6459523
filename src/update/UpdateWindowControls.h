#pragma once

#include <QRect>
#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QWidget;

// The labels and default/cancel keys of the update-available and web-notice
// windows, made the one way they share (their buttons and check boxes are the
// shell's).
namespace krax::update::UpdateWindowControls {

// A left-aligned plain-text label that takes no input; `wraps` lets it run
// over several lines.
QLabel* MakeLabel(QWidget& parent, const char* name, const QString& text, const QFont& font,
                  const QRect& place, bool wraps);

// Return and Enter press `defaultButton`, Escape `cancelButton`, wherever
// the focus is in the window.
void SetDefaultAndCancelButtons(QWidget& window, QPushButton& defaultButton, QPushButton& cancelButton);

} // namespace krax::update::UpdateWindowControls
