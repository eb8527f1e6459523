#pragma once

class QWidget;

// Where the shell's small windows appear.
namespace krax::app::ShellWindowPlacement {

// Moves the window so that it sits centred in the free area of the screen
// that shows the program's frontmost window, or of the primary screen when no
// window is shown. Works on a hidden window, by its present size.
void CenterOnFrontmostScreen(QWidget& window);

} // namespace krax::app::ShellWindowPlacement
