/*
 * Paints a border sheet as a row of eight square pieces, four edges followed by four corners. A
 * table pairs an edge function with a corner function for each style, and both draw in one fixed
 * frame. The sheet loop clips to a piece, moves there, then turns or mirrors that frame so the
 * same drawing serves different sides. Helpers finish the pieces with an inner lip and repeat
 * ornaments that may cross a tile's ends. Style functions may leave pen and brush changed, because
 * the loop saves and restores the painter around each piece.
 */
#include "samplegame/BorderArtist.h"

#include "samplegame/ArtKit.h"
#include "samplegame/ArtRandom.h"

#include <QPainter>
#include <QTransform>
#include <QtMath>

namespace krax::tools {
namespace {

// A floating-point copy of the tile size. The drawings also use literal coordinates that assume
// 32, such as the lip from 27 to 32, so changing the tile size alone would break them.
constexpr qreal T = ArtKit::kTile;

// Every style draws an edge piece in a frame where the outside of the frame is
// at y = 0, the side that faces the grid at y = 32 and the edge runs along x
// (repeating every 32 pixels), and a corner post in a frame where the outside
// is at the top and at the left.
struct Style
{
    // Used for pieces 0 to 3. What it draws has to meet itself where x = 32 touches x = 0 of the
    // next tile.
    void (*edge)(QPainter&);
    // Used for pieces 4 to 7. One drawing serves all four corners by flipping x, y or both.
    void (*corner)(QPainter&);
};

// The darker band on the inner side that sets the frame off from the grid.
void innerLip(QPainter& p, const QColor& colour)
{
    // Edge functions call this last, so the band covers whatever reaches below y = 27, such as
    // hedge leaves centred as low as y = 26.
    p.fillRect(QRectF(0, 27, T, 5), colour);
    p.fillRect(QRectF(0, 27, T, 1), ArtKit::tone(colour, 0.25));
    p.fillRect(QRectF(0, 31, T, 1), ArtKit::tone(colour, -0.5));
}

// The lips of the two neighbouring edges meet in this piece, one along y = 27 to 32 and the other
// along x = 27 to 32, so only the 5 by 5 square they share is painted. Its lines at x = 31 and y =
// 31 continue the outermost lines of those lips.
void cornerLip(QPainter& p, const QColor& colour)
{
    p.fillRect(QRectF(27, 27, 5, 5), colour);
    p.fillRect(QRectF(31, 27, 1, 5), ArtKit::tone(colour, -0.5));
    p.fillRect(QRectF(27, 31, 5, 1), ArtKit::tone(colour, -0.5));
}

// Draws `draw` at x offsets of -32, 0 and +32 so that edge ornaments wrap.
template <typename Draw>
void alongEdge(QPainter& p, Draw draw)
{
    // For example, a shape centred at x = 31 that reaches 3 units to the right ends at 34, outside
    // the tile. The copy shifted by -32 shows the lost part at x = 0 to 2.
    for (int dx = -1; dx <= 1; ++dx) {
        // Undoes the shift as well as any pen or brush that draw() sets, so each copy starts from
        // the same state.
        p.save();
        p.translate(dx * T, 0);
        draw();
        p.restore();
    }
}

void rivet(QPainter& p, const QPointF& c, qreal r, const QColor& metal)
{
    ArtKit::glossyBall(p, c, r, metal);
}

// 01: grey castle stone.
void stoneEdge(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(72, 72, 78));
    // Both stones are 15 wide. They leave a gap from 15.5 to 16.5 between them, and the half unit
    // free at each end joins that of the next tile into a gap of the same width.
    ArtKit::raisedBlock(p, QRectF(0.5, 1, 15, 25), QColor(140, 140, 146), 2.5);
    ArtKit::raisedBlock(p, QRectF(16.5, 1, 15, 25), QColor(128, 128, 136), 2.5);
    p.setPen(QPen(QColor(96, 96, 104), 0.8));
    p.drawLine(QPointF(6, 9), QPointF(9, 13));
    p.drawLine(QPointF(22, 17), QPointF(26, 15));
    innerLip(p, QColor(84, 84, 92));
}

void stoneCorner(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(72, 72, 78));
    ArtKit::raisedBlock(p, QRectF(0.5, 0.5, 31, 31), QColor(150, 150, 156), 4);
    ArtKit::glossyBall(p, QPointF(16, 16), 5.5, QColor(120, 120, 130));
    cornerLip(p, QColor(84, 84, 92));
}

