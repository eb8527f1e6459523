/*
 * Renders the sample game's pictures and measures them, since drawn artwork has no reference files
 * to compare with. Sizes, transparency and repeatability are checked for each path the generator
 * lists. Sheets are cut into cells of 32 by 32 pixels, and ImageMetrics gives the distance between
 * cells, so that styles, enemies and animation frames can be told apart by number. The thresholds
 * are lower where pictures are meant to resemble each other.
 */
#include "samplegame/SampleGameArt.h"

#include "ImageMetrics.h"

#include <QSet>

#include <gtest/gtest.h>

using krax::test::ImageMetrics;
using krax::tools::SampleGameArt;

namespace {

// The player icons do not lie in this folder and are named by their bare file name instead.
QString graphic(const QString& name)
{
    return QStringLiteral("KRAX Graphics/") + name + QStringLiteral(".png");
}

// Sheets run along their longer side: cell 2 starts at x = 64 in a sheet of 256 by 32, and at y =
// 64 in the breakable blocks, which are 32 by 256.
QImage cell(const QImage& sheet, int index)
{
    if (sheet.width() >= sheet.height())
        return sheet.copy(index * 32, 0, 32, 32);
    return sheet.copy(0, index * 32, 32, 32);
}

QStringList enemySheets()
{
    QStringList paths;
    for (char kind = 'A'; kind <= 'J'; ++kind)
        paths << graphic(QStringLiteral("Enemy ") + QLatin1Char(kind));
    return paths;
}

// Every pair of pictures differs by at least `minimum` (mean per channel, 0 .. 255).
::testing::AssertionResult allDistinct(const QList<QImage>& images, double minimum)
{
    // Starting j after i compares each pair once and no picture with itself. Pictures of different
    // sizes count as 255 apart.
    for (int i = 0; i < images.size(); ++i) {
        for (int j = i + 1; j < images.size(); ++j) {
            const double d = ImageMetrics::difference(images[i], images[j]);
            if (d < minimum)
                return ::testing::AssertionFailure()
                       << "pictures " << i << " and " << j << " differ by only " << d;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SampleGameArt, ThirtyFiveImagesEachAtItsSize)
{
    const QStringList paths = SampleGameArt::imagePaths();
    // 10 floors, 8 borders, 2 block sheets, 10 enemies, coin, teleporter, boss and 2 players make
    // 35. The set below has the same size only if no path is listed twice.
    EXPECT_EQ(paths.size(), 35);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 35);
    for (const QString& path : paths) {
        const QImage image = SampleGameArt::render(path);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), SampleGameArt::imageSize(path)) << path.toStdString();
    }
    // The loop compares render() with imageSize(), which could be wrong together; these written
    // sizes pin one picture of each kind.
    EXPECT_EQ(SampleGameArt::imageSize(QStringLiteral("player1_icon.png")), QSize(32, 32));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("BGPattern 10"))), QSize(32, 32));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Border 08"))), QSize(256, 32));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Fixed Blocks"))), QSize(256, 32));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Breakable Blocks"))), QSize(32, 256));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Coin"))), QSize(256, 32));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Teleporter"))), QSize(256, 32));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Head Boss"))), QSize(96, 96));
    EXPECT_EQ(SampleGameArt::imageSize(graphic(QStringLiteral("Enemy J"))), QSize(256, 32));
}

TEST(SampleGameArt, UnknownPathsHaveNoPicture)
{
    // A file of the game that is no picture has no valid size. The two names after it lie one past
    // the last enemy and the last floor.
    EXPECT_FALSE(SampleGameArt::imageSize(QStringLiteral("KRAX Levels.plist")).isValid());
    EXPECT_TRUE(SampleGameArt::render(graphic(QStringLiteral("Enemy K"))).isNull());
    EXPECT_TRUE(SampleGameArt::render(graphic(QStringLiteral("BGPattern 11"))).isNull());
}

