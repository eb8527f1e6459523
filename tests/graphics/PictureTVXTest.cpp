/*
 * Checks the pair of pictures that stands for one image at normal and at double resolution.
 * Constructing a pair fills in a missing half from the other; drawing and settings then go to the
 * normal half first and to the double half with places and sizes doubled. Questions such as width,
 * fore colour and text measures are answered by the normal half. Copies that are faded, mirrored,
 * dimmed or scaled are made half by half. Pic and Pic2x can be reassigned, so several tests clear
 * a half after construction to see what happens without it.
 */
#include "graphics/PictureTVX.h"

#include "QtPrinters.h"
#include "TestPictures.h"
#include "graphics/NilObjectException.h"

#include <gtest/gtest.h>

using krax::graphics::NilObjectException;
using krax::graphics::Picture;
using krax::graphics::PictureRef;
using krax::graphics::PictureTVX;
using krax::test::pixelOf;
using krax::test::solidPicture;

namespace {

// Whether the picture has any pixel that is not white.
bool hasInk(const PictureRef& picture)
{
    // A transparent pixel counts as ink too, since its colour is not opaque white; the tests use
    // this on opaque pictures.
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            if (pixelOf(picture, x, y) != QColor(Qt::white))
                return true;
    return false;
}

PictureTVX whitePair(QSize normal)
{
    // Both halves are given, so nothing is derived and they start out white and opaque.
    return PictureTVX(Picture::create(normal.width(), normal.height()),
                      Picture::create(normal.width() * 2, normal.height() * 2));
}

} // namespace

