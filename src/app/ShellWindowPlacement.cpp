/*
 * Picks a screen, then offsets the window by half the space left over on each axis.
 */
#include "app/ShellWindowPlacement.h"

#include "platform/WindowRegistry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace krax::app::ShellWindowPlacement {

void CenterOnFrontmostScreen(QWidget& window)
{
    QScreen* screen = nullptr;
    if (QWidget* front = platform::WindowRegistry::instance().frontmost(); front && front != &window)
        screen = front->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.size();
    // An area starting at 1920, 1920 wide, puts a 400 wide window at 1920 + 760 = 2680. A window
    // larger than the area starts before its edge.
    window.move(area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2);
}

} // namespace krax::app::ShellWindowPlacement
