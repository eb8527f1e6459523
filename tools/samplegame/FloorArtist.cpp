/*
 * Paints ten floor tiles that can be laid edge to edge. pattern() starts a black tile, lets one
 * function per index cover it completely, and returns the result through ArtKit::opaque. Shapes
 * meet across the tile edge either because their measurements divide the tile evenly or because
 * they are drawn inside ArtKit::wrapped. Functions that scatter details create their own ArtRandom
 * from a constant, so no tile depends on which others were drawn before it.
 */
#include "samplegame/FloorArtist.h"

#include "samplegame/ArtKit.h"
#include "samplegame/ArtRandom.h"

#include <QPainter>
#include <QtMath>

namespace krax::tools {
namespace {

// Being a qreal, this keeps divisions such as T / 2 in floating point.
constexpr qreal T = ArtKit::kTile;

// Dark and light dots alternate, starting with dark, so a count of 16 gives eight of each. size is
// a radius. The caller's generator is advanced, and the painter is left without a pen.
void speckles(QPainter& p, ArtRandom& random, int count, const QColor& light, const QColor& dark, qreal size)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        p.setBrush(i % 2 ? light : dark);
        p.drawEllipse(QPointF(random.between(0, T), random.between(0, T)), size, size);
    }
}

// 01: grey-blue stone slabs, 2 by 2 per tile.
void stoneSlabs(QPainter& p)
{
    const QColor grout(70, 74, 84);
    p.fillRect(QRectF(0, 0, T, T), grout);
    const QColor shades[] = {{142, 148, 160}, {128, 135, 148}, {135, 140, 154}, {148, 152, 162}};
    for (int i = 0; i < 4; ++i) {
        // Each slab fills its 16 by 16 cell except for one pixel at the left and top, where the
        // grout shows. The joint at the tile's right and bottom edges comes from the next tile.
        const QRectF slab(16 * (i % 2) + 1, 16 * (i / 2) + 1, 15, 15);
        p.fillRect(slab, shades[i]);
        p.fillRect(QRectF(slab.left(), slab.top(), slab.width(), 1.5), ArtKit::tone(shades[i], 0.3));
        p.fillRect(QRectF(slab.left(), slab.top(), 1.5, slab.height()), ArtKit::tone(shades[i], 0.2));
        p.fillRect(QRectF(slab.left(), slab.bottom() - 1.5, slab.width(), 1.5),
                   ArtKit::tone(shades[i], -0.25));
        // The dark edges are filled after the light ones, so they win in the corners where the two
        // overlap.
        p.fillRect(QRectF(slab.right() - 1.5, slab.top(), 1.5, slab.height()), ArtKit::tone(shades[i], -0.2));
    }
    ArtRandom random(101);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 18; ++i) {
        p.setBrush(i % 2 ? QColor(170, 175, 186) : QColor(110, 116, 128));
        // One draw picks the column and the other a place 4 to 13 into the cell, which keeps the
        // dots off the joints and the bevels.
        const qreal x = 16 * random.range(0, 1) + random.between(4, 13);
        const qreal y = 16 * random.range(0, 1) + random.between(4, 13);
        p.drawEllipse(QPointF(x, y), 0.8, 0.8);
    }
}