// 02: brown wooden planks with nails.
void woodEdge(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, QColor(176, 120, 66));
    g.setColorAt(1, QColor(128, 82, 42));
    p.fillRect(QRectF(0, 0, T, 27), g);
    p.fillRect(QRectF(0, 0, T, 1.5), QColor(206, 156, 98));
    p.setPen(QPen(QColor(104, 66, 32), 0.8));
    // Without this the open grain curves could be filled as shapes; the knot below also relies on
    // it to stay a bare outline.
    p.setBrush(Qt::NoBrush);
    for (qreal y : {7.0, 13.0, 20.0}) {
        QPainterPath grain;
        // The curve starts and ends at the same height, one unit outside the tile, so the grain
        // carries on into the next piece without a visible step or cap.
        grain.moveTo(-1, y);
        grain.cubicTo(8, y - 1.2, 22, y + 1.2, 33, y);
        p.drawPath(grain);
    }
    p.setPen(QPen(QColor(90, 56, 28), 0.9));
    p.drawEllipse(QPointF(20, 10), 2.2, 1.3); // a knot
    alongEdge(p, [&] { rivet(p, QPointF(4, 13.5), 1.8, QColor(170, 170, 176)); });
    innerLip(p, QColor(92, 58, 28));
}

void woodCorner(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(150, 100, 54), 3.5);
    p.setPen(QPen(QColor(96, 60, 28), 1.6));
    p.drawLine(QPointF(5, 5), QPointF(27, 27));
    p.drawLine(QPointF(27, 5), QPointF(5, 27));
    for (const QPointF& c : {QPointF(7, 7), QPointF(25, 7), QPointF(7, 25), QPointF(25, 25)})
        rivet(p, c, 1.9, QColor(170, 170, 176));
    cornerLip(p, QColor(92, 58, 28));
}

// 03: gold trim with ruby studs.
void goldEdge(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0.0, QColor(255, 236, 140));
    g.setColorAt(0.45, QColor(214, 164, 40));
    g.setColorAt(1.0, QColor(250, 210, 90));
    p.fillRect(QRectF(0, 0, T, 27), g);
    p.setPen(QPen(QColor(150, 104, 14), 1));
    p.drawLine(QPointF(0, 4.5), QPointF(T, 4.5));
    p.drawLine(QPointF(0, 23.5), QPointF(T, 23.5));
    alongEdge(p, [&] {
        QPainterPath gem;
        gem.moveTo(16, 8);
        gem.lineTo(22, 14);
        gem.lineTo(16, 20);
        gem.lineTo(10, 14);
        gem.closeSubpath();
        QLinearGradient ruby(10, 8, 22, 20);
        ruby.setColorAt(0, QColor(255, 120, 130));
        ruby.setColorAt(1, QColor(150, 0, 24));
        ArtKit::fillOutlined(p, gem, ruby, QColor(120, 80, 10), 1);
        // Centred on the tile's end, so only half of it shows at x = 0. The copy at +32 puts the
        // other half at the far end, and two adjoining pieces make a whole rivet.
        rivet(p, QPointF(0, 14), 2.6, QColor(240, 200, 80));
    });
    innerLip(p, QColor(150, 104, 14));
}

void goldCorner(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(226, 180, 56), 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 170, 180));
    p.drawPath(ArtKit::starPath(QPointF(16, 16), 8, 12, 6, 0));
    ArtKit::glossyBall(p, QPointF(16, 16), 6, QColor(200, 20, 40));
    cornerLip(p, QColor(150, 104, 14));
}

// 04: blue steel with rivets.
void steelEdge(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, QColor(160, 180, 204));
    g.setColorAt(1, QColor(90, 108, 132));
    p.fillRect(QRectF(0, 0, T, 27), g);
    p.setPen(QPen(QColor(60, 74, 96), 1));
    p.drawLine(QPointF(0, 13.5), QPointF(T, 13.5));
    p.setPen(QPen(QColor(200, 214, 232), 0.8));
    p.drawLine(QPointF(0, 14.6), QPointF(T, 14.6));
    p.setPen(QPen(QColor(60, 74, 96), 1));
    // The plate joint, one pixel wide from x = 31 to 32. It lies wholly inside the tile and needs
    // no wrapped copies, giving one joint every 32 pixels.
    p.drawLine(QPointF(31.5, 0), QPointF(31.5, 27));
    alongEdge(p, [&] {
        rivet(p, QPointF(8, 7), 2.1, QColor(190, 200, 214));
        rivet(p, QPointF(24, 7), 2.1, QColor(190, 200, 214));
        rivet(p, QPointF(8, 20.5), 2.1, QColor(190, 200, 214));
        rivet(p, QPointF(24, 20.5), 2.1, QColor(190, 200, 214));
    });
    innerLip(p, QColor(50, 62, 80));
}