TEST(SampleGameArt, SpritesAreTransparentAroundTheirShapeInEveryFrame)
{
    for (const QString& path : SampleGameArt::imagePaths()) {
        if (!SampleGameArt::hasTransparency(path))
            continue;
        const QImage image = SampleGameArt::render(path);
        ASSERT_TRUE(image.hasAlphaChannel()) << path.toStdString();
        if (image.width() > 32 && image.height() > 32)
            continue; // the boss: one picture over 3 by 3 cells, checked below
        // A sheet has 8 cells and a player icon 1.
        const int cells = (image.width() / 32) * (image.height() / 32);
        for (int i = 0; i < cells; ++i) {
            // Counts cells row by row for either direction: cell 3 lies at (96, 0) in a sheet 256
            // wide, and at (0, 96) in one 32 wide, where each row holds a single cell.
            const QImage frame = image.copy((i * 32) % image.width(), (i * 32) / image.width() * 32, 32, 32);
            // A clear corner and at least one solid pixel in each frame, so neither a filled
            // background nor an empty frame passes.
            EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0) << path.toStdString() << " cell " << i;
            EXPECT_GT(ImageMetrics::opaquePixels(frame), 0) << path.toStdString() << " cell " << i;
        }
        if (path !=
            graphic(QStringLiteral("Breakable Blocks"))) { // blocks are only rounded off at the corners
            // More than a tenth of the area must be clear: over 819 pixels in a sheet, over 102 in
            // an icon.
            EXPECT_GT(ImageMetrics::transparentPixels(image), image.width() * image.height() / 10)
                << path.toStdString();
        }
    }
}

