#pragma once

#include <Qt>

class QCheckBox;
class QFont;
class QLabel;
class QRect;
class QString;
class QWidget;

// The plain controls of the Preferences window and its panels, made the one
// way they all share: named, in the shell's fonts, at a fixed place.
namespace krax::preferences::PanelControls {

// A label in the theme's text colour (black on the light theme), plain
// text, not selectable; `wraps` lets it run over
// several lines.
QLabel* MakeLabel(QWidget& parent, const QString& name, const QString& text, const QFont& font,
                  const QRect& place, Qt::Alignment alignment, bool wraps);

// An unchecked check box in the system font.
QCheckBox* MakeCheckBox(QWidget& parent, const QString& name, const QString& caption, const QRect& place);

} // namespace krax::preferences::PanelControls
