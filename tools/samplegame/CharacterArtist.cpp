/*
 * Paints the two player icons and the large boss head from vector shapes in fixed coordinates.
 * Each public function creates an image, prepares a painter, runs one drawing routine and ends the
 * painter before returning the image. The players share one routine that takes its colours and
 * headgear from a small look record, while the boss has its own routine and a mirrored horn
 * helper. Shapes are laid down from back to front, so the order of the calls decides what covers
 * what.
 */
#include "samplegame/CharacterArtist.h"

#include "samplegame/ArtKit.h"

#include <QPainter>
#include <QtMath>

namespace krax::tools {
namespace {

// What differs between the players. The suit colour shades both body and cap, and the trim colours
// the belt, the cap's band and the crest or antenna ball.
struct PlayerLook
{
    QColor suit;
    QColor trim;
    bool crest; // player one: a crest on the helmet; player two: an antenna with a ball
};

void drawPlayer(QPainter& p, const PlayerLook& look)
{
    const QColor skin(255, 218, 180);
    const QColor outline(30, 26, 40);
    ArtKit::groundShadow(p, QRectF(6, 27, 20, 4.5));

    // feet
    p.setPen(QPen(outline, 0.8));
    // The outline pen set just before stays in force for the feet, body and gloves; only the brush
    // changes until the head sets a wider pen.
    p.setBrush(QColor(60, 50, 60));
    p.drawEllipse(QPointF(11.5, 28), 3.4, 2.2);
    p.drawEllipse(QPointF(20.5, 28), 3.4, 2.2);

    // body
    QLinearGradient body(0, 18, 0, 28);
    body.setColorAt(0, ArtKit::tone(look.suit, 0.2));
    body.setColorAt(1, ArtKit::tone(look.suit, -0.25));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(9.5, 18.5, 13, 9), 3.5, 3.5);
    p.fillRect(QRectF(10, 23, 12, 1.6), look.trim);

    // gloves
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QPointF(7.8, 22.5), 2.5, 2.5);
    p.drawEllipse(QPointF(24.2, 22.5), 2.5, 2.5);

    // head
    QRadialGradient face(QPointF(14, 10), 11);
    // The gradient is centred at (14, 10), up and left of the head's centre at (16, 12), which
    // puts the light on that side.
    face.setColorAt(0, ArtKit::tone(skin, 0.2));
    face.setColorAt(1, ArtKit::tone(skin, -0.12));
    p.setPen(QPen(outline, 1));
    p.setBrush(face);
    p.drawEllipse(QPointF(16, 12), 9, 8.5);

