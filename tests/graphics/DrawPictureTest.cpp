/*
 * Checks the drawing of a picture pair at a chosen scale, and the making of such a pair from a
 * file's icon. The drawing tests paint into a white image in memory whose pixel ratio they set
 * themselves, so they run the same on any screen. Colours tell the halves apart, red for the
 * normal and blue for the double one. The icon tests use a folder that exists and a path that does
 * not, to reach both the file's own icon and the fallback.
 */
#include "TempHomeTest.h"
#include "TestPictures.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/NilObjectException.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using krax::graphics::Graphics;
using krax::graphics::NilObjectException;
using krax::graphics::PictureRef;
using krax::graphics::PictureTVX;
using krax::graphics::ExtensionGraphics::DrawPictureTVX;
using krax::graphics::ExtensionGraphics::IconRetinaTVX;
using krax::platform::FolderItem;
using krax::test::pixelOf;
using krax::test::solidPicture;

using krax::test::areaOf;
using krax::test::shown;

namespace {

// A red normal half of 32 x 32 and a blue double half of 64 x 64.
PictureTVX redBluePair()
{
    return PictureTVX(solidPicture(32, 32, Qt::red), solidPicture(64, 64, Qt::blue));
}

// The pair drawn at (x, y) with the scale into a white area of 40 x 40 logical
// pixels whose device pixel ratio is `ratio`.
QImage drawn(const PictureTVX* pair, int x, int y, int scale, qreal ratio)
{
    // The bitmap grows with the ratio, 80 by 80 at ratio 2, while the Graphics below is told 40 by
    // 40 in either case.
    QImage image(QSize(40, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Must come before the painter is made, since the painter takes its scaling from the image
    // when it begins.
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    Graphics g(painter, 40, 40);
    DrawPictureTVX(g, pair, x, y, scale);
    // Ends the painting first, so that no painter is active on the image when it is returned.
    painter.end();
    return image;
}

} // namespace

TEST(DrawPictureTest, DrawsTheHalfOfTheScaleAtTheNormalSize)
{
    const PictureTVX pair = redBluePair();

    const QImage normal = drawn(&pair, 3, 4, 1, 1.0);
    EXPECT_EQ(areaOf(normal, Qt::red), QRect(3, 4, 32, 32));
    EXPECT_TRUE(areaOf(normal, Qt::blue).isEmpty());

    // On a double-density device the 64-pixel half fills 32 logical pixels, pixel for pixel.
    const QImage sharp = drawn(&pair, 3, 4, 2, 2.0);
    // The place 3, 4 doubles to 6, 8 in device pixels, and the 64 pixels of the picture keep their
    // number.
    EXPECT_EQ(areaOf(sharp, Qt::blue), QRect(6, 8, 64, 64));
    EXPECT_TRUE(areaOf(sharp, Qt::red).isEmpty());
}

TEST(DrawPictureTest, HonoursTheMask)
{
    PictureTVX pair = redBluePair();
    // This format has an alpha channel, which the transparent left column needs.
    QImage half(32, 32, QImage::Format_ARGB32);
    half.fill(Qt::red);
    for (int y = 0; y < 32; ++y)
        half.setPixelColor(0, y, Qt::transparent);
    // Replaces the normal half only, the one that scale 1 draws.
    pair.Pic = krax::graphics::Picture::fromImage(half);
    const QImage image = drawn(&pair, 0, 0, 1, 1.0);
    // Column 0 lets the white ground through, and column 1 is the first red one.
    EXPECT_EQ(image.pixelColor(0, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 5), QColor(Qt::red));
}

TEST(DrawPictureTest, DrawsNothingForAMissingPairOrHalf)
{
    const QImage blank = drawn(nullptr, 0, 0, 1, 1.0);
    PictureTVX pair = redBluePair();
    // Scale 2 asks for exactly this half, while the red one is still there.
    pair.Pic2x = nullptr;
    EXPECT_EQ(drawn(&pair, 0, 0, 2, 2.0), drawn(nullptr, 0, 0, 2, 2.0))
        << "the normal half does not stand in";
    // Shows that the image drawn without a pair is wholly white, so the comparison is not between
    // two equally wrong drawings.
    EXPECT_EQ(areaOf(blank, Qt::white), QRect(0, 0, 40, 40));
}

TEST(DrawPictureTest, AScaleBelowOneDrawsTheNormalHalfAtItsSize)
{
    const PictureTVX pair = redBluePair();
    // Scale 0 is treated like 1 and does not shrink the picture to nothing.
    EXPECT_EQ(areaOf(drawn(&pair, 0, 0, 0, 1.0), Qt::red), QRect(0, 0, 32, 32));
}

// Takes homePath from the base class, an existing folder under which a missing file can be named.
class IconRetinaTest : public krax::test::TempHomeTest
{};

TEST_F(IconRetinaTest, GivesTheFilesIconAtBothSizes)
{
    // A folder serves as the file here; the size 16 is that of the normal half, and the double one
    // has 32.
    const std::optional<PictureTVX> pair = IconRetinaTVX(FolderItem(homePath()), 16, nullptr, false, -1);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Pic->size(), QSize(16, 16));
    EXPECT_EQ(pair->Pic2x->size(), QSize(32, 32));
}

TEST_F(IconRetinaTest, AMissingFileTakesCopiesOfTheFallback)
{
    const FolderItem missing(homePath() + QStringLiteral("/missing.txt"));
    // With neither a file nor a fallback there is no pair at all, rather than a pair of null
    // halves.
    EXPECT_FALSE(IconRetinaTVX(missing, 16, nullptr, false, -1));

    const PictureTVX fallback(solidPicture(16, 16, Qt::red), solidPicture(32, 32, Qt::blue));
    const std::optional<PictureTVX> pair = IconRetinaTVX(missing, 16, &fallback, false, -1);
    ASSERT_TRUE(pair);
    // Other picture objects with equal pixels: a caller that changes the result leaves the
    // fallback as it was.
    EXPECT_NE(pair->Pic, fallback.Pic);
    EXPECT_NE(pair->Pic2x, fallback.Pic2x);
    EXPECT_EQ(pair->Pic->image(), fallback.Pic->image());
    EXPECT_EQ(pair->Pic2x->image(), fallback.Pic2x->image());
}

TEST_F(IconRetinaTest, AFallbackWithoutTheNeededHalfIsANilObject)
{
    const FolderItem missing(homePath() + QStringLiteral("/missing.txt"));
    PictureTVX fallback(solidPicture(16, 16, Qt::red), nullptr);
    fallback.Pic2x = nullptr;
    // One half cannot be copied, and the call throws instead of returning a pair with only the
    // normal half.
    EXPECT_THROW(IconRetinaTVX(missing, 16, &fallback, false, -1), NilObjectException);
}
