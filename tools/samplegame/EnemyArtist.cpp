/*
 * Paints ten kinds of animated 32 by 32 enemy, with one draw function per kind. frame() makes the
 * image, sets up and clips a painter, then finds the function in kKinds by letter; sheet() calls
 * frame() for the eight steps and pastes the results side by side. The draw functions keep no
 * state: each works out its pose from the frame number alone, so frames can be drawn in any order.
 * They paint from back to front in tile coordinates, with y growing downward, so moving a step
 * changes what hides what.
 */
#include "samplegame/EnemyArtist.h"

#include "samplegame/ArtKit.h"

#include <QPainter>
#include <QtMath>

namespace krax::tools {
namespace {

constexpr qreal T = ArtKit::kTile;
const QColor kOutline(28, 20, 34);

// Animation phase of a frame: 0 .. 2 pi over the eight frames.
qreal phase(int frame)
{
    // Each frame advances 45 degrees: frame 2 gives pi / 2. Frame 8 would be a full turn, the same
    // as frame 0, so motion built on whole multiples of this angle loops without a jump or a
    // doubled frame.
    return frame * 2.0 * M_PI / EnemyArtist::kFrameCount;
}

// A: red slime that squashes and stretches as it bounces.
void slime(QPainter& p, int frame)
{
    const qreal s = qSin(phase(frame));
    // Height and width change in opposite directions, so the body seems to keep its volume: frame
    // 2 (s = 1) is 20.5 high and 22 wide, frame 6 (s = -1) is 13.5 high and 28 wide. The fixed
    // base keeps it on the ground.
    const qreal h = 17 + 3.5 * s;
    const qreal w = 25 - 3 * s;
    const qreal base = 28;
    ArtKit::groundShadow(p, QRectF(16 - w / 2 - 1, base - 2, w + 2, 5));
    QPainterPath body;
    body.moveTo(16 - w / 2, base);
    // A cubic whose two control points share a height rises to three quarters of it, so the factor
    // 1.25 puts the crown about 0.94 h above the base.
    body.cubicTo(16 - w / 2 - 1, base - h * 1.25, 16 + w / 2 + 1, base - h * 1.25, 16 + w / 2, base);
    body.quadTo(16, base + 1.5, 16 - w / 2, base);
    body.closeSubpath();
    QRadialGradient g(QPointF(12, base - h * 0.75), w);
    g.setColorAt(0, QColor(255, 130, 120));
    g.setColorAt(0.5, QColor(225, 40, 40));
    g.setColorAt(1, QColor(140, 10, 20));
    ArtKit::fillOutlined(p, body, g, kOutline, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QPointF(11, base - h * 0.72), 2.4, 1.6);
    // The eyes and mouth hang from a fraction of h, not from a fixed y, so the face rises and
    // sinks with the body.
    const qreal eyeY = base - h * 0.5;
    ArtKit::eye(p, QPointF(13, eyeY), 2.8, QPointF(0.3, 0.2));
    ArtKit::eye(p, QPointF(19.5, eyeY), 2.8, QPointF(0.3, 0.2));
    p.setPen(QPen(kOutline, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so 200 to 340
    // degrees is the bottom of the ellipse: a smile.
    p.drawArc(QRectF(14, eyeY + 2.5, 4.5, 2.5), 200 * 16, 140 * 16);
}

// B: blue ghost that floats up and down, its hem rippling.
void ghost(QPainter& p, int frame)
{
    const qreal a = phase(frame);
    const qreal lift = 1.8 * qSin(a);
    // A positive lift lowers the ghost. Taking it off both ends keeps the shadow centred on x =
    // 16: at 1.8 the shadow runs from 9.8 to 22.2.
    ArtKit::groundShadow(p, QRectF(8 + lift, 27, 16 - 2 * lift, 4));
    QPainterPath body;
    const qreal top = 4 + lift;
    const qreal hem = 25 + lift;
    body.moveTo(5, hem);
    body.lineTo(5, top + 11);
    body.cubicTo(5, top - 3, 27, top - 3, 27, top + 11);
    body.lineTo(27, hem);
    // The hem runs from right to left in four scallops of 5.5, which add up to the 22 between x =
    // 27 and the starting x = 5. Count and width must keep that product, or the outline will not
    // meet its start.
    for (int i = 0; i < 4; ++i) {
        const qreal x0 = 27 - i * 5.5;
        // Each scallop is 1.4 radians ahead of the one before, so the ripple travels along the
        // hem. As dip stays within 3, the control point lies 0 to 6 below the hem and no scallop
        // bulges upward.
        const qreal dip = 3 * qSin(a + i * 1.4);
        body.quadTo(x0 - 2.75, hem + 3 + dip, x0 - 5.5, hem);
    }
    body.closeSubpath();
    QLinearGradient g(0, top, 0, hem);
    g.setColorAt(0, QColor(200, 225, 255, 240));
    g.setColorAt(1, QColor(80, 130, 240, 230));
    ArtKit::fillOutlined(p, body, g, QColor(30, 50, 120), 1.2);
    // Eyes and mouth slide sideways while the cheeks keep their x, which makes the face seem to
    // turn.
    const QPointF look(qCos(a), 0.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 30, 80));
    p.drawEllipse(QPointF(12.5 + look.x() * 1.2, top + 10), 2.2, 3.2);
    p.drawEllipse(QPointF(19.5 + look.x() * 1.2, top + 10), 2.2, 3.2);
    p.drawEllipse(QPointF(16 + look.x(), top + 16.5), 1.8, 2.2);
    p.setBrush(QColor(255, 140, 200, 130));
    p.drawEllipse(QPointF(9.5, top + 14), 1.8, 1.1);
    p.drawEllipse(QPointF(22.5, top + 14), 1.8, 1.1);
}

// C: green beetle seen from above, legs scuttling.
void beetle(QPainter& p, int frame)
{
    // The doubled angle gives two scuttles per sheet: s runs 0, 1, 0, -1 and repeats, so frames 4
    // to 7 show the same poses as 0 to 3.
    const qreal s = qSin(phase(frame) * 2);
    // With the origin at the middle of the beetle, left and right parts differ only in the sign of
    // x. The restore() at the end undoes the shift.
    p.save();
    p.translate(16, 17);
    // legs
    p.setPen(QPen(QColor(30, 50, 20), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (int i = 0; i < 3; ++i) {
        const qreal y = -5 + i * 5.5;
        for (int side : {-1, 1}) {
            // Neighbouring legs swing in opposite directions: front left, middle right and rear
            // left take -s, the other three take s. The leg roots at x = 6 and -6 end up under the
            // shell, which is painted later.
            const qreal swing = ((i + (side > 0 ? 1 : 0)) % 2 ? s : -s) * 2.5;
            p.drawPolyline(
                QPolygonF({{side * 6.0, y}, {side * 11.0, y - 1 + swing}, {side * 14.0, y + 2 + swing}}));
        }
    }
    // antennae
    p.setPen(QPen(QColor(30, 50, 20), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-2, -13), QPointF(-5 - s, -16));
    p.drawLine(QPointF(2, -13), QPointF(5 + s, -16));
    // head
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(40, 60, 30));
    p.drawEllipse(QPointF(0, -11), 4.5, 3.5);
    // shell
    QRadialGradient g(QPointF(-3, -4), 14);
    g.setColorAt(0, QColor(150, 230, 110));
    g.setColorAt(0.6, QColor(50, 160, 50));
    g.setColorAt(1, QColor(20, 80, 20));
    p.setBrush(g);
    p.drawEllipse(QPointF(0, 1), 8.5, 11);
    p.setPen(QPen(QColor(20, 70, 20), 1));
    p.drawLine(QPointF(0, -9.5), QPointF(0, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 230, 60));
    for (const QPointF& spot : {QPointF(-4, -3), QPointF(4, -3), QPointF(-4.5, 4), QPointF(4.5, 4)})
        p.drawEllipse(spot, 1.7, 1.7);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(-4, -6.5), 1, 1);
    p.drawEllipse(QPointF(4, -6.5), 1, 1);
    p.restore();
}

// D: purple bat flapping its wings.
void bat(QPainter& p, int frame)
{
    const qreal c = qCos(phase(frame));
    // The wings start raised and are lowest halfway through: frame 0 (c = 1) puts the tips at y =
    // 5, frame 4 (c = -1) at y = 25. The trailing edge moves by only 1 either way, so the wing
    // appears to pivot near the body.
    const qreal tipY = 15 - 10 * c;
    ArtKit::groundShadow(p, QRectF(9, 27, 14, 4));
    for (int side : {-1, 1}) {
        QPainterPath wing;
        // Multiplying each x offset by side mirrors one outline about x = 16. The body ellipse,
        // painted afterwards, covers both wing roots.
        wing.moveTo(16 + side * 3, 13);
        wing.quadTo(16 + side * 9, tipY - 3, 16 + side * 15, tipY);
        wing.quadTo(16 + side * 12, tipY + 4, 16 + side * 11.5, 19 - 1 * c);
        wing.quadTo(16 + side * 8.5, 17, 16 + side * 7.5, 21 - 1 * c);
        wing.quadTo(16 + side * 5, 18, 16 + side * 3, 19);
        wing.closeSubpath();
        // The gradient starts at the tip, so its light end follows the flap. In frame 4 the tip is
        // below y = 21 and the gradient simply runs upward.
        QLinearGradient g(16, tipY, 16, 21);
        g.setColorAt(0, QColor(170, 90, 220));
        g.setColorAt(1, QColor(90, 30, 140));
        ArtKit::fillOutlined(p, wing, g, kOutline, 1);
    }
    // body and ears
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(120, 60, 170));
    p.drawPolygon(QPolygonF({{11.5, 11}, {12, 5}, {14.5, 9}}));
    p.drawPolygon(QPolygonF({{20.5, 11}, {20, 5}, {17.5, 9}}));
    QRadialGradient body(QPointF(14, 12), 9);
    body.setColorAt(0, QColor(180, 120, 230));
    body.setColorAt(1, QColor(90, 40, 140));
    p.setBrush(body);
    p.drawEllipse(QPointF(16, 15.5), 5.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 230, 60));
    p.drawEllipse(QPointF(13.8, 13.5), 1.5, 1.2);
    p.drawEllipse(QPointF(18.2, 13.5), 1.5, 1.2);
    p.setBrush(QColor(200, 20, 20));
    p.drawEllipse(QPointF(13.8, 13.5), 0.6, 0.8);
    p.drawEllipse(QPointF(18.2, 13.5), 0.6, 0.8);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{14.2, 17}, {15.4, 17}, {14.8, 19}}));
    p.drawPolygon(QPolygonF({{16.6, 17}, {17.8, 17}, {17.2, 19}}));
}