TEST(SampleGameArt, BossIsTransparentAroundItsHead)
{
    const QImage boss = SampleGameArt::render(graphic(QStringLiteral("Head Boss")));
    ASSERT_EQ(boss.size(), QSize(96, 96));
    // 95 is the last pixel in a picture of 96, so these are the outermost corners.
    for (const QPoint& corner : {QPoint(0, 0), QPoint(95, 0), QPoint(0, 95), QPoint(95, 95)})
        EXPECT_EQ(qAlpha(boss.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(boss.pixel(48, 48)), 255);
    // The head has to fill more than a third of the picture, 3072 of 9216 pixels.
    EXPECT_GT(ImageMetrics::opaquePixels(boss), 96 * 96 / 3);
}

TEST(SampleGameArt, SpritesAreTheOnesWithTransparency)
{
    // Other tests let hasTransparency() decide which pictures they look at, so a wrong answer
    // there would only make them skip some. This list fixes the answer by name.
    for (const QString& path :
         {QStringLiteral("player1_icon.png"), QStringLiteral("player2_icon.png"),
          graphic(QStringLiteral("Coin")), graphic(QStringLiteral("Teleporter")),
          graphic(QStringLiteral("Head Boss")), graphic(QStringLiteral("Breakable Blocks"))})
        EXPECT_TRUE(SampleGameArt::hasTransparency(path)) << path.toStdString();
    for (const QString& path : enemySheets())
        EXPECT_TRUE(SampleGameArt::hasTransparency(path)) << path.toStdString();
}

TEST(SampleGameArt, FloorsBordersAndFixedBlocksAreOpaque)
{
    for (const QString& path : SampleGameArt::imagePaths()) {
        if (SampleGameArt::hasTransparency(path))
            continue;
        const QImage image = SampleGameArt::render(path);
        EXPECT_FALSE(image.hasAlphaChannel()) << path.toStdString();
    }
    // Named here for the same reason: if every picture claimed transparency, the loop above would
    // check nothing.
    EXPECT_FALSE(SampleGameArt::hasTransparency(graphic(QStringLiteral("BGPattern 01"))));
    EXPECT_FALSE(SampleGameArt::hasTransparency(graphic(QStringLiteral("Border 01"))));
    EXPECT_FALSE(SampleGameArt::hasTransparency(graphic(QStringLiteral("Fixed Blocks"))));
}

TEST(SampleGameArt, FloorPatternsRepeatSeamlessly)
{
    for (int i = 1; i <= 10; ++i) {
        // Padded to two digits: 1 becomes "01" and 10 stays "10".
        const QString path = graphic(QStringLiteral("BGPattern %1").arg(i, 2, 10, QLatin1Char('0')));
        const double ratio = ImageMetrics::seamRatio(SampleGameArt::render(path));
        // A seamless tile gives about 1 or less; the margin up to 1.6 allows for patterns that
        // happen to have a strong line at the edge.
        EXPECT_LT(ratio, 1.6) << path.toStdString();
    }
}

TEST(SampleGameArt, FloorPatternsAreDistinct)
{
    QList<QImage> floors;
    for (int i = 1; i <= 10; ++i)
        floors << SampleGameArt::render(
            graphic(QStringLiteral("BGPattern %1").arg(i, 2, 10, QLatin1Char('0'))));
    // At least 20 of 255 on average per channel, so that floors differ in more than small details.
    EXPECT_TRUE(allDistinct(floors, 20));
}

TEST(SampleGameArt, BordersAreDistinctAndTheirPiecesToo)
{
    QList<QImage> topEdges;
    for (int i = 1; i <= 8; ++i) {
        const QImage sheet =
            SampleGameArt::render(graphic(QStringLiteral("Border %1").arg(i, 2, 10, QLatin1Char('0'))));
        // One piece stands for the whole border when borders are compared with each other.
        topEdges << cell(sheet, 2);
        // edges and corners of one border differ from each other
        QList<QImage> pieces;
        for (int piece = 0; piece < 8; ++piece)
            pieces << cell(sheet, piece);
        // Only 3 is asked for, since the pieces of one border share their style and differ mainly
        // in how they are turned.
        EXPECT_TRUE(allDistinct(pieces, 3)) << "Border " << i;
    }
    EXPECT_TRUE(allDistinct(topEdges, 20));
}

TEST(SampleGameArt, BlockStylesAreDistinct)
{
    const QImage fixed = SampleGameArt::render(graphic(QStringLiteral("Fixed Blocks")));
    const QImage breakable = SampleGameArt::render(graphic(QStringLiteral("Breakable Blocks")));
    QList<QImage> fixedStyles;
    QList<QImage> breakableStyles;
    // The two sheets run in different directions; cell() works that out from their shape.
    for (int i = 0; i < 8; ++i) {
        fixedStyles << cell(fixed, i);
        breakableStyles << cell(breakable, i);
    }
    EXPECT_TRUE(allDistinct(fixedStyles, 20));
    EXPECT_TRUE(allDistinct(breakableStyles, 20));
}

TEST(SampleGameArt, EnemyKindsAreDistinctAndAnimated)
{
    QList<QImage> firstFrames;
    for (const QString& path : enemySheets()) {
        const QImage sheet = SampleGameArt::render(path);
        firstFrames << cell(sheet, 0);
        QList<QImage> frames;
        for (int i = 0; i < 8; ++i)
            frames << cell(sheet, i);
        // the animation moves: the frames are not all the same
        double largest = 0;
        // Takes the frame farthest from the first, so an animation may repeat frames or pass
        // through its starting pose again.
        for (int i = 1; i < 8; ++i)
            largest = qMax(largest, ImageMetrics::difference(frames[0], frames[i]));
        EXPECT_GT(largest, 2.0) << path.toStdString();
    }
    // Less than for floors and blocks, because much of each frame is transparent and so the same
    // grey in both pictures.
    EXPECT_TRUE(allDistinct(firstFrames, 12));
}

TEST(SampleGameArt, CoinAndTeleporterAreAnimated)
{
    for (const QString& name : {QStringLiteral("Coin"), QStringLiteral("Teleporter")}) {
        const QImage sheet = SampleGameArt::render(graphic(name));
        // Two frames are enough here: a sheet with one picture repeated would give 0.
        EXPECT_GT(ImageMetrics::difference(cell(sheet, 0), cell(sheet, 2)), 2.0) << name.toStdString();
    }
}

TEST(SampleGameArt, PlayersDiffer)
{
    // The icons must be easy to tell apart, not merely unequal.
    EXPECT_GT(ImageMetrics::difference(SampleGameArt::render(QStringLiteral("player1_icon.png")),
                                       SampleGameArt::render(QStringLiteral("player2_icon.png"))),
              10);
}

TEST(SampleGameArt, RenderingIsRepeatable)
{
    // QImage compares the pixels, so a drawing that depended on chance or on what was rendered
    // before would fail.
    for (const QString& path : SampleGameArt::imagePaths())
        EXPECT_EQ(SampleGameArt::render(path), SampleGameArt::render(path)) << path.toStdString();
}
