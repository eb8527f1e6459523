/*
 * Checks the drawing context on images whose pixels can be read back: clipped areas, filled
 * shapes, pen and font settings. A context is made either on a painter or directly on an image,
 * and clip() gives a further context with its own origin, size and colour that paints into the
 * same image. The font checks compare the context's font with the application's own, so they hold
 * whatever font the desktop uses.
 */
#include "graphics/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace krax::test {
namespace {

using graphics::Graphics;

TEST(GraphicsClip, DrawsFromTheAreasCornerAndNothingOutsideIt)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block releases the areas, the context and then the painter before the image is
        // read.
        QPainter painter(&image);
        Graphics g(painter, 40, 40);
        g.setForeColor(Qt::blue);
        // The area covers x 10 to 29 and y 5 to 14 of the image, and starts with its parent's fore
        // colour.
        const auto area = g.clip(10, 5, 20, 10);
        EXPECT_EQ(area->width(), 20);
        EXPECT_EQ(area->height(), 10);
        EXPECT_EQ(area->foreColor(), QColor(Qt::blue));
        area->setForeColor(Qt::red);
        area->fillRect(-100, -100, 400, 400);
        // A nested area stays within its parent's area.
        const auto inner = area->clip(15, 5, 20, 20);
        inner->setForeColor(Qt::green);
        inner->fillRect(0, 0, 20, 20);
    }
    // The nested area starts at (10 + 15, 5 + 5) = (25, 10). Its 20 x 20 is cut by the parent to x
    // 25 to 29 and y 10 to 14, so (24, 14) keeps the red and (25, 15) stays white.
    EXPECT_EQ(image.pixelColor(9, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(24, 14), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(25, 10), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(29, 14), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(30, 14), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(25, 15), QColor(Qt::white));
}

TEST(GraphicsClip, WorksOnAPicturesOwnContextAndAnEmptyArea)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    Graphics g(image);
    const auto area = g.clip(5, 5, 5, 5);
    area->setForeColor(Qt::black);
    area->fillRect(0, 0, 50, 50);
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));

    // A negative width counts as 0: the caller still gets a usable context, and filling through it
    // changes nothing.
    const auto none = g.clip(2, 2, -4, 3);
    EXPECT_EQ(none->width(), 0);
    none->fillRect(0, 0, 5, 5);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

TEST(GraphicsShapes, RoundRectanglesPolygonsAndClearing)
{
    // The format needs an alpha channel, since clearing is checked by an alpha of 0.
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    Graphics g(image);
    g.setForeColor(Qt::blue);
    // An arc of 20 x 20 on a height of 20 gives a radius of 10, so the straight top edge runs from
    // about x = 10 to 30 and includes (20, 0).
    g.fillRoundRect(0, 0, 40, 20, 20, 20);
    // Ends are half circles: the corner stays white, the middle is filled.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::blue));

    g.setForeColor(Qt::red);
    g.fillPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(0, 10)});
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));

    g.clearRect(30, 5, 5, 5);
    EXPECT_EQ(qAlpha(image.pixel(32, 7)), 0);

    // A pen width below one pixel is raised to 1.
    g.setPenWidth(0);
    EXPECT_EQ(g.penWidth(), 1);
    g.setItalic(true);
    g.setUnderline(true);
    EXPECT_TRUE(g.font().italic());
    EXPECT_TRUE(g.font().underline());
}

// Designs name the desktop's fonts "System" and "SmallSystem": neither is a
// font family. The small one is the application's family at 11/13 of its
// size, unless a size is given.
TEST(GraphicsFonts, SystemFontNamesStandForTheApplicationsFont)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    Graphics g(image);
    const QFont application = QApplication::font();
    // Qt answers -1 for a font sized in pixels, and the ratios below would then mean nothing.
    ASSERT_GT(application.pointSizeF(), 0);

    for (const char* name : {"", "System", "system"}) {
        g.setTextFont(QString::fromLatin1(name));
        EXPECT_EQ(g.font().family(), application.family()) << name;
        EXPECT_DOUBLE_EQ(g.font().pointSizeF(), application.pointSizeF()) << name;
    }
    // Upper and lower case make no difference to these names. An application font of 13 points
    // gives a small one of 11.
    for (const char* name : {"SmallSystem", "smallsystem"}) {
        g.setTextFont(QString::fromLatin1(name));
        EXPECT_EQ(g.font().family(), application.family()) << name;
        EXPECT_NEAR(g.font().pointSizeF(), application.pointSizeF() * 11 / 13, 0.01) << name;
    }
    // Text sizes are in pixels of the image, font sizes in points of 1/72 inch: at 96 dots per
    // inch, 20 pixels are 15 points.
    g.setTextSize(20);
    EXPECT_NEAR(g.font().pointSizeF() * image.logicalDpiY() / 72.0, 20, 0.01)
        << "a given size wins over the small font's";

    g.setTextSize(0);
    g.setTextFont(QStringLiteral("Helvetica Neue"));
    // This reads the family asked for, not the one found, so the font need not be installed.
    EXPECT_EQ(g.font().families().value(0), QStringLiteral("Helvetica Neue"));
}

} // namespace
} // namespace krax::test