TEST(PictureTVXTest, DerivesAMissingHalfFromTheOther)
{
    struct Case
    {
        // A size left as {} is invalid (-1 x -1) and stands for a half that is not given.
        QSize normal;
        QSize doubled;
        QSize expectedNormal;
        QSize expectedDouble;
    };
    // A derived normal half is asked for at half size and keeps the aspect ratio, the smaller
    // ratio governing: 40 x 21 asks for 20 x 10, and 40 * 10 / 21 = 19.05 gives 19 x 10. For 33 x
    // 32 the width governs, and 32 * 16 / 33 = 15.5 gives 16 x 15. A 1 x 1 picture cannot shrink
    // and stays 1 x 1. The last case shows that two given halves are kept even when their sizes do
    // not match.
    const Case cases[] = {
        {{20, 10}, {}, {20, 10}, {40, 20}}, {{}, {40, 20}, {20, 10}, {40, 20}},
        {{}, {40, 21}, {19, 10}, {40, 21}}, {{}, {33, 32}, {16, 15}, {33, 32}},
        {{}, {1, 1}, {1, 1}, {1, 1}},       {{30, 30}, {7, 90}, {30, 30}, {7, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.width() << "x" << c.normal.height() << " / "
                                        << c.doubled.width() << "x" << c.doubled.height());
        PictureRef normal =
            c.normal.isValid() ? solidPicture(c.normal.width(), c.normal.height(), Qt::red) : nullptr;
        PictureRef doubled =
            c.doubled.isValid() ? solidPicture(c.doubled.width(), c.doubled.height(), Qt::blue) : nullptr;
        const PictureTVX pair(normal, doubled);
        // Later lines dereference both halves, so the test has to stop here if one is missing.
        ASSERT_TRUE(pair.Pic && pair.Pic2x);
        EXPECT_EQ(pair.Pic->size(), c.expectedNormal);
        EXPECT_EQ(pair.Pic2x->size(), c.expectedDouble);
        if (normal) {
            EXPECT_EQ(pair.Pic, normal) << "a given half is kept, not copied";
        }
        if (doubled) {
            EXPECT_EQ(pair.Pic2x, doubled);
        }
    }
}

TEST(PictureTVXTest, ADerivedHalfKeepsTheMaskAndEnlargesPixelForPixel)
{
    // A new QImage holds undefined pixels, so both are set.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const PictureTVX pair(Picture::fromImage(image), nullptr);
    ASSERT_TRUE(pair.Pic2x->hasMask());
    // Doubled to 4 x 2, columns 0 and 1 come from the red pixel and 2 and 3 from the clear one.
    // Smoothing would blend the two where they meet, at columns 1 and 2.
    EXPECT_EQ(pixelOf(pair.Pic2x, 1, 1), QColor(255, 0, 0));
    EXPECT_EQ(pixelOf(pair.Pic2x, 2, 0).alpha(), 0);
    EXPECT_EQ(pixelOf(pair.Pic2x, 3, 1).alpha(), 0);
}

TEST(PictureTVXTest, AnEmptyPairIsMadeButFailsOnUse)
{
    // With neither half given there is nothing to derive from. The constructor accepts this, and
    // the error comes with the first use, for reads, writes and copies alike.
    PictureTVX pair(nullptr, nullptr);
    EXPECT_FALSE(pair.Pic);
    EXPECT_FALSE(pair.Pic2x);
    EXPECT_THROW(pair.WidthTVX(), NilObjectException);
    EXPECT_THROW(pair.TextAscentTVX(), NilObjectException);
    EXPECT_THROW(pair.SetForeColorTVX(Qt::red), NilObjectException);
    EXPECT_THROW(pair.HMirrorTVX(), NilObjectException);
    EXPECT_THROW(pair.CreateDisabledTVX(), NilObjectException);
    EXPECT_THROW(pair.MakeDisabledTVX(0), NilObjectException);
    EXPECT_TRUE(pair.isEmpty());

    // Where the pictures may be missing, the factory gives no pair at all.
    EXPECT_FALSE(PictureTVX::fromPictures(nullptr, nullptr).has_value());
    // An 8 x 6 double half gives a 4 x 3 normal one.
    const std::optional<PictureTVX> derived = PictureTVX::fromPictures(nullptr, Picture::create(8, 6));
    ASSERT_TRUE(derived.has_value());
    EXPECT_FALSE(derived->isEmpty());
    EXPECT_EQ(derived->WidthTVX(), 4);
}

TEST(PictureTVXTest, AWriteChangesTheNormalHalfBeforeFailingOnAMissingDoubleHalf)
{
    PictureTVX pair = whitePair({4, 4});
    // The half is removed after construction because the constructor would have derived it.
    pair.Pic2x = nullptr;
    EXPECT_THROW(pair.SetForeColorTVX(Qt::red), NilObjectException);
    // The normal half was changed before the exception, so a failed write is not undone. The fill
    // below also paints in this red before it fails in turn.
    EXPECT_EQ(pair.ForeColorTVX(), QColor(Qt::red));
    EXPECT_THROW(pair.FillRectTVX(0, 0, 2, 2), NilObjectException);
    EXPECT_EQ(pixelOf(pair.Pic, 1, 1), QColor(Qt::red));
    EXPECT_EQ(pair.WidthTVX(), 4);
}

TEST(PictureTVXTest, FillsTheSameAreaAtEachResolution)
{
    PictureTVX pair = whitePair({10, 10});
    pair.SetForeColorTVX(QColor(0, 0, 200));
    EXPECT_EQ(pair.ForeColorTVX(), QColor(0, 0, 200));
    pair.FillRectTVX(1, 2, 3, 4);
    // Position and size are both doubled: (1, 2, 3, 4) becomes (2, 4, 6, 8). Checking every pixel
    // also catches an edge that is one off.
    for (const auto& [picture, area] :
         {std::pair{pair.Pic, QRect(1, 2, 3, 4)}, std::pair{pair.Pic2x, QRect(2, 4, 6, 8)}}) {
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                ASSERT_EQ(pixelOf(picture, x, y), area.contains(x, y) ? QColor(0, 0, 200) : QColor(Qt::white))
                    << picture->width() << " at " << x << "," << y;
    }
}

TEST(PictureTVXTest, ARectangleTooLargeToDoubleStillCoversTheDoubleHalf)
{
    // Twice 2^30 does not fit 32 bits; held at the top of the range it still
    // reaches past the picture, where wrapping round would fill nothing.
    PictureTVX pair = whitePair({4, 4});
    pair.SetForeColorTVX(QColor(0, 0, 200));
    // Doubled, this is 2^31, one more than the largest 32-bit number.
    constexpr qint32 kHuge = 1 << 30;
    pair.FillRectTVX(0, 0, kHuge, kHuge);
    for (const PictureRef& half : {pair.Pic, pair.Pic2x}) {
        EXPECT_EQ(pixelOf(half, 0, 0), QColor(0, 0, 200)) << half->width();
        EXPECT_EQ(pixelOf(half, half->width() - 1, half->height() - 1), QColor(0, 0, 200)) << half->width();
    }
    // Starting beyond the picture, the rectangle misses both halves.
    PictureTVX other = whitePair({4, 4});
    other.SetForeColorTVX(QColor(0, 0, 200));
    // Here even the undoubled far edge, 2^30 + 2^30, exceeds 32 bits, so the normal half is put to
    // the test as well.
    other.FillRectTVX(kHuge, kHuge, kHuge, kHuge);
    EXPECT_FALSE(hasInk(other.Pic));
    EXPECT_FALSE(hasInk(other.Pic2x));
}

TEST(PictureTVXTest, TextSettingsReachBothHalvesWithTheSizeDoubled)
{
    PictureTVX pair = whitePair({20, 20});
    pair.SetTextSizeTVX(12);
    pair.SetTextFontTVX(QStringLiteral("Sans"));
    pair.SetBoldTVX(true);
    EXPECT_EQ(pair.TextSizeTVX(), 12.0);
    // Only the size depends on the resolution; font name and boldness are passed on as they are.
    EXPECT_EQ(pair.Pic2x->graphics().textSize(), 24.0f);
    EXPECT_EQ(pair.TextFontTVX(), QStringLiteral("Sans"));
    EXPECT_EQ(pair.Pic2x->graphics().textFont(), QStringLiteral("Sans"));
    EXPECT_TRUE(pair.Pic->graphics().bold());
    EXPECT_TRUE(pair.Pic2x->graphics().bold());
}

TEST(PictureTVXTest, MeasuresWithTheNormalHalfOnly)
{
    PictureTVX pair = whitePair({20, 20});
    pair.SetTextSizeTVX(12);
    const QString text = QStringLiteral("Measure me, please");
    const double width = pair.StringWidthTVX(text);
    const int lineHeight = pair.TextHeightTVX();
    const int ascent = pair.TextAscentTVX();
    const int wrapped = pair.StringHeightTVX(text, 40);
    // Without a usable font the widths would be 0 and the comparisons below would prove little.
    ASSERT_GT(width, 0);
    EXPECT_GT(wrapped, lineHeight) << "the text wraps at 40 pixels";

    // Changing the double half behind the pair's back must not alter any measure.
    pair.Pic2x->graphics().setTextSize(50);
    EXPECT_EQ(pair.StringWidthTVX(text), width);
    EXPECT_EQ(pair.TextHeightTVX(), lineHeight);
    EXPECT_EQ(pair.TextAscentTVX(), ascent);
    EXPECT_EQ(pair.StringHeightTVX(text, 40), wrapped);

    // The size goes from 12 to 24. The limit is 1.5 rather than 2 because glyph widths need not
    // grow exactly with the size.
    pair.Pic->graphics().setTextSize(24);
    EXPECT_GT(pair.StringWidthTVX(text), width * 1.5);
}

TEST(PictureTVXTest, DrawsTextAtDoubledPlacesOnTheDoubleHalf)
{
    PictureTVX pair = whitePair({60, 30});
    pair.SetTextSizeTVX(10);
    pair.DrawStringTVX(QStringLiteral("Ab"), 3, 10, 0, false);
    // Two blank pictures would compare equal below, so there must be something drawn first.
    ASSERT_TRUE(hasInk(pair.Pic)) << "no font to draw with";

    // The same text drawn directly where each half should have it.
    PictureTVX expected = whitePair({60, 30});
    expected.Pic->graphics().setTextSize(10);
    expected.Pic->graphics().drawString(QStringLiteral("Ab"), 3, 10);
    // At double resolution size 10 becomes 20 and the place (3, 10) becomes (6, 20). Drawing the
    // text there directly has to match pixel for pixel, which scaling up the normal half would
    // not.
    expected.Pic2x->graphics().setTextSize(20);
    expected.Pic2x->graphics().drawString(QStringLiteral("Ab"), 6, 20);
    EXPECT_EQ(pair.Pic->image(), expected.Pic->image());
    EXPECT_EQ(pair.Pic2x->image(), expected.Pic2x->image());
}

TEST(PictureTVXTest, AFadedCopyIsMoreTransparentAndLeavesTheSourceAlone)
{
    // A masked normal half and an opaque double half: both fade alike.
    PictureTVX pair(solidPicture(4, 4, QColor(255, 0, 0, 255), true), solidPicture(8, 8, QColor(255, 0, 0)));
    const PictureTVX faded = pair.CreateDisabledTVX();
    ASSERT_TRUE(faded.Pic && faded.Pic2x);
    for (const PictureRef& half : {faded.Pic, faded.Pic2x}) {
        EXPECT_TRUE(half->hasMask());
        // Mask 0 lightened by 150 is mask 150: alpha 105.
        EXPECT_NEAR(pixelOf(half, 1, 1).alpha(), 105, 1);
        EXPECT_NEAR(pixelOf(half, 1, 1).red(), 255, 2);
    }
    // The source must keep its full alpha, and its double half must still have no mask.
    EXPECT_EQ(pixelOf(pair.Pic, 1, 1).alpha(), 255);
    EXPECT_FALSE(pair.Pic2x->hasMask());
}

TEST(PictureTVXTest, MirroredDimmedAndScaledCopiesWorkHalfByHalf)
{
    QImage normal(2, 1, QImage::Format_ARGB32);
    normal.setPixelColor(0, 0, QColor(0, 0, 0));
    normal.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    // The derived double half is 4 x 2, with columns 0 and 1 black and 2 and 3 clear.
    const PictureTVX pair(Picture::fromImage(normal), nullptr);

    const PictureTVX mirrored = pair.HMirrorTVX();
    EXPECT_EQ(pixelOf(mirrored.Pic, 0, 0).alpha(), 0);
    EXPECT_EQ(pixelOf(mirrored.Pic, 1, 0), QColor(0, 0, 0));
    // Mirrored, the clear columns are 0 and 1 and the black ones 2 and 3.
    EXPECT_EQ(pixelOf(mirrored.Pic2x, 0, 0).alpha(), 0);
    EXPECT_EQ(pixelOf(mirrored.Pic2x, 3, 1), QColor(0, 0, 0));

    const PictureTVX dimmed = pair.MakeDisabledTVX(1);
    // Style 1 brightens by 220, which takes black to 0 + 255 * 220 / 255 = 220; clear pixels stay
    // clear.
    EXPECT_NEAR(pixelOf(dimmed.Pic, 0, 0).red(), 220, 2);
    EXPECT_NEAR(pixelOf(dimmed.Pic2x, 0, 0).red(), 220, 2);
    EXPECT_EQ(pixelOf(dimmed.Pic2x, 3, 1).alpha(), 0);

    // The 2 x 1 image grows four times to 8 x 4 and sits centred on the 8 x 8 canvas with two rows
    // free above it, so (0, 0) lies in the clear border.
    const PictureTVX scaled = pair.ScaleTVX(8, 8, true, true, true, false);
    EXPECT_EQ(scaled.Pic->size(), QSize(8, 8));
    EXPECT_EQ(scaled.Pic2x->size(), QSize(16, 16));
    EXPECT_EQ(pixelOf(scaled.Pic, 0, 0).alpha(), 0);
}

TEST(PictureTVXTest, ScalingToItsOwnSizeSharesTheSourcePictures)
{
    const PictureTVX pair(solidPicture(10, 6, Qt::red), solidPicture(20, 12, Qt::blue));
    // The double half is measured against 20 x 12, so neither half needs work and both are shared,
    // not copied. Drawing into one pair would then show in the other.
    const PictureTVX same = pair.ScaleTVX(10, 6, true, true, true, true);
    EXPECT_EQ(same.Pic, pair.Pic);
    EXPECT_EQ(same.Pic2x, pair.Pic2x);
}

TEST(PictureTVXTest, AScaledPairRemakesAMissingHalf)
{
    PictureTVX pair(solidPicture(10, 6, Qt::red), nullptr);
    // The constructor has filled this half in, so it is cleared again.
    pair.Pic2x = nullptr;
    const PictureTVX scaled = pair.ScaleTVX(5, 3, false, false, false, false);
    ASSERT_TRUE(scaled.Pic2x);
    // Twice the scaled 5 x 3, not twice the source's 10 x 6.
    EXPECT_EQ(scaled.Pic2x->size(), QSize(10, 6));
}