void steelCorner(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(30, 30, 30));
    p.save();
    // This replaces the piece clip set in sheet() instead of narrowing it, which is harmless only
    // because the rectangle stays inside the tile. The restore() after the stripes brings the
    // piece clip back.
    p.setClipRect(QRectF(3, 3, 26, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 196, 30));
    // Each stripe moves 32 to the right as it rises, so the series has to start left of the tile:
    // i = -2 begins at x = -20 on the bottom and arrives at 12 to 17 on the top. A width of 5 at a
    // spacing of 10 makes both colours equally wide.
    for (int i = -2; i < 6; ++i) {
        const qreal x = i * 10;
        p.drawPolygon(QPolygonF({{x, 32}, {x + 5, 32}, {x + 37, 0}, {x + 32, 0}}));
    }
    p.restore();
    p.setPen(QPen(QColor(110, 128, 150), 3));
    p.setBrush(Qt::NoBrush);
    // A pen 3 wide centred on 1.5 covers 0 to 3 on each side, exactly the margin that the stripe
    // clip left free.
    p.drawRect(QRectF(1.5, 1.5, 29, 29));
    for (const QPointF& c : {QPointF(4, 4), QPointF(28, 4), QPointF(4, 28), QPointF(28, 28)})
        rivet(p, c, 2.2, QColor(190, 200, 214));
    cornerLip(p, QColor(50, 62, 80));
}

// 05: green hedge with red berries.
void hedgeLeaves(QPainter& p, quint32 seed, qreal depth)
{
    ArtRandom random(seed);
    for (int i = 0; i < 36; ++i) {
        // The position, tint and angle are drawn once per leaf, outside the alongEdge call.
        // Picking them inside would give the three copies different values, and leaves cut at the
        // tile's end would no longer match.
        const QPointF c(random.between(0, T), random.between(1, depth));
        const int tint = random.range(0, 2);
        const QColor leaf = tint == 0   ? QColor(60, 140, 50)
                            : tint == 1 ? QColor(40, 110, 40)
                                        : QColor(90, 170, 70);
        const qreal angle = random.between(0, 180);
        alongEdge(p, [&] {
            p.save();
            p.translate(c);
            p.rotate(angle);
            p.setPen(QPen(QColor(24, 70, 24), 0.5));
            p.setBrush(leaf);
            p.drawEllipse(QPointF(0, 0), 3.6, 2.0);
            p.restore();
        });
    }
}

void hedgeEdge(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, 27), QColor(30, 84, 34));
    // A depth of 26 keeps leaf centres just above the lip; the corner uses 31 to cover its whole
    // tile, and another seed for a different pattern.
    hedgeLeaves(p, 505, 26);
    alongEdge(p, [&] {
        ArtKit::glossyBall(p, QPointF(9, 9), 2.0, QColor(220, 30, 40));
        ArtKit::glossyBall(p, QPointF(12, 11.5), 1.8, QColor(220, 30, 40));
        ArtKit::glossyBall(p, QPointF(25, 19), 2.0, QColor(220, 30, 40));
    });
    innerLip(p, QColor(86, 62, 34)); // the soil bed
}

void hedgeCorner(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(30, 84, 34));
    hedgeLeaves(p, 515, 31);
    ArtKit::glossyBall(p, QPointF(15, 15), 10, QColor(70, 160, 60));
    p.setPen(QPen(QColor(40, 110, 40), 0.8));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // runs from 200 to 320 degrees along the lower side of the ball.
    p.drawArc(QRectF(8, 8, 14, 14), 200 * 16, 120 * 16);
    ArtKit::glossyBall(p, QPointF(15, 15), 2.6, QColor(240, 220, 60));
    cornerLip(p, QColor(86, 62, 34));
}