// E: orange spike ball, spikes turning, angry face.
void spikeBall(QPainter& p, int frame)
{
    const QPointF c(16, 16);
    ArtKit::groundShadow(p, QRectF(7, 27, 18, 4.5));
    // Ten spikes stand 36 degrees apart, and the star turns 4.5 degrees per frame. Eight frames
    // make exactly one spike spacing, so the loop closes although the ball never makes a full
    // turn. A different spike count needs a different angle here.
    const QPainterPath spikes = ArtKit::starPath(c, 10, 15, 8.5, frame * 36.0 / EnemyArtist::kFrameCount);
    QRadialGradient sg(c, 15);
    sg.setColorAt(0.5, QColor(255, 220, 150));
    sg.setColorAt(1, QColor(200, 110, 20));
    ArtKit::fillOutlined(p, spikes, sg, QColor(110, 50, 0), 1);
    // The radius of 9.5 exceeds the star's inner 8.5, so the ball hides the valleys between the
    // spikes. The face uses fixed points and stays upright while the spikes turn.
    ArtKit::glossyBall(p, c, 9.5, QColor(250, 130, 20));
    // angry brows and eyes
    p.setPen(QPen(kOutline, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 11.5), QPointF(14.5, 13.5));
    p.drawLine(QPointF(21.5, 11.5), QPointF(17.5, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(12.8, 15.5), 1.3, 1.6);
    p.drawEllipse(QPointF(19.2, 15.5), 1.3, 1.6);
    // jagged grin
    QPainterPath mouth;
    mouth.moveTo(11.5, 19);
    mouth.lineTo(20.5, 19);
    mouth.lineTo(19, 22);
    mouth.lineTo(13, 22);
    mouth.closeSubpath();
    ArtKit::fillOutlined(p, mouth, QColor(90, 20, 0), kOutline, 0.8);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawPolygon(QPolygonF({{12.5 + i * 3, 19}, {15.0 + i * 3, 19}, {13.75 + i * 3, 20.8}}));
}

// F: yellow robot on treads, antenna blinking, scanner sweeping.
void robot(QPainter& p, int frame)
{
    const qreal a = phase(frame);
    ArtKit::groundShadow(p, QRectF(5, 27, 22, 4.5));
    // treads
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(60, 60, 66));
    p.drawRoundedRect(QRectF(5.5, 23.5, 21, 6), 3, 3);
    p.setPen(QPen(QColor(140, 140, 150), 1.2));
    for (int i = 0; i < 5; ++i) {
        // The links are 4 apart and move 1 per frame, so a sheet moves them by two whole spacings
        // and loops cleanly. fmod brings a link that runs off the right back to the left: i = 4 in
        // frame 7 gives 23, which wraps to 3, so x = 10.5.
        const qreal x = 7.5 + std::fmod(i * 4.0 + frame * 1.0, 20.0);
        p.drawLine(QPointF(x, 24.5), QPointF(x, 28.5));
    }
    // body
    ArtKit::raisedBlock(p, QRectF(8, 13, 16, 11), QColor(240, 200, 30), 2);
    p.setPen(QPen(kOutline, 0.8));
    // An active brush would make drawRect paint over the shading of the block; the head below
    // needs the same.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8, 13, 16, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(frame % 2 ? QColor(60, 220, 80) : QColor(240, 60, 40));
    p.drawEllipse(QPointF(12, 18.5), 1.4, 1.4);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(QRectF(16, 17, 6, 1.2));
    p.drawRect(QRectF(16, 19.5, 6, 1.2));
    // head with visor
    ArtKit::raisedBlock(p, QRectF(9.5, 4, 13, 9), QColor(250, 214, 50), 1.6);
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(9.5, 4, 13, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 40));
    p.drawRoundedRect(QRectF(11, 6.5, 10, 4), 1.5, 1.5);
    // The spot's centre swings between 12.5 and 19.5, inside the visor that spans 11 to 21.
    const qreal scanX = 16 + 3.5 * qSin(a);
    p.setBrush(QColor(255, 60, 40));
    p.drawEllipse(QPointF(scanX, 8.5), 1.6, 1.4);
    // antenna
    p.setPen(QPen(kOutline, 1));
    p.drawLine(QPointF(16, 4), QPointF(16, 1.8));
    p.setPen(Qt::NoPen);
    // The antenna lamp is lit for frames 0 to 3, with a translucent halo under it, and dark for 4
    // to 7. The chest lamp changes colour on every frame instead.
    if (frame < 4) {
        p.setBrush(QColor(255, 80, 60, 120));
        p.drawEllipse(QPointF(16, 1.8), 2.2, 2.2);
    }
    p.setBrush(frame < 4 ? QColor(255, 90, 70) : QColor(120, 40, 40));
    p.drawEllipse(QPointF(16, 1.8), 1.3, 1.3);
    // arms
    p.setPen(QPen(QColor(90, 90, 100), 1.8, Qt::SolidLine, Qt::RoundCap));
    // The opposite signs below raise one hand while the other drops.
    const qreal wave = 2 * qSin(a);
    p.drawLine(QPointF(8, 16), QPointF(4, 19 + wave));
    p.drawLine(QPointF(24, 16), QPointF(28, 19 - wave));
}

