/*
 * Checks scaling and dimming of single pictures, mostly by result size and by sampled or complete
 * pixels. Scaling first finds one ratio for both sides, the smaller of the two, so the image fits
 * the requested size undistorted. The flags then decide whether it may grow, whether it is
 * centred, whether the result keeps the requested size as a canvas, and whether it is smoothed. If
 * nothing has to change, the source itself comes back. Dimming, by contrast, makes a new picture,
 * with a brightness chosen by style.
 */
#include "TestPictures.h"
#include "graphics/ExtensionGraphics.h"
#include "graphics/NilObjectException.h"

#include <gtest/gtest.h>

using krax::graphics::NilObjectException;
using krax::graphics::Picture;
using krax::graphics::PictureRef;
using krax::graphics::ExtensionGraphics::MakeDisabledTVX;
using krax::graphics::ExtensionGraphics::ScalePictureWithMask;
using krax::graphics::ExtensionGraphics::ScaleTVX;
using krax::test::pixelOf;
using krax::test::solidPicture;

namespace {

struct ScaleCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    QSize source;
    QSize requested;
    bool allowEnlarge;
    bool keepSize;
    QSize expected;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ScaleCase; without it failures would show the raw bytes of the case.
void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScaledSizeTest : public ::testing::TestWithParam<ScaleCase>
{};

TEST_P(ScaledSizeTest, KeepsTheAspectRatioWithTheSmallerRatioGoverning)
{
    const ScaleCase& c = GetParam();
    const PictureRef source = solidPicture(c.source.width(), c.source.height(), Qt::red);
    // Centring and smoothing are off, as neither affects the size.
    const PictureRef result = ScalePictureWithMask(source, c.requested.width(), c.requested.height(),
                                                   c.allowEnlarge, false, c.keepSize, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), c.expected);
}

// Fractions are dropped. For 40 x 21 into 20 x 10 the ratios are 0.5 and 0.476; the smaller gives
// 40 * 10 / 21 = 19.05, so 19 x 10. For 33 x 32 into 16 x 16 the width governs and 32 * 16 / 33 =
// 15.5 gives 15. For 100 x 2 into 10 x 10 the height would be 0.2, which is raised to 1. With the
// size kept, the result is the requested size whatever the image measures.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledSizeTest,
    ::testing::Values(ScaleCase{"Shrink", {100, 50}, {50, 50}, false, false, {50, 25}},
                      ScaleCase{"ShrinkKeepingSize", {100, 50}, {50, 50}, false, true, {50, 50}},
                      ScaleCase{"Enlarge", {20, 10}, {40, 40}, true, false, {40, 20}},
                      ScaleCase{"SmallOnCanvas", {20, 10}, {40, 40}, false, true, {40, 40}},
                      ScaleCase{"OddHeightGoverns", {40, 21}, {20, 10}, false, false, {19, 10}},
                      ScaleCase{"OddWidthRoundsDown", {33, 32}, {16, 16}, false, false, {16, 15}},
                      ScaleCase{"ZeroGivesOnePixel", {8, 8}, {0, 0}, false, false, {1, 1}},
                      ScaleCase{"NegativeGivesOnePixel", {8, 8}, {-4, 3}, true, false, {1, 1}},
                      ScaleCase{"NeverBelowOnePixel", {100, 2}, {10, 10}, false, false, {10, 1}}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

} // namespace

TEST(ScalePictureWithMaskTest, AnswersThePictureItselfWhenNothingIsToBeDone)
{
    const PictureRef picture = solidPicture(20, 10, Qt::red);
    // The result is compared by reference, so an equal copy would fail. At the exact size no
    // combination of all flags off or all on leads to a copy.
    for (const bool flag : {false, true})
        EXPECT_EQ(ScalePictureWithMask(picture, 20, 10, flag, flag, flag, flag), picture);
    EXPECT_EQ(ScalePictureWithMask(picture, 40, 40, false, true, false, true), picture)
        << "a picture that fits keeps its size and is not copied";
    EXPECT_EQ(ScaleTVX(picture, 40, 40, false, false, false, false), picture);
    // No picture in gives no picture out, unlike dimming, which throws.
    EXPECT_FALSE(ScalePictureWithMask(nullptr, 10, 10, true, true, true, true));
}

