/*
 * Paints two sets of square block tiles, each style by a small function of its own that draws in
 * tile coordinates from the top left corner. Two tables map a style number to its function, and
 * drawTile() runs the chosen one on a fresh transparent tile. Fixed blocks are then made opaque,
 * while breakable ones keep their alpha so that the background shows at rounded corners and chips.
 * The sheets are assembled from the single-tile methods, so a tile looks the same alone and on its
 * sheet.
 */
#include "samplegame/BlockArtist.h"

#include "samplegame/ArtKit.h"
#include "samplegame/ArtRandom.h"

#include <QPainter>
#include <QtMath>

namespace krax::tools {
namespace {

// The tile size as a floating-point number, so coordinates can be computed from it without
// conversions. Most other coordinates are plain numbers that assume a tile of 32.
constexpr qreal T = ArtKit::kTile;

// ---- fixed blocks: thick bevels, nothing cracked ---------------------------

// 0: grey granite with a chiselled cross.
void graniteBlock(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(128, 130, 138), 5);
    // A smaller, darker block stands in the middle, from 9 to 23 on both axes, well inside the
    // outer bevel.
    ArtKit::raisedBlock(p, QRectF(9, 9, 14, 14), QColor(112, 114, 122), 2.5);
}

// 1: riveted steel plate.
void steelBlock(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(96, 120, 150), 4);
    p.setPen(QPen(QColor(60, 80, 106), 1.2));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
    // Drawn after the crossed lines so that the rivets cover their ends.
    for (const QPointF& c : {QPointF(8, 8), QPointF(24, 8), QPointF(8, 24), QPointF(24, 24)})
        ArtKit::glossyBall(p, c, 2.3, QColor(196, 208, 224));
}

// 2: gold bullion block with an embossed diamond.
void goldBlock(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(222, 172, 40), 4.5);
    QPainterPath diamond;
    diamond.moveTo(16, 7);
    diamond.lineTo(25, 16);
    diamond.lineTo(16, 25);
    diamond.lineTo(7, 16);
    diamond.closeSubpath();
    // Runs along the same diagonal as the light on the bevel, so the diamond seems to be lit from
    // the same side.
    QLinearGradient g(7, 7, 25, 25);
    g.setColorAt(0, QColor(255, 240, 160));
    g.setColorAt(1, QColor(180, 120, 10));
    ArtKit::fillOutlined(p, diamond, g, QColor(150, 100, 10), 1);
}

// 3: green jade pillar (vertical fluting).
void jadeBlock(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(50, 150, 100), 4);
    for (int i = 0; i < 4; ++i) {
        // The flutes are centred at 7, 13, 19 and 25 and are 4 wide. They span 5 to 27 with gaps
        // of 2, which keeps them inside the bevel.
        const qreal x = 7 + i * 6;
        QLinearGradient g(x - 2, 0, x + 2, 0);
        // Dark, light and dark again across the width makes a flat strip look round.
        g.setColorAt(0, QColor(30, 100, 66));
        g.setColorAt(0.5, QColor(140, 220, 170));
        g.setColorAt(1, QColor(30, 100, 66));
        p.fillRect(QRectF(x - 2, 6, 4, 20), g);
    }
}

// 4: red brick pier.
void brickBlock(QPainter& p)
{
    // This dark fill is the mortar; it stays visible wherever the bricks leave a gap.
    p.fillRect(QRectF(0, 0, T, T), QColor(70, 40, 36));
    const QColor red(170, 62, 46);
    for (int row = 0; row < 4; ++row) {
        // Odd rows start half a brick to the left, so the joints are staggered. They need the
        // third column: their bricks start at -7.2, 8.8 and 24.8.
        const qreal offset = (row % 2) ? -8 : 0;
        for (int col = 0; col < 3; ++col) {
            QRectF brick(offset + col * 16 + 0.8, row * 8 + 0.8, 14.4, 6.4);
            // Cuts the bricks that cross the tile's sides, so an odd row shows half bricks from
            // 0.8 to 7.2 and from 24.8 to 31.2.
            brick = brick.intersected(QRectF(0.8, 0, T - 1.6, T));
            ArtKit::raisedBlock(p, brick, ArtKit::tone(red, (row + col) % 2 ? 0.06 : -0.06), 1.4);
        }
    }
    p.setPen(QPen(QColor(40, 20, 18), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.75, 0.75, T - 1.5, T - 1.5));
}

