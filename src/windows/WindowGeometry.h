#pragma once

#include "windows/WindowDimensionsTVX.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

// The arithmetic of window placement, apart from any live window so that it
// can be checked against fixed screens: which screen holds a window, where a
// centred window goes, and how a saved rectangle is bent to stay reachable.
//
// Screens are not assumed to start at (0, 0): on Linux the main screen may
// lie anywhere in the desktop, so every bound is taken from the screens' own
// coordinates.
namespace krax::windows::WindowGeometry {

// One screen: its whole area and the part that the desktop's own panels leave free.
struct Screen
{
    QRect geometry;
    QRect available;
};

// The screens of the desktop, the main screen first; empty without a GUI.
QList<Screen> Screens();

// The index of the screen that holds the whole window (the first such), else
// of the screen that holds the largest share of it; -1 when none holds any.
// A window without area counts as held by the first screen. On a tie the
// screen of the lower index wins.
qint32 ScreenIndex(const QRect& window, const QList<QRect>& screens);

// Where a window of this content size goes when it is centred on the main
// screen: across, in the middle of the screen's whole width; down, one third
// of the free height above the frame and two thirds below, never higher
// than the free area's top plus the frame.
QPoint CenteredTopLeft(const QSize& content, qint32 frameHeight, qint32 menuBarHeight, const Screen& main);

// What the bending of a saved rectangle works with.
struct PlacementContext
{
    // The sums of the widths and of the heights of all screens, whatever
    // their arrangement, and the top-left corner of the area they cover.
    qint32 combinedWidth = 0;
    qint32 combinedHeight = 0;
    QPoint origin;
    qint32 menuBarHeight = 0;
    qint32 frameHeight = 0;
    // The window as it is now, and its size limits.
    qint32 currentLeft = 0;
    qint32 currentWidth = 0;
    QSize minimumSize;
    QSize maximumSize;
};

// The context for these screens (none: nothing covered, all sums 0).
void SetScreens(PlacementContext& context, const QList<QRect>& screens);

// Bends the requested top and left so that the title bar stays below the menu
// bar and at least 10 pixels of the window stay on the screens. Both values
// are rewritten, requested or not.
void FixTopLeft(WindowDimensionsTVX& request, const PlacementContext& context);

// Bends the requested width and height into the window's limits and the
// screens' combined size. Both values are rewritten, requested or not. When
// the window lies so far left that the new width would leave nothing of it
// on the screens, answers the left to move it to at once.
std::optional<qint32> FixWidthHeight(WindowDimensionsTVX& request, const PlacementContext& context);

} // namespace krax::windows::WindowGeometry