    // helmet or cap over the top of the head
    QPainterPath cap;
    // The cap runs from 6.8 to 25.2, slightly wider than the head's 7 to 25, and its curve peaks
    // at about y = 3.4, just above the head's top at 3.5. That way no skin shows around it.
    cap.moveTo(6.8, 10);
    cap.cubicTo(7, 1.2, 25, 1.2, 25.2, 10);
    cap.quadTo(16, 7.2, 6.8, 10);
    cap.closeSubpath();
    QLinearGradient hg(0, 2, 0, 11);
    hg.setColorAt(0, ArtKit::tone(look.suit, 0.35));
    hg.setColorAt(1, ArtKit::tone(look.suit, -0.2));
    ArtKit::fillOutlined(p, cap, hg, outline, 1);
    p.setPen(QPen(look.trim, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: 20 to 160 degrees is the upper arc, used as a band on
    // the cap. The smile further down uses 200 to 340, the lower arc.
    p.drawArc(QRectF(8.5, 6.2, 15, 6), 20 * 16, 140 * 16);

    if (look.crest) {
        QPainterPath crest;
        crest.moveTo(13.5, 4.5);
        // The control points lie above the image at y = -0.5, but the curve itself only rises to
        // 0.75, so the crest is not cut off.
        crest.cubicTo(13, -0.5, 19, -0.5, 18.5, 4.5);
        crest.closeSubpath();
        ArtKit::fillOutlined(p, crest, look.trim, outline, 0.8);
    } else {
        p.setPen(QPen(outline, 1.1));
        p.drawLine(QPointF(20, 4), QPointF(23.5, 0.8));
        // Drawn after the antenna line to cover its end. With a radius of 2 around y = 2.2 it just
        // fits below the top of the icon.
        ArtKit::glossyBall(p, QPointF(24, 2.2), 2.0, look.trim);
    }

    // eyes and smile
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    p.drawEllipse(QPointF(12.8, 13.2), 1.4, 2.1);
    p.drawEllipse(QPointF(19.2, 13.2), 1.4, 2.1);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.4, 12.5), 0.55, 0.55);
    p.drawEllipse(QPointF(18.8, 12.5), 0.55, 0.55);
    p.setBrush(QColor(255, 140, 140, 150));
    p.drawEllipse(QPointF(10, 16), 1.6, 1.0);
    p.drawEllipse(QPointF(22, 16), 1.6, 1.0);
    p.setPen(QPen(outline, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(14, 14.5, 4, 2.6), 200 * 16, 140 * 16);
}

void drawHorn(QPainter& p, bool right)
{
    p.save();
    if (right) {
        // Together these map x to 96 - x, a mirror about the middle of the 96-wide boss image: the
        // horn tip at x = 9 lands at 87. The 96 must change with the width used in headBoss().
        p.translate(96, 0);
        p.scale(-1, 1);
    }
    QPainterPath horn;
    horn.moveTo(24, 30);
    horn.cubicTo(12, 26, 6, 16, 9, 3);
    horn.cubicTo(14, 12, 22, 18, 34, 20);
    horn.closeSubpath();
    QLinearGradient g(9, 3, 30, 28);
    g.setColorAt(0, QColor(255, 250, 230));
    g.setColorAt(1, QColor(170, 150, 110));
    ArtKit::fillOutlined(p, horn, g, QColor(60, 40, 30), 1.6);
    p.setPen(QPen(QColor(140, 120, 90), 1.1));
    p.drawLine(QPointF(14, 20), QPointF(20, 17));
    p.drawLine(QPointF(11, 13), QPointF(16, 11));
    p.restore();
}

void drawHeadBoss(QPainter& p)
{
    const QColor outline(40, 10, 20);
    ArtKit::groundShadow(p, QRectF(14, 84, 68, 10));
    // The horns come before the head because their root points (24, 30) and (34, 20) lie inside
    // its outline, where the head then hides the joins.
    drawHorn(p, false);
    drawHorn(p, true);

    // the head
    QPainterPath head;
    // The left half repeats the right half's points with x replaced by 96 - x, for example 76 and
    // 20, so an edit to one side needs its counterpart on the other.
    head.moveTo(48, 14);
    head.cubicTo(76, 14, 88, 34, 86, 54);
    head.cubicTo(84, 74, 70, 88, 48, 88);
    head.cubicTo(26, 88, 12, 74, 10, 54);
    head.cubicTo(8, 34, 20, 14, 48, 14);
    QRadialGradient skin(QPointF(38, 36), 56);
    skin.setColorAt(0, QColor(236, 80, 80));
    skin.setColorAt(0.6, QColor(170, 24, 40));
    skin.setColorAt(1, QColor(90, 8, 24));
    ArtKit::fillOutlined(p, head, skin, outline, 2.2);

    // iron crown plate with a green gem
    QPainterPath plate;
    plate.moveTo(30, 22);
    plate.lineTo(36, 14);
    plate.lineTo(42, 20);
    plate.lineTo(48, 10);
    plate.lineTo(54, 20);
    plate.lineTo(60, 14);
    plate.lineTo(66, 22);
    plate.quadTo(48, 30, 30, 22);
    plate.closeSubpath();
    QLinearGradient metal(0, 10, 0, 28);
    metal.setColorAt(0, QColor(210, 214, 224));
    metal.setColorAt(1, QColor(100, 104, 120));
    ArtKit::fillOutlined(p, plate, metal, outline, 1.4);
    ArtKit::glossyBall(p, QPointF(48, 21), 3.6, QColor(40, 220, 90));

    // brow and glowing eyes
    for (int side : {-1, 1}) {
        // Centres the eyes at 32 and 64. Multiplying the x offsets below by side mirrors them, so
        // cx - side * 10 is the inner corner of either eye, at 42 and 54.
        const qreal cx = 48 + side * 16;
        QPainterPath eyeShape;
        eyeShape.moveTo(cx - side * 10, 38);
        eyeShape.quadTo(cx, 34, cx + side * 10, 44);
        eyeShape.quadTo(cx, 50, cx - side * 10, 38);
        eyeShape.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 60, 90));
        // The translucent glow goes under the eye shape, so only its rim remains visible around
        // it.
        p.drawEllipse(QPointF(cx, 42), 13, 10);
        ArtKit::fillOutlined(p, eyeShape, QColor(255, 236, 80), outline, 1.4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 20, 10));
        p.drawEllipse(QPointF(cx + side * 1.5, 42), 2.6, 4.2);
        QPainterPath brow;
        brow.moveTo(cx - side * 13, 32);
        brow.lineTo(cx + side * 12, 38);
        brow.lineTo(cx + side * 12, 41);
        brow.lineTo(cx - side * 13, 36);
        brow.closeSubpath();
        ArtKit::fillOutlined(p, brow, QColor(70, 6, 20), outline, 1);
    }

    // nostrils
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 6, 20));
    p.drawEllipse(QPointF(44, 55), 1.8, 3);
    p.drawEllipse(QPointF(52, 55), 1.8, 3);

    // mouth with fangs
    QPainterPath mouth;
    mouth.moveTo(26, 64);
    mouth.quadTo(48, 72, 70, 64);
    mouth.quadTo(66, 82, 48, 82);
    mouth.quadTo(30, 82, 26, 64);
    mouth.closeSubpath();
    ArtKit::fillOutlined(p, mouth, QColor(40, 0, 10), outline, 1.6);
    p.setPen(QPen(QColor(120, 100, 90), 0.8));
    p.setBrush(QColor(255, 252, 240));
    for (int i = 0; i < 5; ++i) {
        const qreal x = 32 + i * 8;
        // Follows the curve of the upper lip, which sags from 64 at the corners to 68 in the
        // middle, so the teeth hang from it: x = 32 gives about 65.7 and x = 48 gives 68. The
        // first and last teeth are 9 long instead of 6, making them the fangs.
        const qreal top = 64 + 4.0 * qSin(M_PI * (x - 26) / 44.0);
        p.drawPolygon(QPolygonF({{x - 3.2, top}, {x + 3.2, top}, {x, top + (i == 0 || i == 4 ? 9 : 6)}}));
    }
    for (int i = 0; i < 4; ++i) {
        // Starting at 36 instead of 32 sets the lower teeth in the gaps between the upper ones.
        // Their tips at y = 76 stop short of the middle upper tooth, which ends at 74.
        const qreal x = 36 + i * 8;
        p.drawPolygon(QPolygonF({{x - 3, 81}, {x + 3, 81}, {x, 76}}));
    }

    // a scar on the cheek
    p.setPen(QPen(QColor(90, 8, 24), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(72, 50), QPointF(78, 64));
    // Each stitch sits 2.4 further right and 4 further down, following the scar as it leans
    // outwards.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(72 + i * 2.4, 53 + i * 4), QPointF(78 + i * 2.4, 52 + i * 4));
}

} // namespace

QImage CharacterArtist::playerIcon(int player)
{
    QImage image = ArtKit::newImage(ArtKit::kTile, ArtKit::kTile);
    QPainter p(&image);
    ArtKit::setUp(p);
    // Any number other than 2, including 0 or a negative one, gets the look of player one.
    if (player == 2)
        drawPlayer(p, {QColor(220, 50, 40), QColor(255, 210, 40), false});
    else
        drawPlayer(p, {QColor(40, 100, 220), QColor(250, 250, 255), true});
    p.end();
    return image;
}

QImage CharacterArtist::headBoss()
{
    // Three tiles each way give the 96 by 96 area that the coordinates in drawHeadBoss() and
    // drawHorn() are written for.
    QImage image = ArtKit::newImage(3 * ArtKit::kTile, 3 * ArtKit::kTile);
    QPainter p(&image);
    ArtKit::setUp(p);
    drawHeadBoss(p);
    p.end();
    return image;
}

} // namespace krax::tools