// 02: green grass with blades.
void grass(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(72, 140, 56));
    ArtRandom random(202);
    struct Blade
    {
        QPointF root;
        qreal lean;
        qreal height;
        QColor colour;
    };
    // The blades are all chosen before anything is drawn, so the lambda below paints the same list
    // however often it is run. Drawing random numbers inside it could give the two sides of an
    // edge different blades.
    QList<Blade> blades;
    for (int i = 0; i < 34; ++i) {
        const int tint = random.range(0, 2);
        const QColor colour = tint == 0   ? QColor(98, 176, 70)
                              : tint == 1 ? QColor(52, 110, 42)
                                          : QColor(120, 190, 84);
        blades.append({QPointF(random.between(0, T), random.between(0, T)), random.between(-2.5, 2.5),
                       random.between(3.5, 6.5), colour});
    }
    ArtKit::wrapped(p, QSizeF(T, T), [&] {
        for (const Blade& blade : blades) {
            p.setPen(QPen(blade.colour, 1.2, Qt::SolidLine, Qt::RoundCap));
            QPainterPath path(blade.root);
            // The control point takes 60 percent of the height but only 20 percent of the lean, so
            // a blade rises nearly straight and bends towards its tip.
            path.quadTo(blade.root + QPointF(blade.lean * 0.2, -blade.height * 0.6),
                        blade.root + QPointF(blade.lean, -blade.height));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    });
    // a few tiny yellow flowers
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 220, 90));
    // Both flowers lie well inside the tile, so they need no wrapping.
    p.drawEllipse(QPointF(9, 22), 1.3, 1.3);
    p.drawEllipse(QPointF(25, 7), 1.3, 1.3);
}

// 03: sand with wind ripples.
void sand(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(222, 196, 130));
    // one full wave per tile, so each ripple joins the next tile
    ArtKit::wrapped(p, QSizeF(T, T), [&] {
        for (int row = 0; row < 4; ++row) {
            const qreal y = 4 + row * 8;
            QPainterPath ripple;
            ripple.moveTo(0, y);
            // The wave is a crest and a trough, each reaching 2.25, three quarters of the control
            // offset of 3. Height and slope agree at x = 0 and x = 32, so there is no kink at the
            // edge. Rows are 8 apart, which also carries the spacing on into the tile below.
            ripple.cubicTo(16.0 / 3, y - 3, 32.0 / 3, y - 3, 16, y);
            ripple.cubicTo(16 + 16.0 / 3, y + 3, 16 + 32.0 / 3, y + 3, 32, y);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(196, 166, 100), 1.4));
            p.drawPath(ripple);
            p.setPen(QPen(QColor(240, 222, 170), 0.9));
            p.drawPath(ripple.translated(0, 1.4));
        }
    });
    ArtRandom random(303);
    speckles(p, random, 16, QColor(245, 230, 190), QColor(170, 140, 90), 0.6);
}

// 04: blue steel diamond plate.
void diamondPlate(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(104, 122, 146));
    const QPointF centres[] = {{8, 8}, {24, 24}, {24, 8}, {8, 24}};
    ArtKit::wrapped(p, QSizeF(T, T), [&] {
        for (int i = 0; i < 4; ++i) {
            // Without save() and restore() each translation and rotation would add to the one
            // before.
            p.save();
            p.translate(centres[i]);
            // The first two centres lie on one diagonal and the last two on the other, so lozenges
            // next to each other lean in opposite directions.
            p.rotate(i < 2 ? 45 : -45);
            const QRectF lozenge(-6, -1.6, 12, 3.2);
            p.setPen(QPen(QColor(60, 74, 94), 0.8));
            p.setBrush(QColor(150, 168, 192));
            p.drawRoundedRect(lozenge, 1.6, 1.6);
            p.setPen(QPen(QColor(205, 218, 235), 0.7));
            p.drawLine(QPointF(-4.5, -0.8), QPointF(4.5, -0.8));
            p.restore();
        }
    });
}

// 05: purple chequerboard.
void chequer(QPainter& p)
{
    const QColor dark(86, 62, 132);
    const QColor light(124, 98, 176);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Four squares each way is an even number, so the alternation carries on over the
            // edge: the last square of a row differs from the first one of the next tile.
            const QColor c = (x + y) % 2 ? dark : light;
            const QRectF square(x * 8, y * 8, 8, 8);
            p.fillRect(square, c);
            p.fillRect(QRectF(square.left(), square.top(), 8, 1), ArtKit::tone(c, 0.25));
            p.fillRect(QRectF(square.left(), square.bottom() - 1, 8, 1), ArtKit::tone(c, -0.25));
        }
    }
}