// 06: red brick wall with a sandstone coping.
void brickEdge(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, 27), QColor(206, 196, 184));
    const QColor reds[] = {{176, 58, 44}, {160, 50, 40}, {188, 70, 52}};
    for (int course = 0; course < 2; ++course) {
        // Courses start at y = 1 and y = 14 and are 11.6 high, which leaves 1.4 of the background
        // showing between them as mortar.
        const qreal y = 1 + course * 13;
        const qreal offset = course ? 8 : 0;
        // Starting at -1 supplies the brick that enters from the left in the shifted course: col
        // -1 spans -7.2 to 7.2 and col 1 spans 24.8 to 39.2, the two ends of one brick across a
        // tile joint.
        for (int col = -1; col < 2; ++col) {
            const QRectF brick(offset + col * 16 + 0.8, y, 14.4, 11.6);
            // The + 2 keeps the remainder from going negative at col -1. Columns -1 and 1 both
            // give 1, so the brick split across the joint has one colour; in the second course
            // that is reds[2].
            const QColor c = reds[(course + ((col + 2) % 2)) % 3];
            p.fillRect(brick, c);
            p.fillRect(QRectF(brick.left(), brick.top(), brick.width(), 1.2), ArtKit::tone(c, 0.3));
            p.fillRect(QRectF(brick.left(), brick.bottom() - 1.2, brick.width(), 1.2),
                       ArtKit::tone(c, -0.35));
        }
    }
    innerLip(p, QColor(200, 176, 130));
}

void brickCorner(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(214, 190, 140), 4);
    p.setPen(QPen(QColor(160, 136, 92), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(9, 9, 14, 14));
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
    p.drawLine(QPointF(23, 9), QPointF(9, 23));
    cornerLip(p, QColor(200, 176, 130));
}

// 07: violet crystal band.
void crystal(QPainter& p, const QPointF& c, qreal w, qreal h, const QColor& colour)
{
    // The four outer points and the centre c form four triangular facets. Their tones fall from
    // 0.45 at the upper left to -0.4 at the lower right, and this shading turns with the piece
    // because it is drawn in the style's frame.
    const QPointF top(c.x(), c.y() - h);
    const QPointF right(c.x() + w, c.y());
    const QPointF bottom(c.x(), c.y() + h);
    const QPointF left(c.x() - w, c.y());
    p.setPen(QPen(ArtKit::tone(colour, -0.6), 0.8));
    p.setBrush(ArtKit::tone(colour, 0.45));
    p.drawPolygon(QPolygonF({top, c, left}));
    p.setBrush(ArtKit::tone(colour, 0.15));
    p.drawPolygon(QPolygonF({top, right, c}));
    p.setBrush(ArtKit::tone(colour, -0.15));
    p.drawPolygon(QPolygonF({left, c, bottom}));
    p.setBrush(ArtKit::tone(colour, -0.4));
    p.drawPolygon(QPolygonF({c, right, bottom}));
}

void crystalEdge(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, QColor(90, 50, 140));
    g.setColorAt(1, QColor(50, 24, 86));
    p.fillRect(QRectF(0, 0, T, 27), g);
    alongEdge(p, [&] {
        crystal(p, QPointF(8, 13.5), 6.5, 11, QColor(200, 90, 230));
        crystal(p, QPointF(24, 13.5), 5, 8, QColor(150, 110, 240));
    });
    innerLip(p, QColor(40, 18, 70));
}

void crystalCorner(QPainter& p)
{
    p.fillRect(QRectF(0, 0, T, T), QColor(50, 24, 86));
    const QPainterPath octagon = ArtKit::polygonPath(QPointF(16, 16), 8, 15, 22.5);
    ArtKit::fillOutlined(p, octagon, QColor(90, 50, 140), QColor(30, 10, 50), 1);
    crystal(p, QPointF(16, 16), 10, 10, QColor(230, 110, 200));
    cornerLip(p, QColor(40, 18, 70));
}

// 08: ice with icicles hanging towards the grid.
void iceEdge(QPainter& p)
{
    QLinearGradient g(0, 0, 0, 27);
    g.setColorAt(0, QColor(236, 250, 255));
    g.setColorAt(1, QColor(150, 206, 238));
    p.fillRect(QRectF(0, 0, T, 27), g);
    p.fillRect(QRectF(0, 0, T, 6), QColor(250, 254, 255)); // snow on top
    p.setPen(QPen(QColor(200, 226, 240), 0.8));
    p.drawLine(QPointF(0, 6), QPointF(T, 6));
    // One entry for each of the four icicles below. Measured from y = 6, the longest ends at 24
    // and so stays clear of the lip at 27.
    const qreal lengths[] = {14, 8, 18, 10};
    alongEdge(p, [&] {
        for (int i = 0; i < 4; ++i) {
            const qreal x = 4 + i * 8;
            QPainterPath icicle;
            icicle.moveTo(x - 3, 6);
            icicle.lineTo(x + 3, 6);
            icicle.lineTo(x, 6 + lengths[i]);
            icicle.closeSubpath();
            // The gradient runs across the icicle's own width, so it has to be built anew for each
            // x.
            QLinearGradient ig(x - 3, 0, x + 3, 0);
            ig.setColorAt(0, QColor(255, 255, 255));
            ig.setColorAt(1, QColor(120, 190, 230));
            ArtKit::fillOutlined(p, icicle, ig, QColor(90, 160, 210), 0.6);
        }
    });
    innerLip(p, QColor(70, 140, 190));
}