// 5: violet faceted crystal.
void amethystBlock(QPainter& p)
{
    const QColor base(130, 70, 190);
    p.fillRect(QRectF(0, 0, T, T), ArtKit::tone(base, -0.5));
    const QPointF c(16, 16);
    // Both corner lists run clockwise from the top left and must stay in step, since facet i joins
    // corners i and i + 1 of each. The tones follow the same order: top, right, bottom, left.
    const QPointF corners[] = {{0, 0}, {T, 0}, {T, T}, {0, T}};
    const QPointF inner[] = {{9, 9}, {23, 9}, {23, 23}, {9, 23}};
    const qreal tones[] = {0.45, 0.1, -0.35, 0.2};
    p.setPen(QPen(ArtKit::tone(base, -0.6), 0.8));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(ArtKit::tone(base, tones[i]));
        // The remainder takes the last facet back to corner 0 and so closes the ring.
        p.drawPolygon(QPolygonF({corners[i], corners[(i + 1) % 4], inner[(i + 1) % 4], inner[i]}));
    }
    QRadialGradient g(c + QPointF(-2, -2), 10);
    g.setColorAt(0, QColor(240, 200, 255));
    g.setColorAt(1, base);
    p.setBrush(g);
    // The pen set for the facets is still active, so the centre gets the same dark outline.
    p.drawRect(QRectF(9, 9, 14, 14));
}

// 6: black obsidian with a blue sheen.
void obsidianBlock(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(40, 38, 52), 4);
    p.setPen(Qt::NoPen);
    // The sheen is translucent, so the dark block shows through and the streaks look like
    // reflections, not paint.
    p.setBrush(QColor(120, 140, 255, 120));
    p.drawPolygon(QPolygonF({{6, 12}, {14, 6}, {18, 8}, {9, 16}}));
    p.setBrush(QColor(180, 190, 255, 90));
    p.drawPolygon(QPolygonF({{15, 24}, {25, 15}, {26, 19}, {19, 26}}));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(10, 9), 1.2, 1.2);
}

