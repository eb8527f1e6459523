/*
 * Paints two eight-frame sprite sheets, a spinning coin and a swirling portal. Each public
 * function hands its frame painter to one shared routine, which lays the frames out from left to
 * right and gives each its own 32 by 32 space starting at (0, 0). A frame painter works from the
 * frame number alone, so no state passes between frames. Its angles are chosen so that a ninth
 * frame would look like the first, which lets the animation loop.
 */
#include "samplegame/ItemArtist.h"

#include "samplegame/ArtKit.h"

#include <QPainter>
#include <QtMath>

namespace krax::tools {
namespace {

constexpr qreal T = ArtKit::kTile;

void coinFrame(QPainter& p, int frame)
{
    const qreal angle = frame * M_PI / 4.0;
    // The lower limit keeps the coin visible edge-on at frames 2 and 6, where the cosine is almost
    // 0, and keeps the divisions by squeeze below finite. Frame 1 gives about 0.71, a half-width
    // of about 8.1.
    const qreal squeeze = qMax<qreal>(0.14, qAbs(qCos(angle)));
    const qreal thickness = 2.6 * qAbs(qSin(angle));
    const qreal side = qSin(angle) >= 0 ? 1.0 : -1.0;
    const qreal r = 11.5;

    ArtKit::groundShadow(p, QRectF(16 - 9, 27, 18, 4));
    p.save();
    p.translate(16, 15);
    // the rim seen edge-on
    p.setPen(QPen(QColor(120, 76, 0), 1));
    p.setBrush(QColor(190, 130, 10));
    // Drawn before the face, so only the part that sticks out to one side stays visible.
    p.drawEllipse(QPointF(side * thickness, 0), r * squeeze + 0.5, r);
    // the face
    QRadialGradient g(QPointF(-4 * squeeze, -5), r * 1.4);
    g.setColorAt(0, QColor(255, 246, 170));
    g.setColorAt(0.5, QColor(250, 200, 40));
    g.setColorAt(1, QColor(200, 130, 0));
    p.setPen(QPen(QColor(150, 96, 0), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 0), r * squeeze, r);
    p.scale(squeeze, 1);
    // The painter is now scaled horizontally, so the pen is widened to match: at the left and
    // right edges the stroke is still 1.1 wide.
    p.setPen(QPen(QColor(190, 130, 10), 1.1 / squeeze));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r - 2.8, r - 2.8);
    // embossed star
    ArtKit::fillOutlined(p, ArtKit::starPath(QPointF(0, 0), 5, 6.2, 2.7, 0), QColor(255, 236, 120),
                         QColor(170, 110, 0), 0.9 / squeeze);
    p.restore();
    if (frame == 0 || frame == 4) {
        // a glint when the coin faces the viewer
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 230));
        // Comes after restore(), so these are plain frame coordinates, neither shifted nor
        // squeezed.
        p.drawPath(ArtKit::starPath(QPointF(22, 7), 4, 4.5, 1.0, 0));
    }
}

void teleporterFrame(QPainter& p, int frame)
{
    const QPointF c(16, 16);
    // outer metal ring
    QRadialGradient ring(c, 15);
    ring.setColorAt(0.75, QColor(80, 86, 100));
    ring.setColorAt(0.88, QColor(190, 196, 210));
    ring.setColorAt(1.0, QColor(70, 74, 88));
    p.setPen(QPen(QColor(30, 32, 40), 1));
    p.setBrush(ring);
    p.drawEllipse(c, 15, 15);
    // the portal
    const qreal pulse = 0.5 + 0.5 * qCos(frame * M_PI / 4.0);
    QRadialGradient portal(c, 11.5);
    portal.setColorAt(0, QColor(255, 255, 255));
    // The stop moves between 0.35 at frame 0 and 0.25 at frame 4, so it stays between its
    // neighbours at 0 and 0.7.
    portal.setColorAt(0.25 + 0.1 * pulse, QColor(120, 250, 255));
    portal.setColorAt(0.7, QColor(150, 60, 230));
    portal.setColorAt(1.0, QColor(40, 10, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(portal);
    p.drawEllipse(c, 11.5, 11.5);
    // three spiral arms, turning 15 degrees a frame (the pattern repeats every 120)
    p.save();
    p.translate(c);
    p.rotate(frame * 15.0);
    for (int arm = 0; arm < 3; ++arm) {
        p.save();
        p.rotate(arm * 120.0);
        QPainterPath spiral;
        spiral.moveTo(0, 0);
        spiral.cubicTo(4, -2, 8, 1, 10.5, 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(spiral);
        p.restore();
    }
    p.restore();
    // eight lights around the ring; one chases round
    for (int i = 0; i < 8; ++i) {
        // Light 0 sits at the top; y grows downwards, so the lit one moves clockwise.
        const qreal a = qDegreesToRadians(-90.0 + i * 45.0);
        const QPointF at(c.x() + 13.2 * qCos(a), c.y() + 13.2 * qSin(a));
        const bool lit = i == frame;
        p.setPen(Qt::NoPen);
        if (lit) {
            p.setBrush(QColor(120, 255, 255, 120));
            p.drawEllipse(at, 3, 3);
        }
        p.setBrush(lit ? QColor(220, 255, 255) : QColor(40, 110, 130));
        p.drawEllipse(at, 1.4, 1.4);
    }
}

QImage sheet(void (*draw)(QPainter&, int))
{
    QImage image = ArtKit::newImage(ArtKit::kTile * ItemArtist::kFrameCount, ArtKit::kTile);
    QPainter p(&image);
    ArtKit::setUp(p);
    for (int frame = 0; frame < ItemArtist::kFrameCount; ++frame) {
        p.save();
        p.translate(frame * T, 0);
        // Set after the translation, so the clip lies on this frame's tile and no stroke spills
        // into the next one.
        p.setClipRect(QRectF(0, 0, T, T));
        draw(p, frame);
        p.restore();
    }
    p.end();
    return image;
}

} // namespace

QImage ItemArtist::coinSheet()
{
    return sheet(coinFrame);
}

QImage ItemArtist::teleporterSheet()
{
    return sheet(teleporterFrame);
}

} // namespace krax::tools
