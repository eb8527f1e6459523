/*
 * Works out where a window may stand and how large it may be. Screens reads the display setup; the
 * other functions calculate from what they are handed. SetScreens fills in the combined size and
 * origin that FixTopLeft and FixWidthHeight use as bounds, so it has to run before them, while the
 * remaining context values are used as the caller set them.
 */
#include "windows/WindowGeometry.h"

#include "foundation/util/UniversalExtension.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace krax::windows::WindowGeometry {

QList<Screen> Screens()
{
    QList<Screen> result;
    // With no application object, or one without a GUI, there are no screens to ask for and the
    // list stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return result;
    QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen goes in first, so index 0 is the primary one whenever there is one.
    if (primary)
        result.append(Screen{primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            result.append(Screen{screen->geometry(), screen->availableGeometry()});
    }
    return result;
}

qint32 ScreenIndex(const QRect& window, const QList<QRect>& screens)
{
    // Widened to 64 bits before multiplying, so that large rectangles do not overflow.
    const qint64 area = qint64(window.height()) * window.width();
    qint32 bestIndex = -1;
    double bestShare = 0.0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect& screen = screens.at(i);
        qint64 x0 = qint64(window.left()) - screen.left();
        qint64 x1 = x0 + window.width();
        qint64 y0 = qint64(window.top()) - screen.top();
        qint64 y1 = y0 + window.height();
        x0 = std::max<qint64>(x0, 0);
        x1 = std::min<qint64>(x1, screen.width());
        y0 = std::max<qint64>(y0, 0);
        y1 = std::min<qint64>(y1, screen.height());
        // The test is needed because a window off the screen on both axes has two negative spans:
        // -50 times -20 would count as an overlap of 1000.
        const qint64 overlap = (x1 < x0 || y1 < y0) ? 0 : (x1 - x0) * (y1 - y0);
        // The first screen that holds the whole window wins at once. A window of zero area also
        // ends here, so the division below never has a zero divisor.
        if (overlap == area)
            return qint32(i);
        const double share = double(overlap) / double(area);
        // Shares of 0.4 and 0.6 answer index 1; on a tie the earlier screen stays, and with no
        // overlap anywhere the answer is -1.
        if (share > bestShare) {
            bestShare = share;
            bestIndex = qint32(i);
        }
    }
    return bestIndex;
}

QPoint CenteredTopLeft(const QSize& content, qint32 frameHeight, qint32 menuBarHeight, const Screen& main)
{
    using foundation::UniversalExtension::toInt32;
    // Worked out on the screen itself and then moved to where the screen lies,
    // so that the fraction goes the same way on every screen.
    const double freeHeight = double(main.available.height()) - content.height() - frameHeight;
    // A third of the free height goes above the window. With 1000 available, content 672 and frame
    // 28, 300 is free; a menu bar of 24 then puts the top 100 + 24 + 28 = 152 below the screen's
    // top.
    qint32 top = main.geometry.top() + toInt32(freeHeight / 3.0 + menuBarHeight + frameHeight);
    // Content taller than the available area makes the free height negative; this keeps room for
    // the frame above the content.
    top = std::max(top, main.available.top() + frameHeight);
    const qint32 left = main.geometry.left() + toInt32(main.geometry.width() / 2.0 - content.width() / 2.0);
    return QPoint(left, top);
}

void SetScreens(PlacementContext& context, const QList<QRect>& screens)
{
    context.combinedWidth = 0;
    context.combinedHeight = 0;
    context.origin = QPoint();
    if (screens.isEmpty())
        return;
    QRect covered;
    for (const QRect& screen : screens) {
        // Widths and heights are both summed, however the screens are arranged: two of 1920 by
        // 1080 give 3840 by 2160.
        context.combinedWidth += screen.width();
        context.combinedHeight += screen.height();
        covered = covered.united(screen);
    }
    // The origin can be negative, as when a screen lies to the left of the one at 0, 0.
    context.origin = covered.topLeft();
}

void FixTopLeft(WindowDimensionsTVX& request, const PlacementContext& context)
{
    // TopSet and LeftSet are not consulted: both values are bounded and written back either way.
    const qint32 originX = context.origin.x();
    const qint32 originY = context.origin.y();
    qint32 top = request.Top;
    qint32 left = request.Left;
    // The lower bound first, so that on screens too low for both the upper one wins.
    if (top < originY + context.menuBarHeight + context.frameHeight)
        top = originY + context.menuBarHeight + context.frameHeight;
    // The present width counts here: the requested one is bent afterwards.
    if (left < originX - context.currentWidth)
        left = originX + 10 - context.currentWidth;
    if (originY + context.combinedHeight - context.frameHeight < top)
        top = originY + context.combinedHeight - context.frameHeight;
    // At least 10 pixels are kept in reach: with origin 0 and combined width 1920, a left of 2000
    // becomes 1910.
    if (originX + context.combinedWidth < left)
        left = originX + context.combinedWidth - 10;
    request.Top = top;
    request.Left = left;
}

std::optional<qint32> FixWidthHeight(WindowDimensionsTVX& request, const PlacementContext& context)
{
    // When the minimum exceeds the maximum, the maximum wins.
    qint32 width =
        std::min(std::max(request.Width, context.minimumSize.width()), context.maximumSize.width());
    qint32 height =
        std::min(std::max(request.Height, context.minimumSize.height()), context.maximumSize.height());
    // The screen bounds come after the minimum and so override it. With a combined height of 1080,
    // frame 28 and menu bar 24, a height of 1200 becomes 1028.
    if (context.combinedHeight < height)
        height = context.combinedHeight - context.frameHeight - context.menuBarHeight;
    if (context.combinedWidth < width)
        width = context.combinedWidth;
    request.Width = width;
    request.Height = height;
    // A narrower window can end up wholly left of the screens: at left -300 with the new width 200
    // and origin 0, the answer is -190, which leaves 10 pixels showing. No value means the present
    // left can stay.
    if (context.currentLeft < context.origin.x() - width)
        return context.origin.x() + 10 - width;
    return std::nullopt;
}

} // namespace krax::windows::WindowGeometry