// 7: orange-and-teal tech crate with a hazard band (solid, bolted).
void techBlock(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(40, 130, 140), 4);
    p.save();
    // The slanted stripes run past the band at both ends, and the clip trims them. It has to be
    // lifted again before the bolts, which lie above and below the band.
    p.setClipRect(QRectF(4, 12, 24, 8));
    p.fillRect(QRectF(4, 12, 24, 8), QColor(250, 150, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    // Starting at -1 fills the left end: that stripe begins at x = -2 at the bottom and leans over
    // to 9 at the top, so part of it falls inside the band.
    for (int i = -1; i < 7; ++i) {
        const qreal x = 4 + i * 6;
        p.drawPolygon(QPolygonF({{x, 20}, {x + 3, 20}, {x + 11, 12}, {x + 8, 12}}));
    }
    p.restore();
    p.setPen(QPen(QColor(20, 70, 76), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 12, 24, 8));
    ArtKit::glossyBall(p, QPointF(8, 7), 1.8, QColor(210, 220, 220));
    ArtKit::glossyBall(p, QPointF(24, 7), 1.8, QColor(210, 220, 220));
    ArtKit::glossyBall(p, QPointF(8, 25), 1.8, QColor(210, 220, 220));
    ArtKit::glossyBall(p, QPointF(24, 25), 1.8, QColor(210, 220, 220));
}

// ---- breakable blocks: rounded corners, cracks ---------------------------

void cracks(QPainter& p, const QList<QPolygonF>& lines, const QColor& colour, qreal width = 1.1)
{
    // The painter's pen and brush are changed here and not restored, so anything drawn afterwards
    // must set its own.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF& line : lines)
        p.drawPolyline(line);
}

void roundedBody(QPainter& p, const QColor& base, qreal radius = 4)
{
    QLinearGradient g(0, 0, T, T);
    g.setColorAt(0, ArtKit::tone(base, 0.25));
    g.setColorAt(1, ArtKit::tone(base, -0.25));
    p.setPen(QPen(ArtKit::tone(base, -0.6), 1.2));
    p.setBrush(g);
    // With an inset of 1 and a pen of 1.2, the outline covers 0.4 to 1.6 and is not cut off at the
    // tile's edge. Outside the rounded corners the tile stays transparent. The pen and brush stay
    // set on return.
    p.drawRoundedRect(QRectF(1, 1, T - 2, T - 2), radius, radius);
}

// 0: wooden crate.
void crateBlock(QPainter& p)
{
    const QColor wood(196, 138, 70);
    roundedBody(p, wood, 2.5);
    p.setPen(QPen(QColor(120, 76, 34), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 4, 24, 24));
    // The wide diagonal brace goes down first, so the thin board lines drawn next run across it.
    p.setPen(QPen(QColor(150, 98, 44), 3.2));
    p.drawLine(QPointF(6, 6), QPointF(26, 26));
    p.setPen(QPen(QColor(120, 76, 34), 0.8));
    for (qreal y : {10.0, 16.0, 22.0})
        p.drawLine(QPointF(5, y), QPointF(27, y));
    cracks(p, {QPolygonF({{18, 4.5}, {20, 9}, {17, 12}})}, QColor(90, 50, 20));
}

// 1: cracked clay brick.
void clayBlock(QPainter& p)
{
    roundedBody(p, QColor(214, 120, 70));
    // The side cracks start at (13, 11) and (17, 17), which are both corners of the main crack, so
    // they read as branches of it.
    cracks(p,
           {QPolygonF({{3, 10}, {9, 13}, {13, 11}, {17, 17}, {24, 18}, {29, 24}}),
            QPolygonF({{13, 11}, {15, 4}}), QPolygonF({{17, 17}, {14, 25}, {16, 29}})},
           QColor(110, 50, 24), 1.3);
}

// 2: golden hay bale.
void hayBlock(QPainter& p)
{
    roundedBody(p, QColor(230, 196, 80), 6);
    // The fixed seed makes repeated calls draw the same straws. The picture depends on the order
    // of the draws, so adding or moving one changes every straw after it.
    ArtRandom random(2202);
    for (int i = 0; i < 40; ++i) {
        const qreal y = random.between(4, 28);
        // A straw starts at 24 at the latest and is at most 6 long, so it ends before x = 30 and
        // stays within the bale.
        const qreal x = random.between(3, 24);
        p.setPen(QPen(i % 2 ? QColor(190, 150, 40) : QColor(252, 232, 140), 0.8));
        p.drawLine(QPointF(x, y), QPointF(x + random.between(3, 6), y + random.between(-1, 1)));
    }
    // The two bands come last so that they lie over the straws.
    p.setPen(QPen(QColor(150, 60, 40), 1.6));
    p.drawLine(QPointF(10, 2), QPointF(10, 30));
    p.drawLine(QPointF(22, 2), QPointF(22, 30));
}

// 3: cracked glass block.
void glassBlock(QPainter& p)
{
    // The body is drawn here and not by roundedBody(), because it fades between two chosen blues,
    // not between tones of a single colour.
    QLinearGradient g(0, 0, T, T);
    g.setColorAt(0, QColor(210, 240, 255));
    g.setColorAt(1, QColor(120, 190, 230));
    p.setPen(QPen(QColor(60, 130, 180), 1.2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, T - 2, T - 2), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 230), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 12), QPointF(12, 6));
    p.drawLine(QPointF(6, 18), QPointF(18, 6));
    // All four cracks start at (20, 14), as if something had struck the glass there.
    cracks(p,
           {QPolygonF({{20, 14}, {27, 9}}), QPolygonF({{20, 14}, {29, 18}}), QPolygonF({{20, 14}, {23, 27}}),
            QPolygonF({{20, 14}, {12, 24}})},
           QColor(40, 100, 150), 0.9);
}

// 4: crumbling sandstone.
void sandstoneBlock(QPainter& p)
{
    roundedBody(p, QColor(226, 200, 140), 3);
    p.setPen(QPen(QColor(180, 150, 96), 0.9));
    p.drawLine(QPointF(3, 11), QPointF(29, 11));
    p.drawLine(QPointF(3, 21), QPointF(29, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 130, 80));
    p.drawEllipse(QPointF(8, 6), 1.2, 1);
    p.drawEllipse(QPointF(22, 16), 1.4, 1.1);
    p.drawEllipse(QPointF(12, 26), 1.1, 1);
    // a chipped corner
    p.setBrush(QColor(0, 0, 0, 0));
    // Clear mode erases to full transparency whatever the brush colour is, so this cuts a real
    // hole into the tile. It works only because the tile has an alpha channel.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawPolygon(QPolygonF({{T, 22}, {T, T}, {22, T}, {25, 27}}));
    // Normal drawing must be switched back on first, or the crack would erase pixels too. The
    // crack begins at (25, 27), the inner corner of the chip.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    cracks(p, {QPolygonF({{25, 27}, {20, 23}, {21, 17}})}, QColor(140, 110, 60));
}

// 5: taped cardboard box.
void cardboardBlock(QPainter& p)
{
    roundedBody(p, QColor(190, 150, 100), 2);
    // The tape is 6 wide and centred on x = 16. It stops 1.5 short of the top and bottom, which
    // leaves most of the outline visible.
    p.fillRect(QRectF(13, 1.5, 6, T - 3), QColor(236, 220, 170));
    p.setPen(QPen(QColor(150, 110, 66), 0.8));
    p.drawLine(QPointF(2, 16), QPointF(30, 16));
    p.setPen(QPen(QColor(110, 80, 50), 1));
    p.drawLine(QPointF(4, 4), QPointF(9, 4));
    cracks(p, {QPolygonF({{4, 24}, {8, 27}, {10, 24}})}, QColor(110, 80, 50));
}

