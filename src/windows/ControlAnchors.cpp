/*
 * Works from the rectangle and container size recorded for each control, not from its last
 * placement, so repeated resizes add up no error. The two axes are solved separately by the same
 * rule.
 */
#include "windows/ControlAnchors.h"

namespace krax::windows {
namespace {

// The start and length along one axis, for the design's start, length and
// far margin.
std::pair<int, int> follow(bool nearEdge, bool farEdge, int start, int length, int farMargin, int size)
{
    // With start 10, length 50 and far margin 140, a size of 260 gives length 110; a size below
    // 150 gives 0 rather than a negative length.
    if (nearEdge && farEdge)
        return {start, std::max(0, size - start - farMargin)};
    // The same control anchored only at the far edge starts at 260 - 140 - 50 = 70.
    if (farEdge)
        return {size - farMargin - length, length};
    return {start, length};
}

} // namespace

void ControlAnchors::Add(QWidget& control, int edges, QSize containerSize)
{
    m_controls.append({&control, edges, control.geometry(), containerSize});
}

void ControlAnchors::Follow(QSize containerSize) const
{
    for (const Anchored& anchored : m_controls) {
        // The QPointer turns null when the widget is destroyed; its entry stays in the list and is
        // passed over.
        if (!anchored.control)
            continue;
        const QRect& place = anchored.place;
        const auto [x, width] =
            follow(anchored.edges & Left, anchored.edges & Right, place.x(), place.width(),
                   anchored.container.width() - place.right() - 1, containerSize.width());
        const auto [y, height] =
            follow(anchored.edges & Top, anchored.edges & Bottom, place.y(), place.height(),
                   anchored.container.height() - place.bottom() - 1, containerSize.height());
        anchored.control->setGeometry(x, y, width, height);
    }
}

} // namespace krax::windows
