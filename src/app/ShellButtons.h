#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QKeyEvent;
class QPushButton;
class QWidget;

// The push buttons and check boxes of the shell's fixed-layout windows, and the keys such a
// window keeps from the dialog that runs it modally.
namespace krax::app::ShellButtons {

// A push button in the system font at the place given, which is neither the
// default button nor pressed by Return when it has the focus: Return presses
// only a button later made the default one.
QPushButton* MakePushButton(QWidget& parent, const char* name, const QString& caption, const QRect& place);

// An unticked check box in the system font at the place given.
QCheckBox* MakeCheckBox(QWidget& parent, const char* name, const QString& caption, const QRect& place);

// For a window without a default or a cancel button: accepts Return, Enter
// and Escape, so that the dialog running the window modally neither presses
// a button nor closes, and answers true; any other key is left alone (false).
bool KeepDialogKeys(QKeyEvent& event);

} // namespace krax::app::ShellButtons
