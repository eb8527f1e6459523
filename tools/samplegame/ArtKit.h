#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

namespace krax::tools {

// Drawing helpers shared by the sample game's artists.
class ArtKit
{
public:
    static constexpr int kTile = 32;

    // A 32-bit image with premultiplied alpha, filled with `fill` (transparent by default).
    static QImage newImage(int width, int height, const QColor& fill = QColor(0, 0, 0, 0));
    // Turns antialiasing and smooth scaling on.
    static void setUp(QPainter& painter);
    // An opaque copy (no alpha channel), for artwork that must cover its whole area.
    static QImage opaque(const QImage& image);

    static QColor mix(const QColor& from, const QColor& to, qreal amount);
    // amount > 0 lightens towards white, amount < 0 darkens towards black (-1 .. 1).
    static QColor tone(const QColor& colour, qreal amount);
    static QColor withAlpha(const QColor& colour, int alpha);

    // A raised, bevelled block lit from the top left.
    static void raisedBlock(QPainter& painter, const QRectF& rect, const QColor& base, qreal edge);
    // A sphere lit from the top left.
    static void glossyBall(QPainter& painter, const QPointF& centre, qreal radius, const QColor& base);
    // A white eye with a pupil looking towards `look` (-1 .. 1 in each direction).
    static void eye(QPainter& painter, const QPointF& centre, qreal radius, const QPointF& look,
                    const QColor& pupil = QColor(20, 20, 30));
    // A soft dark ellipse under a sprite.
    static void groundShadow(QPainter& painter, const QRectF& ellipse);
    // Fills a path and strokes its outline.
    static void fillOutlined(QPainter& painter, const QPainterPath& path, const QBrush& fill,
                             const QColor& outline, qreal width);

    static QPainterPath starPath(const QPointF& centre, int points, qreal outer, qreal inner,
                                 qreal rotationDegrees);
    static QPainterPath polygonPath(const QPointF& centre, int sides, qreal radius, qreal rotationDegrees);

    // Draws `draw` nine times, shifted by -1, 0 and +1 periods in each direction,
    // so that a pattern drawn across an edge wraps around and the tile repeats seamlessly.
    static void wrapped(QPainter& painter, const QSizeF& period, const std::function<void()>& draw);
};

} // namespace krax::tools
