#pragma once

#include <QString>

class QLabel;
class QObject;
class QWidget;

// Helpers on controls and windows: class tests, label heights, control paths
// for diagnostic lines, and the backing scale factor that chooses between a
// picture pair's halves.
namespace krax::graphics::ExtensionRectControl {

// Whether the control's class or one of its base classes has the name,
// ignoring letter case. A class matches by its qualified name
// ("krax::graphics::CanvasTVX") and by its name alone ("CanvasTVX").
bool ControlClassMatchesTVX(const QObject& control, const QString& className);

// The height the label needs to show its whole text wrapped at its present
// width, in its own font, with its margins.
qint32 GetBestHeightTVX(const QLabel& label);

// The dotted path from the window's class name through each enclosing
// control's name down to the control's own name, as "MyWindow.grpBox.chkOption".
// Plain layout widgets on the way (a main window's central widget among them)
// are no controls and have no part in it: a control standing on its window,
// within them or not, gives "MyWindow.lblTitle".
QString PathToControlTVX(const QWidget& control);

// Whether the widget only arranges other widgets (a plain QWidget or QFrame)
// and is no control itself.
bool IsLayoutWidget(const QWidget& widget);

// The backing scale factor of the window that shows the widget (a window, a
// panel or a control): 2.0 on a high-density display, 1.0 on a normal one and
// for none. A fractional density above 1 counts as 2, so the double-resolution
// picture is scaled down rather than the normal one scaled up.
float BackingScaleFactorTVX(const QWidget* window);

} // namespace krax::graphics::ExtensionRectControl