// G: pink octopus with waving tentacles.
void octopus(QPainter& p, int frame)
{
    const qreal a = phase(frame);
    ArtKit::groundShadow(p, QRectF(6, 27, 20, 4.5));
    const QColor pink(240, 110, 170);
    // The tentacles are open curves, and drawPath would fill the area between a curve and its
    // chord if a brush were set.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        const qreal x = 8 + i * 4;
        const qreal sway = 2.6 * qSin(a + i * 1.3);
        QPainterPath tentacle;
        tentacle.moveTo(x, 17);
        // The two control points sway in opposite directions, which bends the tentacle into an S.
        // The (i - 2) term spreads the tips, from 2.4 to the left for the first to 2.4 to the
        // right for the last.
        tentacle.cubicTo(x + sway, 21, x - sway, 25, x + sway * 0.8 + (i - 2) * 1.2, 29);
        // Two strokes make an outlined tube: the 2.6 wide pink one leaves 0.8 of the 4.2 wide dark
        // one showing on each side.
        p.setPen(QPen(kOutline, 4.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(tentacle);
        p.setPen(QPen(ArtKit::tone(pink, -0.1), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(tentacle);
    }
    // The head comes after the tentacles because it has to cover their upper ends at y = 17.
    QPainterPath head;
    head.moveTo(5, 19);
    head.cubicTo(3, 1, 29, 1, 27, 19);
    head.quadTo(16, 22, 5, 19);
    head.closeSubpath();
    QRadialGradient g(QPointF(12, 8), 18);
    g.setColorAt(0, QColor(255, 200, 230));
    g.setColorAt(0.6, pink);
    g.setColorAt(1, QColor(170, 50, 110));
    ArtKit::fillOutlined(p, head, g, kOutline, 1.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    for (const QPointF& spot : {QPointF(10, 8), QPointF(21, 7), QPointF(23, 12)})
        p.drawEllipse(spot, 1.3, 1.3);
    ArtKit::eye(p, QPointF(12.5, 13.5), 2.6, QPointF(qSin(a) * 0.6, 0.4));
    ArtKit::eye(p, QPointF(19.5, 13.5), 2.6, QPointF(qSin(a) * 0.6, 0.4));
}

// H: floating eyeball with a cyan iris, looking round, with fins.
void eyeball(QPainter& p, int frame)
{
    const qreal a = phase(frame);
    const qreal bob = 1.5 * qSin(a);
    // Fins, veins, iris and lid are all placed relative to c, so they bob together; only the
    // shadow stays put.
    const QPointF c(16, 14 + bob);
    ArtKit::groundShadow(p, QRectF(9, 27, 14, 4));
    // fins
    for (int side : {-1, 1}) {
        QPainterPath fin;
        fin.moveTo(c + QPointF(side * 9, -2));
        fin.quadTo(c + QPointF(side * 15, -8 + 3 * qCos(a)), c + QPointF(side * 15.5, 2 + 2 * qCos(a)));
        fin.quadTo(c + QPointF(side * 12, 2), c + QPointF(side * 9, 4));
        fin.closeSubpath();
        ArtKit::fillOutlined(p, fin, QColor(40, 190, 210), kOutline, 0.9);
    }
    QRadialGradient white(c + QPointF(-3, -4), 14);
    white.setColorAt(0, QColor(255, 255, 255));
    white.setColorAt(0.7, QColor(236, 236, 240));
    white.setColorAt(1, QColor(190, 190, 210));
    p.setPen(QPen(kOutline, 1.1));
    p.setBrush(white);
    p.drawEllipse(c, 10.5, 10.5);
    // veins
    p.setPen(QPen(QColor(220, 60, 60, 180), 0.6));
    p.drawPolyline(QPolygonF({c + QPointF(-9.5, 3), c + QPointF(-6.5, 2), c + QPointF(-5, 4)}));
    p.drawPolyline(QPolygonF({c + QPointF(9.5, -3), c + QPointF(6.5, -2), c + QPointF(6, -5)}));
    p.drawPolyline(QPolygonF({c + QPointF(3, 9.5), c + QPointF(2.5, 6.5)}));
    // The gaze makes one circle per sheet. Its radius of 3.5 plus the iris radius of 5 stays
    // within the eyeball's 10.5, so the iris never crosses the rim.
    const QPointF look(3.5 * qCos(a), 3.5 * qSin(a));
    QRadialGradient iris(c + look, 5);
    iris.setColorAt(0, QColor(140, 255, 255));
    iris.setColorAt(1, QColor(0, 140, 170));
    p.setPen(QPen(QColor(0, 80, 100), 0.8));
    p.setBrush(iris);
    p.drawEllipse(c + look, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 20));
    p.drawEllipse(c + look, 2.3, 2.3);
    p.setBrush(Qt::white);
    p.drawEllipse(c + look + QPointF(-1.6, -1.6), 0.9, 0.9);
    if (frame == 5) {
        // a blink: the lid comes down over the upper half
        QPainterPath lid;
        lid.moveTo(c + QPointF(-10.5, 0));
        // The negative span goes clockwise from the left point over the top to the right point.
        // The curve back sags to 2 below the centre, enough to cover the pupil, which looks up and
        // to the left in this frame.
        lid.arcTo(QRectF(c.x() - 10.5, c.y() - 10.5, 21, 21), 180, -180);
        lid.quadTo(c + QPointF(0, 4), c + QPointF(-10.5, 0));
        ArtKit::fillOutlined(p, lid, QColor(40, 190, 210), kOutline, 1);
    }
}

// I: brown mushroom walker, stepping.
void mushroom(QPainter& p, int frame)
{
    const qreal a = phase(frame);
    const qreal step = qSin(a);
    // The absolute value makes the body rise twice per sheet, once for each foot: it peaks in
    // frames 2 and 6, when a foot is highest.
    const qreal bob = 0.8 * qAbs(qSin(a));
    ArtKit::groundShadow(p, QRectF(6, 27, 20, 4.5));
    // feet
    p.setPen(QPen(kOutline, 0.9));
    p.setBrush(QColor(80, 50, 30));
    // Clamping at zero keeps the resting foot on y = 28. The left foot is up in frames 1 to 3 and
    // the right one in 5 to 7, by at most 2.5.
    p.drawEllipse(QPointF(11.5, 28 - qMax<qreal>(0, step) * 2.5), 3.2, 2);
    p.drawEllipse(QPointF(20.5, 28 - qMax<qreal>(0, -step) * 2.5), 3.2, 2);
    // stem with face
    p.setBrush(QColor(248, 232, 200));
    p.drawRoundedRect(QRectF(10, 14 - bob, 12, 13), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(13.8, 19.5 - bob), 1, 1.6);
    p.drawEllipse(QPointF(18.2, 19.5 - bob), 1, 1.6);
    p.setPen(QPen(kOutline, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 16.5 - bob), QPointF(15, 17.5 - bob));
    p.drawLine(QPointF(20, 16.5 - bob), QPointF(17, 17.5 - bob));
    // cap
    QPainterPath cap;
    cap.moveTo(2.5, 15 - bob);
    cap.cubicTo(2, -1 - bob, 30, -1 - bob, 29.5, 15 - bob);
    cap.quadTo(16, 12 - bob, 2.5, 15 - bob);
    cap.closeSubpath();
    QRadialGradient g(QPointF(11, 5 - bob), 18);
    g.setColorAt(0, QColor(200, 130, 80));
    g.setColorAt(0.6, QColor(150, 82, 40));
    g.setColorAt(1, QColor(90, 46, 20));
    ArtKit::fillOutlined(p, cap, g, kOutline, 1.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 246, 225));
    p.drawEllipse(QPointF(9, 8 - bob), 2.4, 1.8);
    p.drawEllipse(QPointF(17, 4.8 - bob), 2.2, 1.6);
    p.drawEllipse(QPointF(23.5, 9 - bob), 2.1, 1.7);
}

// J: bone skull wreathed in lime-green flames, jaw chattering.
void skull(QPainter& p, int frame)
{
    const qreal a = phase(frame);
    // flames behind
    for (int i = 0; i < 5; ++i) {
        const qreal x = 6 + i * 5;
        // Flame height runs from 6 to 14, with 1.9 radians between neighbours so that they flicker
        // out of step. A flame taller than 12 reaches above the tile and is cut off there.
        const qreal h = 10 + 4 * qSin(a * 2 + i * 1.9);
        QPainterPath flame;
        flame.moveTo(x - 4, 16);
        flame.quadTo(x - 3, 12 - h * 0.5, x + 1.5 * qSin(a + i), 12 - h);
        flame.quadTo(x + 3, 12 - h * 0.5, x + 4, 16);
        flame.closeSubpath();
        QLinearGradient g(0, 12 - h, 0, 16);
        g.setColorAt(0, QColor(220, 255, 120, 220));
        g.setColorAt(1, QColor(60, 200, 40, 230));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(flame);
    }
    ArtKit::groundShadow(p, QRectF(8, 27, 16, 4));
    // The doubled angle makes this 0 on even frames and 1.6 on odd ones, so the jaw snaps open and
    // shut on alternate frames. The eyes glow brighter on the open ones.
    const qreal jaw = 1.6 * qAbs(qSin(a * 2));
    // jaw
    QPainterPath jawPath;
    jawPath.moveTo(10.5, 21 + jaw);
    jawPath.lineTo(21.5, 21 + jaw);
    jawPath.lineTo(20.5, 26 + jaw);
    jawPath.quadTo(16, 28 + jaw, 11.5, 26 + jaw);
    jawPath.closeSubpath();
    ArtKit::fillOutlined(p, jawPath, QColor(226, 220, 200), kOutline, 1);
    p.setPen(QPen(kOutline, 0.7));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(12.5 + i * 2.3, 21 + jaw), QPointF(12.5 + i * 2.3, 23.5 + jaw));
    // cranium
    QPainterPath head;
    // The cranium reaches down to y = 22 and is painted over the jaw, whose top is at 21 when
    // shut, so the closed mouth shows no gap.
    head.moveTo(8.5, 19);
    head.cubicTo(4, 3, 28, 3, 23.5, 19);
    head.lineTo(21.5, 22);
    head.lineTo(10.5, 22);
    head.closeSubpath();
    QRadialGradient bone(QPointF(12, 9), 15);
    bone.setColorAt(0, QColor(255, 252, 240));
    bone.setColorAt(1, QColor(180, 170, 150));
    ArtKit::fillOutlined(p, head, bone, kOutline, 1.1);
    p.setPen(QPen(kOutline, 0.7));
    // These x positions match those of the lower teeth, so the two rows line up when the jaw
    // shuts.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(12.5 + i * 2.3, 20), QPointF(12.5 + i * 2.3, 22));
    // sockets with glowing red pinpoints
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 20, 30));
    p.drawEllipse(QPointF(12.5, 14), 2.9, 3.2);
    p.drawEllipse(QPointF(19.5, 14), 2.9, 3.2);
    p.drawPolygon(QPolygonF({{16, 16.5}, {17.3, 19}, {14.7, 19}}));
    const int glow = frame % 2 ? 255 : 190;
    p.setBrush(QColor(255, 40, 30, glow));
    p.drawEllipse(QPointF(12.5, 14.5), 1.1, 1.1);
    p.drawEllipse(QPointF(19.5, 14.5), 1.1, 1.1);
    p.setPen(QPen(QColor(150, 140, 120), 0.7));
    p.drawPolyline(QPolygonF({{17, 6}, {18.5, 8.5}, {17.5, 10}}));
}