// 06: warm wooden planks.
void planks(QPainter& p)
{
    const QColor woods[] = {{150, 100, 56}, {138, 90, 50}, {160, 110, 62}, {144, 96, 52}};
    // There is one joint per plank, at a different x in each, so joints never line up between
    // neighbouring rows.
    const qreal seams[] = {10, 26, 3, 18};
    ArtRandom random(606);
    for (int i = 0; i < 4; ++i) {
        const QRectF plank(0, i * 8, T, 8);
        p.fillRect(plank, woods[i]);
        p.setPen(QPen(ArtKit::tone(woods[i], -0.2), 0.7));
        for (int g = 0; g < 2; ++g) {
            const qreal y = plank.top() + 2.5 + g * 3 + random.between(-0.5, 0.5);
            QPainterPath grain;
            grain.moveTo(-1, y);
            // The grain starts and ends just outside the tile at the same y, so it meets itself in
            // the next tile.
            grain.cubicTo(10, y + 0.8, 20, y - 0.8, 33, y);
            p.drawPath(grain);
        }
        p.fillRect(QRectF(0, plank.top(), T, 1), ArtKit::tone(woods[i], 0.2));
        p.fillRect(QRectF(0, plank.bottom() - 1, T, 1), QColor(70, 44, 24));
        p.fillRect(QRectF(seams[i], plank.top(), 1, 8), QColor(70, 44, 24));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 96));
        // The joint is 1 wide with its middle at seam + 0.5, so the two nails sit 2 to either side
        // of it.
        p.drawEllipse(QPointF(seams[i] + 2.5, plank.top() + 4), 0.8, 0.8);
        p.drawEllipse(QPointF(seams[i] - 1.5, plank.top() + 4), 0.8, 0.8);
    }
}

// 07: terracotta paving bricks in running bond.
void terracotta(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(214, 186, 160));
    const QColor bricks[] = {{178, 92, 62}, {190, 104, 70}, {168, 86, 58}};
    for (int row = 0; row < 4; ++row) {
        const qreal offset = (row % 2) ? 8 : 0;
        // Odd rows are shifted by half a brick, so column -1 covers x = -8 to 8 and column 1
        // covers 24 to 40; the tile edges cut each in half, and the halves join up in the next
        // tile.
        for (int col = -1; col < 2; ++col) {
            const QRectF brick(offset + col * 16 + 0.75, row * 8 + 0.75, 14.5, 6.5);
            // Adding 2 keeps the remainder from going negative for column -1. In row 1, columns -1
            // and 1 both give (1 + 2) % 3 = 0, and column 0 gives 1.
            const QColor c = bricks[(row + ((col + 2) % 2) * 2) %
                                    3]; // the same brick gets the same colour across the tile edge
            p.fillRect(brick, c);
            p.fillRect(QRectF(brick.left(), brick.top(), brick.width(), 1), ArtKit::tone(c, 0.25));
            p.fillRect(QRectF(brick.left(), brick.bottom() - 1, brick.width(), 1), ArtKit::tone(c, -0.25));
        }
    }
}

// 08: teal octagon tiles with small dark square insets.
void octagons(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(22, 70, 70));
    // This is the centre-to-corner distance, about 8.66, for an octagon 16 across its flat sides.
    // Taking 0.8 off it below leaves the dark background showing as a joint.
    const qreal r = 8.0 / qCos(qDegreesToRadians(22.5)); // octagon of width 16
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QPointF c(x * 16.0 + 8, y * 16.0 + 8);
            if (c.x() > T + 8 || c.y() > T + 8)
                continue;
            QPainterPath oct = ArtKit::polygonPath(c, 8, r - 0.8, 22.5);
            QRadialGradient g(c + QPointF(-3, -3), 12);
            g.setColorAt(0, QColor(92, 186, 176));
            g.setColorAt(1, QColor(46, 132, 126));
            p.setPen(QPen(QColor(150, 220, 210), 0.6));
            p.setBrush(g);
            p.drawPath(oct);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 200, 90));
    // The insets are gold diamonds 4 across, centred where four octagons meet. Those on the tile's
    // edge are cut, and the neighbouring tiles supply the rest.
    for (qreal y : {0.0, 16.0, 32.0}) {
        for (qreal x : {0.0, 16.0, 32.0})
            p.drawPolygon(QPolygonF({{x, y - 2}, {x + 2, y}, {x, y + 2}, {x - 2, y}}));
    }
}