TEST(ScalePictureWithMaskTest, PlacesTheImageTopLeftOrCentredOnAKeptSize)
{
    struct Case
    {
        QSize source;
        QSize requested;
        bool allowEnlarge;
        bool center;
        // Where the image should lie on the canvas; outside it the result must be clear.
        QRect image;
    };
    // Centring halves the free space and drops the fraction: a 50 x 25 image on 50 x 50 starts at
    // y = 25 / 2 = 12. At its own 20 x 10 on 40 x 40 it starts at (10, 15), and enlarged to 40 x
    // 20 at (0, 10).
    const Case cases[] = {
        {{100, 50}, {50, 50}, false, false, {0, 0, 50, 25}},
        {{100, 50}, {50, 50}, false, true, {0, 12, 50, 25}},
        {{20, 10}, {40, 40}, false, false, {0, 0, 20, 10}},
        {{20, 10}, {40, 40}, false, true, {10, 15, 20, 10}},
        {{20, 10}, {40, 40}, true, true, {0, 10, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.source.width() << "x" << c.source.height() << " center " << c.center);
        // The source is opaque but has a mask, and that is what makes the border clear; the next
        // test shows the border without one.
        const PictureRef masked = solidPicture(c.source.width(), c.source.height(), Qt::red, true);
        const PictureRef result = ScalePictureWithMask(masked, c.requested.width(), c.requested.height(),
                                                       c.allowEnlarge, c.center, true, false);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->size(), c.requested);
        EXPECT_TRUE(result->hasMask());
        for (int y = 0; y < result->height(); ++y) {
            for (int x = 0; x < result->width(); ++x) {
                const bool inside = c.image.contains(x, y);
                ASSERT_EQ(pixelOf(result, x, y).alpha(), inside ? 255 : 0) << "at " << x << "," << y;
                if (inside) {
                    ASSERT_EQ(pixelOf(result, x, y), QColor(Qt::red));
                }
            }
        }
    }
}

TEST(ScalePictureWithMaskTest, APictureWithoutMaskGetsAWhiteBorder)
{
    const PictureRef result =
        ScalePictureWithMask(solidPicture(20, 10, Qt::blue), 40, 40, false, true, true, true);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->hasMask());
    EXPECT_EQ(pixelOf(result, 0, 0), QColor(Qt::white));
    // Centred, the image covers x 10 to 29 and y 15 to 24, so (20, 20) is inside it.
    EXPECT_EQ(pixelOf(result, 20, 20), QColor(Qt::blue));
}

TEST(ScalePictureWithMaskTest, KeepsPartialTransparencyAtEitherQuality)
{
    for (const bool highQuality : {false, true}) {
        const PictureRef source = solidPicture(8, 8, QColor(0, 128, 0, 100), true);
        const PictureRef result = ScalePictureWithMask(source, 4, 4, false, false, false, highQuality);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->size(), QSize(4, 4));
        EXPECT_TRUE(result->hasMask());
        // The source is uniform, so smoothing cannot change it. Green has the wider tolerance
        // because colours multiplied by an alpha of 100 lose precision.
        EXPECT_NEAR(pixelOf(result, 2, 2).alpha(), 100, 1);
        EXPECT_NEAR(pixelOf(result, 2, 2).green(), 128, 3);
    }
}

TEST(ScalePictureWithMaskTest, SmoothingIsAskedForOnlyWithHighQuality)
{
    // A checkerboard halves to its average when smoothed and to one of its
    // colours when picked by nearest pixel.
    QImage board(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            board.setPixelColor(x, y, (x + y) % 2 ? Qt::white : Qt::black);
    // Halving merges blocks of two black and two white pixels, whose average is 127.5.
    const PictureRef picture = Picture::fromImage(board);
    const int plain = pixelOf(ScalePictureWithMask(picture, 2, 2, false, false, false, false), 0, 0).red();
    const int smooth = pixelOf(ScalePictureWithMask(picture, 2, 2, false, false, false, true), 0, 0).red();
    EXPECT_TRUE(plain == 0 || plain == 255) << plain;
    EXPECT_NEAR(smooth, 128, 30);
}

TEST(ScalePictureWithMaskTest, AKeptSizeWithoutPixelsIsANilObject)
{
    // With the size kept, a 0 x 0 canvas is needed and cannot be made. Without that flag the same
    // request gives a 1 x 1 picture.
    EXPECT_THROW(ScalePictureWithMask(solidPicture(4, 4, Qt::red), 0, 0, false, false, true, false),
                 NilObjectException);
}

TEST(MakeDisabledTest, BrightensByTheStrengthOfTheStyleAndKeepsTheMask)
{
    struct Case
    {
        int style;
        int brightness;
    };
    // Styles 1 and 2 have strengths of their own; any other number tried here, even a negative
    // one, gets 150.
    const Case cases[] = {{1, 220}, {2, 75}, {0, 150}, {3, 150}, {-1, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // A black source makes the expected red equal to the brightness: 0 + 255 * 220 / 255 =
        // 220.
        const PictureRef source = solidPicture(6, 3, QColor(0, 0, 0, 200), true);
        const PictureRef result = MakeDisabledTVX(source, c.style);
        ASSERT_TRUE(result);
        EXPECT_NE(result, source);
        EXPECT_EQ(result->size(), source->size());
        EXPECT_TRUE(result->hasMask());
        EXPECT_EQ(pixelOf(result, 3, 1).alpha(), 200);
        EXPECT_NEAR(pixelOf(result, 3, 1).red(), c.brightness, 2);
    }
}

TEST(MakeDisabledTest, APictureWithoutMaskStaysOpaqueAndNoneIsANilObject)
{
    const PictureRef result = MakeDisabledTVX(solidPicture(2, 2, Qt::black), 2);
    EXPECT_FALSE(result->hasMask());
    // An opaque picture loses nothing to alpha, so the grey can be compared exactly.
    EXPECT_EQ(pixelOf(result, 0, 0), QColor(75, 75, 75));
    EXPECT_THROW(MakeDisabledTVX(nullptr, 1), NilObjectException);
}
