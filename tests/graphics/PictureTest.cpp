/*
 * Checks single pictures: how they are created, how their mask relates to alpha, and what
 * brightening, mirroring and scaling do to both. A mask is an opaque grey picture whose value is
 * 255 - alpha, so black is solid and white is clear. Operations that give a new picture leave
 * their source alone, whereas setMask() changes the picture it is called on. Sizes without pixels
 * give a null reference instead of an exception.
 */
#include "graphics/Picture.h"

#include "TestPictures.h"

#include <gtest/gtest.h>

using krax::graphics::Picture;
using krax::graphics::PictureRef;
using krax::test::pixelOf;
using krax::test::solidPicture;

TEST(PictureTest, NewPicturesAreFilledDeterministically)
{
    const PictureRef opaque = Picture::create(3, 2);
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->hasMask());
    const PictureRef clear = Picture::createTransparent(3, 2);
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->hasMask());
    // Every pixel is read because a new image's memory is undefined until it is filled.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(pixelOf(opaque, x, y), QColor(Qt::white));
            EXPECT_EQ(pixelOf(clear, x, y).alpha(), 0);
        }
    }
    // One side of zero or less is enough for there to be no picture.
    EXPECT_FALSE(Picture::create(0, 5));
    EXPECT_FALSE(Picture::createTransparent(5, -1));
}

TEST(PictureTest, AnImageWithAlphaHasAMaskAndOneWithoutIsOpaque)
{
    EXPECT_TRUE(solidPicture(2, 2, QColor(10, 20, 30, 128), true)->hasMask());
    const PictureRef opaque = solidPicture(2, 2, QColor(10, 20, 30));
    EXPECT_FALSE(opaque->hasMask());
    EXPECT_EQ(pixelOf(opaque, 1, 1).alpha(), 255);
    // A null image gives no picture, so callers have to test the result.
    EXPECT_FALSE(Picture::fromImage(QImage()));
}

TEST(PictureTest, TheMaskIsLighterWhereThePictureIsMoreTransparent)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(200, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(200, 0, 0, 55));
    image.setPixelColor(2, 0, QColor(200, 0, 0, 0));
    const PictureRef picture = Picture::fromImage(image);

    const PictureRef mask = picture->copyMask();
    ASSERT_TRUE(mask);
    EXPECT_FALSE(mask->hasMask());
    EXPECT_EQ(pixelOf(mask, 0, 0), QColor(0, 0, 0));
    // Alpha 55 becomes grey 255 - 55 = 200, equal in all three components.
    EXPECT_EQ(pixelOf(mask, 1, 0), QColor(200, 200, 200));
    EXPECT_EQ(pixelOf(mask, 2, 0), QColor(255, 255, 255));

    // Setting the mask back on the opaque image restores the transparency.
    const PictureRef copy = picture->copyWithoutMask();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->hasMask());
    EXPECT_EQ(pixelOf(copy, 1, 0).alpha(), 255);
    // Setting the mask inverts it again: grey 200 gives alpha 55.
    copy->setMask(mask.get());
    EXPECT_TRUE(copy->hasMask());
    EXPECT_EQ(pixelOf(copy, 0, 0).alpha(), 255);
    EXPECT_EQ(pixelOf(copy, 1, 0).alpha(), 55);
    EXPECT_EQ(pixelOf(copy, 2, 0).alpha(), 0);
    // Colours multiplied by alpha lose precision: 200 * 55 / 255 is stored as 43, which reads back
    // as about 199.
    EXPECT_NEAR(pixelOf(copy, 1, 0).red(), 200, 3);
}

TEST(PictureTest, APictureWithoutMaskHasNoMaskCopyAndLosingItsMaskMakesItOpaque)
{
    EXPECT_FALSE(solidPicture(2, 2, Qt::red)->copyMask());
    const PictureRef picture = solidPicture(2, 2, QColor(0, 0, 255, 0), true);
    // A null mask removes the present one, and the fully clear picture becomes fully opaque.
    picture->setMask(nullptr);
    EXPECT_FALSE(picture->hasMask());
    EXPECT_EQ(pixelOf(picture, 0, 0).alpha(), 255);
    // A mask must have the picture's own size; 3 x 3 on 2 x 2 is refused.
    EXPECT_THROW(picture->setMask(Picture::create(3, 3).get()), std::invalid_argument);
}

TEST(PictureTest, BrighteningMovesColoursTowardWhiteAndKeepsTheMask)
{
    const PictureRef picture = solidPicture(1, 1, QColor(0, 51, 255, 100), true);
    // Each component moves 150/255 of its remaining way to 255, so dark ones move far and a full
    // 255 stays put. Alpha takes no part.
    const PictureRef brighter = picture->brightenedLinear(150);
    ASSERT_TRUE(brighter);
    EXPECT_TRUE(brighter->hasMask());
    const QColor color = pixelOf(brighter, 0, 0);
    EXPECT_EQ(color.alpha(), 100);
    // 0 + 255 * 150 / 255 and 51 + 204 * 150 / 255, give or take premultiplication.
    EXPECT_NEAR(color.red(), 150, 2);
    EXPECT_NEAR(color.green(), 171, 2);
    EXPECT_NEAR(color.blue(), 255, 2);
    EXPECT_EQ(pixelOf(picture, 0, 0).red(), 0) << "the source is unchanged";
}

TEST(PictureTest, MirroringAndScalingCarryTheMask)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const PictureRef picture = Picture::fromImage(image);

    const PictureRef mirrored = picture->hMirrored();
    EXPECT_TRUE(mirrored->hasMask());
    EXPECT_EQ(pixelOf(mirrored, 0, 0).alpha(), 0);
    EXPECT_EQ(pixelOf(mirrored, 1, 0), QColor(255, 0, 0));

    // Without smoothing each source pixel becomes a 2 x 2 block, so columns 0 and 1 are pure red
    // and 2 and 3 clear.
    const PictureRef doubled = picture->scaled(4, 2, false);
    EXPECT_TRUE(doubled->hasMask());
    EXPECT_EQ(pixelOf(doubled, 1, 1), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(doubled, 2, 1).alpha(), 0);
    EXPECT_FALSE(picture->scaled(0, 2, true));
}
