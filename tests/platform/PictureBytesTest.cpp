/*
 * Checks that pictures survive the way through fromImage() to bytes and back through toImage().
 * The flag given to fromImage() decides whether transparency is kept, and input without a picture
 * must give an empty result in both directions.
 */
#include "platform/PictureBytes.h"

#include <gtest/gtest.h>

using namespace krax::platform;

namespace {

// Every alpha value with colour values that differ from pixel to pixel.
QImage everyAlpha(QImage::Format format)
{
    // Colours are set as straight values first and converted at the end, since setPixel() on a
    // premultiplied image would expect premultiplied ones. Column 10, row 0 gets red 70, green
    // 245, blue 130 and alpha 10.
    QImage image(256, 4, QImage::Format_ARGB32);
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int row = 0; row < 4; ++row)
            image.setPixel(alpha, row,
                           qRgba((alpha * 7 + row) % 256, (255 - alpha + row * 60) % 256,
                                 (alpha * 13 + row * 90) % 256, alpha));
    }
    return image.convertToFormat(format);
}

} // namespace

TEST(PictureBytesTest, APictureComesBackPixelForPixel)
{
    // Straight and premultiplied pixels (drawn pictures keep the latter), each
    // with every alpha value, and an opaque picture.
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(int(format));
        const QImage original = everyAlpha(format);
        const QImage back = PictureBytes::toImage(PictureBytes::fromImage(original, true));
        ASSERT_FALSE(back.isNull());
        EXPECT_TRUE(back.hasAlphaChannel());
        // The bytes may come back in another pixel format, so both sides are brought to the same
        // one before comparing.
        EXPECT_EQ(back.convertToFormat(format), original);
    }

    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(QColor(10, 200, 30));
    opaque.setPixel(2, 1, qRgb(255, 0, 128));
    const QImage back = PictureBytes::toImage(PictureBytes::fromImage(opaque, false));
    EXPECT_FALSE(back.hasAlphaChannel());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), opaque);
}

TEST(PictureBytesTest, WithoutAlphaThePixelsAreMadeOpaque)
{
    QImage half(1, 1, QImage::Format_ARGB32);
    half.setPixel(0, 0, qRgba(255, 0, 0, 128));
    const QImage back = PictureBytes::toImage(PictureBytes::fromImage(half, false));
    // A null image has no alpha channel either, so without this check the next line could pass on
    // a failed conversion.
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(back.hasAlphaChannel());
    EXPECT_EQ(qAlpha(back.pixel(0, 0)), 255);
}

TEST(PictureBytesTest, BytesThatHoldNoPictureGiveNone)
{
    const QByteArray png = PictureBytes::fromImage(everyAlpha(QImage::Format_ARGB32), true);
    ASSERT_FALSE(png.isEmpty());
    // The last two begin like a picture but stop early, so a look at the first bytes alone would
    // not be enough to refuse them.
    const QByteArray cases[] = {QByteArray(), QByteArray("not a picture"), png.left(20),
                                QByteArray("\x89PNG\r\n\x1a\n", 8)};
    for (const QByteArray& bytes : cases)
        EXPECT_TRUE(PictureBytes::toImage(bytes).isNull()) << bytes.toHex().toStdString();
    EXPECT_TRUE(PictureBytes::fromImage(QImage(), true).isEmpty());
}