using Draw = void (*)(QPainter&, int);
// The order must follow the letters, as kindIndex() turns 'A' into 0 and 'J' into 9. If kKindCount
// grows without a new entry, the extra slot is a null pointer that frame() would call.
const Draw kKinds[EnemyArtist::kKindCount] = {slime, ghost,   beetle,  bat,      spikeBall,
                                              robot, octopus, eyeball, mushroom, skull};

int kindIndex(QChar kind)
{
    // Lower case works too: 'c' gives 2. Other characters are clamped to the ends, not rejected:
    // '3' gives -14 and draws the slime, 'Z' gives 25 and draws the skull.
    const int index = kind.toUpper().unicode() - 'A';
    return qBound(0, index, EnemyArtist::kKindCount - 1);
}

} // namespace

QImage EnemyArtist::frame(QChar kind, int frame)
{
    QImage image = ArtKit::newImage(ArtKit::kTile, ArtKit::kTile);
    QPainter p(&image);
    ArtKit::setUp(p);
    p.setClipRect(QRectF(0, 0, T, T));
    // An out-of-range frame number shows the nearest valid frame: -1 draws frame 0 and 8 draws
    // frame 7.
    kKinds[kindIndex(kind)](p, qBound(0, frame, kFrameCount - 1));
    // Painting ends before the image is handed back, so no active painter is attached to it when
    // it leaves.
    p.end();
    return image;
}

QImage EnemyArtist::sheet(QChar kind)
{
    QImage sheet = ArtKit::newImage(ArtKit::kTile * kFrameCount, ArtKit::kTile);
    QPainter p(&sheet);
    // Each frame is painted on its own image first, so a shape that overshoots its tile cannot
    // spill into the neighbouring cell. Frame 3 lands at x = 96.
    for (int i = 0; i < kFrameCount; ++i)
        p.drawImage(i * ArtKit::kTile, 0, frame(kind, i));
    p.end();
    return sheet;
}

} // namespace krax::tools
