/*
 * Implements the stateless drawing helpers that the artists build their pictures from. Colours are
 * shaded by mixing towards white or black, and the shape helpers use those shades to suggest light
 * from the top left. Helpers that draw shapes save the painter's state and restore it, so a
 * caller's pen and brush survive them; setUp() is the exception and changes the painter for good.
 * The path builders only return geometry, which the caller then fills or strokes.
 */
#include "samplegame/ArtKit.h"

#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace krax::tools {

QImage ArtKit::newImage(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void ArtKit::setUp(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QImage ArtKit::opaque(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QColor ArtKit::mix(const QColor& from, const QColor& to, qreal amount)
{
    // Amounts outside 0 to 1 are clamped, so the result never overshoots either colour. Going from
    // 0.2 to 0.6 with 0.25 gives 0.3.
    const qreal t = qBound<qreal>(0.0, amount, 1.0);
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

QColor ArtKit::tone(const QColor& colour, qreal amount)
{
    // The target takes over the colour's own alpha, so mixing changes the brightness and leaves
    // the transparency alone. A channel of 100 becomes about 139 at 0.25 and 75 at -0.25.
    QColor target = amount >= 0 ? QColor(255, 255, 255, colour.alpha()) : QColor(0, 0, 0, colour.alpha());
    return mix(colour, target, qAbs(amount));
}

QColor ArtKit::withAlpha(const QColor& colour, int alpha)
{
    QColor result = colour;
    result.setAlpha(alpha);
    return result;
}

// The edge should stay below half the shorter side, or the inner corners cross over. A 32 x 32
// block with edge 5 has its flat face from 5 to 27.
void ArtKit::raisedBlock(QPainter& painter, const QRectF& rect, const QColor& base, qreal edge)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const qreal x0 = rect.left();
    const qreal y0 = rect.top();
    const qreal x1 = rect.right();
    const qreal y1 = rect.bottom();
    const qreal e = edge;

    // The face fills the whole rectangle first, and the four bevels are then painted over its rim.
    QLinearGradient face(rect.topLeft(), rect.bottomRight());
    face.setColorAt(0, tone(base, 0.08));
    face.setColorAt(1, tone(base, -0.08));
    painter.setBrush(face);
    painter.drawRect(rect);

    // The bevels follow in the order top, left, bottom, right. Neighbours share their slanted
    // edges, which gives mitred corners; the top is lightest and the bottom darkest.
    painter.setBrush(tone(base, 0.45));
    painter.drawPolygon(QPolygonF({{x0, y0}, {x1, y0}, {x1 - e, y0 + e}, {x0 + e, y0 + e}}));
    painter.setBrush(tone(base, 0.25));
    painter.drawPolygon(QPolygonF({{x0, y0}, {x0 + e, y0 + e}, {x0 + e, y1 - e}, {x0, y1}}));
    painter.setBrush(tone(base, -0.45));
    painter.drawPolygon(QPolygonF({{x0, y1}, {x0 + e, y1 - e}, {x1 - e, y1 - e}, {x1, y1}}));
    painter.setBrush(tone(base, -0.30));
    painter.drawPolygon(QPolygonF({{x1, y0}, {x1, y1}, {x1 - e, y1 - e}, {x1 - e, y0 + e}}));
    painter.restore();
}

void ArtKit::glossyBall(QPainter& painter, const QPointF& centre, qreal radius, const QColor& base)
{
    painter.save();
    // The gradient starts up and to the left of the centre. The far rim lies about 1.53 radii from
    // that point, beyond the gradient's 1.35, so it keeps the darkest tone.
    QRadialGradient gradient(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.35);
    gradient.setColorAt(0.0, tone(base, 0.55));
    gradient.setColorAt(0.45, base);
    gradient.setColorAt(1.0, tone(base, -0.55));
    painter.setBrush(gradient);
    // The rim is never thinner than 1 and grows only above a radius of 10. It is centred on the
    // circle, so half of it lies outside the radius.
    painter.setPen(QPen(tone(base, -0.65), qMax<qreal>(1.0, radius / 10.0)));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    painter.drawEllipse(centre + QPointF(-radius * 0.38, -radius * 0.42), radius * 0.22, radius * 0.15);
    painter.restore();
}

void ArtKit::eye(QPainter& painter, const QPointF& centre, qreal radius, const QPointF& look,
                 const QColor& pupil)
{
    painter.save();
    painter.setPen(QPen(QColor(30, 30, 40), qMax<qreal>(0.8, radius / 5.0)));
    painter.setBrush(QColor(250, 250, 245));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pupil);
    // The pupil moves by up to 0.4 of the radius per axis. With a look of (1, 0) its far edge is
    // at 0.9, still inside the white. The look is not clamped here.
    const QPointF offset(look.x() * radius * 0.4, look.y() * radius * 0.4);
    painter.drawEllipse(centre + offset, radius * 0.5, radius * 0.5);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(centre + offset + QPointF(-radius * 0.18, -radius * 0.2), radius * 0.16,
                        radius * 0.16);
    painter.restore();
}

void ArtKit::groundShadow(QPainter& painter, const QRectF& ellipse)
{
    painter.save();
    // The fade is circular and based on the width. In a 20 x 8 ellipse the alpha reaches 0 at the
    // left and right ends but is still about 66 at the top and bottom.
    QRadialGradient gradient(ellipse.center(), ellipse.width() / 2);
    gradient.setColorAt(0.0, QColor(0, 0, 0, 110));
    gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(ellipse);
    painter.restore();
}

void ArtKit::fillOutlined(QPainter& painter, const QPainterPath& path, const QBrush& fill,
                          const QColor& outline, qreal width)
{
    painter.save();
    painter.setBrush(fill);
    // Round joins keep sharp corners, such as the tips of a star, from growing long spikes.
    painter.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

QPainterPath ArtKit::starPath(const QPointF& centre, int points, qreal outer, qreal inner,
                              qreal rotationDegrees)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // The -90 puts the first tip straight up, as y grows downwards. Outer and inner corners
        // alternate, so five points give steps of 36 degrees.
        const qreal angle = qDegreesToRadians(rotationDegrees - 90.0 + 180.0 * i / points);
        const qreal radius = (i % 2 == 0) ? outer : inner;
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPainterPath ArtKit::polygonPath(const QPointF& centre, int sides, qreal radius, qreal rotationDegrees)
{
    QPainterPath path;
    for (int i = 0; i < sides; ++i) {
        // With four sides and no rotation the corners point up, right, down and left; a rotation
        // of 45 degrees gives an upright square.
        const qreal angle = qDegreesToRadians(rotationDegrees - 90.0 + 360.0 * i / sides);
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// The callback runs nine times and must draw the same thing each time, or the edges will not
// match. With a period of 32, a shape reaching x = 35 reappears at the left edge, up to x = 3.
void ArtKit::wrapped(QPainter& painter, const QSizeF& period, const std::function<void()>& draw)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // Undoes the shift, and any state the callback changed, before the next copy.
            painter.save();
            painter.translate(dx * period.width(), dy * period.height());
            draw();
            painter.restore();
        }
    }
}

} // namespace krax::tools