// 6: mossy boulder.
void mossBlock(QPainter& p)
{
    // The large radius is what turns the square body into a boulder.
    roundedBody(p, QColor(110, 112, 104), 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 150, 60));
    QPainterPath moss;
    moss.moveTo(2, 12);
    // The first curve is the upper edge of the moss; the next two come back along the lower edge
    // and end at the starting point, so the shape is closed.
    moss.cubicTo(6, 2, 20, 0, 30, 10);
    moss.cubicTo(24, 9, 20, 13, 14, 10);
    moss.cubicTo(9, 9, 6, 14, 2, 12);
    p.drawPath(moss);
    cracks(p, {QPolygonF({{8, 28}, {12, 21}, {18, 20}, {21, 14}}), QPolygonF({{12, 21}, {9, 17}})},
           QColor(50, 50, 46), 1.2);
}

// 7: pink crystal-candy block with star cracks.
void candyBlock(QPainter& p)
{
    roundedBody(p, QColor(236, 110, 160), 5);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.4, Qt::SolidLine, Qt::RoundCap));
    // Three parallel slanted stripes, 9 apart; the last one ends at x = 30, still inside the body.
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(4 + i * 9, 28), QPointF(12 + i * 9, 4));
    // The cracks meet at (16, 16), the middle of the tile, which gives the star shape.
    cracks(
        p,
        {QPolygonF({{16, 16}, {10, 12}}), QPolygonF({{16, 16}, {22, 11}}), QPolygonF({{16, 16}, {18, 24}})},
        QColor(140, 30, 80), 1.2);
}

using Draw = void (*)(QPainter&);
// The position in the table is the style number, so changing the order changes which block a
// number means. An entry left out would be a null pointer that drawTile() then calls.
const Draw kFixed[BlockArtist::kStyleCount] = {graniteBlock, steelBlock,    goldBlock,     jadeBlock,
                                               brickBlock,   amethystBlock, obsidianBlock, techBlock};
// Same numbering scheme, but the sets are independent: style 3 is jade among the fixed blocks and
// glass among these.
const Draw kBreakable[BlockArtist::kStyleCount] = {crateBlock,     clayBlock,      hayBlock,  glassBlock,
                                                   sandstoneBlock, cardboardBlock, mossBlock, candyBlock};

// The painter passed on has antialiasing switched on and its default pen and brush. Each call
// starts with a new tile, so whatever state a style leaves behind cannot reach the next one.
QImage drawTile(Draw draw)
{
    QImage tile = ArtKit::newImage(ArtKit::kTile, ArtKit::kTile);
    QPainter p(&tile);
    ArtKit::setUp(p);
    draw(p);
    // Ends painting before the image is returned, so no active painter refers to it.
    p.end();
    return tile;
}

} // namespace

QImage BlockArtist::fixedBlock(int style)
{
    // A style out of range is clamped, not refused: a negative number gives the first block and
    // one that is too large gives the last.
    return ArtKit::opaque(drawTile(kFixed[qBound(0, style, kStyleCount - 1)]));
}

QImage BlockArtist::breakableBlock(int style)
{
    // Clamped in the same way, but returned with its alpha channel, which the rounded corners and
    // the sandstone's chip depend on.
    return drawTile(kBreakable[qBound(0, style, kStyleCount - 1)]);
}

QImage BlockArtist::fixedBlocks()
{
    // One row, with style i at x = i * 32, so style 3 starts at 96. The opaque tiles cover the
    // black fill completely.
    QImage sheet = ArtKit::newImage(ArtKit::kTile * kStyleCount, ArtKit::kTile, Qt::black);
    QPainter p(&sheet);
    for (int i = 0; i < kStyleCount; ++i)
        p.drawImage(i * ArtKit::kTile, 0, fixedBlock(i));
    p.end();
    return ArtKit::opaque(sheet);
}

QImage BlockArtist::breakableBlocks()
{
    // One column here, with style i at y = i * 32. The sheet starts out transparent, so the
    // see-through parts of each tile are preserved.
    QImage sheet = ArtKit::newImage(ArtKit::kTile, ArtKit::kTile * kStyleCount);
    QPainter p(&sheet);
    for (int i = 0; i < kStyleCount; ++i)
        p.drawImage(0, i * ArtKit::kTile, breakableBlock(i));
    p.end();
    return sheet;
}

} // namespace krax::tools