// 10: dark volcanic rock with glowing cracks.
void lavaRock(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(58, 40, 38));
    ArtRandom random(909);
    speckles(p, random, 24, QColor(92, 70, 66), QColor(36, 24, 24), 1.2);
    // Cracks leave and enter at matching places: heights 6 and 27 at both sides, and x = 13 at top
    // and bottom. Moving one end means moving its partner. Branches start on a vertex of another
    // crack, such as (11, 5) or (18, 10).
    const QList<QPolygonF> cracks = {
        QPolygonF({{-2, 6}, {6, 9}, {11, 5}, {18, 10}, {26, 7}, {34, 6}}),
        QPolygonF({{11, 5}, {13, 0}}),
        QPolygonF({{13, 32}, {15, 25}, {12, 18}, {18, 10}}),
        QPolygonF({{15, 25}, {24, 24}, {30, 28}, {34, 27}}),
        QPolygonF({{-2, 27}, {4, 24}, {6, 18}}),
    };
    ArtKit::wrapped(p, QSizeF(T, T), [&] {
        for (const QPolygonF& crack : cracks) {
            p.setBrush(Qt::NoBrush);
            // A wide translucent stroke gives the glow, and the narrow bright one has to follow it
            // to stay on top.
            p.setPen(QPen(QColor(255, 90, 20, 90), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(crack);
            p.setPen(QPen(QColor(255, 170, 40), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(crack);
        }
    });
}

// 09: pale blue ice with diagonal glints.
void ice(QPainter& p)
{
    // diagonal bands that repeat every 32 pixels across and down
    QLinearGradient g(0, 0, T / 2, T / 2);
    g.setSpread(QGradient::RepeatSpread);
    g.setColorAt(0, QColor(200, 236, 250));
    g.setColorAt(0.5, QColor(176, 222, 244));
    g.setColorAt(1, QColor(200, 236, 250));
    p.fillRect(QRectF(0, 0, T, T), g);
    ArtKit::wrapped(p, QSizeF(T, T), [&] {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 14), QPointF(14, 4));
        p.drawLine(QPointF(20, 30), QPointF(30, 20));
        p.setPen(QPen(QColor(255, 255, 255, 140), 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 16), QPointF(16, 8));
        p.setPen(QPen(QColor(120, 180, 215), 0.8));
        p.drawPolyline(QPolygonF({{18, 2}, {21, 8}, {19, 12}, {25, 15}}));
        p.drawPolyline(QPolygonF({{2, 22}, {7, 24}, {9, 29}}));
    });
}

} // namespace

QImage FloorArtist::pattern(int index)
{
    // The tile starts out black, but each pattern paints over its whole area.
    QImage image = ArtKit::newImage(ArtKit::kTile, ArtKit::kTile, Qt::black);
    QPainter p(&image);
    ArtKit::setUp(p);
    switch (index) {
    case 0:
        stoneSlabs(p);
        break;
    case 1:
        grass(p);
        break;
    case 2:
        sand(p);
        break;
    case 3:
        diamondPlate(p);
        break;
    case 4:
        chequer(p);
        break;
    case 5:
        planks(p);
        break;
    case 6:
        terracotta(p);
        break;
    case 7:
        octagons(p);
        break;
    case 8:
        ice(p);
        break;
    default:
        // Index 9 lands here, and so does any index outside 0 to 9.
        lavaRock(p);
        break;
    }
    p.end();
    return ArtKit::opaque(image);
}

} // namespace krax::tools