void iceCorner(QPainter& p)
{
    ArtKit::raisedBlock(p, QRectF(0, 0, T, T), QColor(180, 226, 248), 3.5);
    p.setPen(QPen(QColor(60, 130, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Each line passes through the centre, so three turns of 0, 60 and 120 degrees give all six
    // arms of the snowflake.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(16, 16);
        p.rotate(i * 60);
        p.drawLine(QPointF(0, -10), QPointF(0, 10));
        // The sign picks the end of the line, so both opposite arms get a pair of side branches
        // pointing outwards.
        for (int s : {-1, 1}) {
            p.drawLine(QPointF(0, s * 6), QPointF(3, s * 9));
            p.drawLine(QPointF(0, s * 6), QPointF(-3, s * 9));
        }
        p.restore();
    }
    cornerLip(p, QColor(70, 140, 190));
}

// The position in this table is the sheet index. A missing entry would still compile but leave
// null function pointers for sheet() to call, so the table must grow together with kSheetCount.
const Style kStyles[BorderArtist::kSheetCount] = {
    {stoneEdge, stoneCorner},     {woodEdge, woodCorner},   {goldEdge, goldCorner},
    {steelEdge, steelCorner},     {hedgeEdge, hedgeCorner}, {brickEdge, brickCorner},
    {crystalEdge, crystalCorner}, {iceEdge, iceCorner},
};

// Maps the style's drawing frame onto each piece of the sheet.
QTransform pieceTransform(int piece)
{
    // The case numbers follow the piece order of the sheet. Only the two side edges swap x and y;
    // the others keep or flip each axis, and adding T brings a flipped axis back into 0 to 32.
    switch (piece) {
    case 0:
        return QTransform(0, 1, 1, 0, 0, 0); // left edge: outside at the left
    case 1:
        // Here x becomes 32 - y and y becomes x, so the frame's outside at y = 0 lands on x = 32.
        return QTransform(0, 1, -1, 0, T, 0); // right edge: outside at the right
    case 2:
        return QTransform(); // top edge
    case 3:
        return QTransform(1, 0, 0, -1, 0, T); // bottom edge: outside at the bottom
    case 4:
        return QTransform(1, 0, 0, -1, 0, T); // bottom-left corner
    case 5:
        return QTransform(-1, 0, 0, -1, T, T); // bottom-right corner
    case 6:
        return QTransform(-1, 0, 0, 1, T, 0); // top-right corner
    default:
        return QTransform(); // top-left corner
    }
}

} // namespace

QImage BorderArtist::sheet(int index)
{
    // An index out of range is clamped instead of rejected: -3 gives the first style and 12 the
    // last.
    const Style& style = kStyles[qBound(0, index, kSheetCount - 1)];
    QImage image = ArtKit::newImage(ArtKit::kTile * kPieceCount, ArtKit::kTile, Qt::black);
    QPainter p(&image);
    ArtKit::setUp(p);
    for (int piece = 0; piece < kPieceCount; ++piece) {
        p.save();
        // Set before the translation, hence in sheet coordinates. It cuts off the wrapped copies
        // from alongEdge, which would otherwise paint over neighbouring pieces.
        p.setClipRect(QRectF(piece * T, 0, T, T));
        p.translate(piece * T, 0);
        // Passing true combines this with the translation instead of replacing it, and the piece
        // transform acts first. For piece 1 the frame point (5, 0) becomes (32, 5) in the tile and
        // (64, 5) on the sheet.
        p.setTransform(pieceTransform(piece), true);
        if (piece < 4)
            style.edge(p);
        else
            style.corner(p);
        // Needed on every pass, since the translation and piece transform would otherwise add up
        // from one piece to the next.
        p.restore();
    }
    // Painting has to end before the image is handed on, as p would still be active on it during
    // the return.
    p.end();
    return ArtKit::opaque(image);
}

} // namespace krax::tools
