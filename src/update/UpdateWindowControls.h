#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QFont;
class QLabel;
class QPushButton;
class QWidget;

// The plain controls of the update-available and web-notice windows, made
// the one way they share: named, in the shell's fonts, at a fixed place.
namespace krax::update::UpdateWindowControls {

// A left-aligned plain-text label that takes no input; `wraps` lets it run
// over several lines.
QLabel* MakeLabel(QWidget& parent, const char* name, const QString& text, const QFont& font,
                  const QRect& place, bool wraps);

// A push button in the system font that Return presses only through the
// window's own default-button shortcut.
QPushButton* MakeButton(QWidget& parent, const char* name, const QString& caption, const QRect& place);

// Return and Enter press `defaultButton`, Escape `cancelButton`, wherever
// the focus is in the window.
void SetDefaultAndCancelButtons(QWidget& window, QPushButton& defaultButton, QPushButton& cancelButton);

// An unticked check box in the system font.
QCheckBox* MakeCheckBox(QWidget& parent, const char* name, const QString& caption, const QRect& place);

} // namespace krax::update::UpdateWindowControls
