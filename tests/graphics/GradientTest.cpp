/*
 * Checks the two gradient painters pixel by pixel on a small opaque image. A test paints through
 * g(), then calls painted() or rows(), which end the painting and hand back the pixels; g() must
 * not be used after that, as the context is gone. Expected colours come from one rule: step i of n
 * mixes the start colour at (n - i)/n with the end colour at i/n, dropping fractions. The older
 * painter takes the number of its last step and includes it, while the newer one, painting
 * horizontal lines, takes a count and stops one step short of the end colour.
 */
#include "graphics/ExtensionGraphics.h"
#include "graphics/Graphics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using krax::graphics::Graphics;
using krax::graphics::ExtensionGraphics::PaintGradientNewTVX;
using krax::graphics::ExtensionGraphics::PaintGradientTVX;

namespace {

// A white 20 x 20 context to paint into.
class GradientTest : public ::testing::Test
{
protected:
    GradientTest()
        : m_image(20, 20, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
        // The context is made on the painter and the painter on the image, so they are created in
        // this order and released in the reverse one.
        m_painter = std::make_unique<QPainter>(&m_image);
        m_graphics = std::make_unique<Graphics>(*m_painter, m_image.width(), m_image.height());
    }

    const QImage& painted()
    {
        // The context goes before the painter it draws with, and the painter ends before the image
        // is read. Resetting an empty pointer does nothing, so calling this again is harmless.
        m_graphics.reset();
        m_painter.reset();
        return m_image;
    }

    // Every row: the colour of its pixels when they are all alike, else invalid.
    std::vector<QColor> rows()
    {
        std::vector<QColor> result;
        // The first pass through the condition ends the painting, so the body can read m_image
        // directly.
        for (int y = 0; y < painted().height(); ++y) {
            // An invalid colour differs from every pixel's colour, so once a row is found to be
            // mixed it stays invalid to its end and fails a comparison with a real colour.
            QColor color = m_image.pixelColor(0, y);
            for (int x = 1; x < m_image.width(); ++x)
                if (m_image.pixelColor(x, y) != color)
                    color = QColor();
            result.push_back(color);
        }
        return result;
    }

    Graphics& g() { return *m_graphics; }

    // Declared first and so destroyed last: the painter must not outlive the image it paints on.
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<Graphics> m_graphics;
};

const QColor kWhite(Qt::white);

} // namespace

TEST_F(GradientTest, HorizontalBandIncludesItsLastStepInTheEndColour)
{
    // Steps 0 to 9 from position 5 fill rows 5 to 14. The fore colour has to be read before rows()
    // releases the context.
    PaintGradientTVX(g(), 0, 9, 5, QColor(255, 0, 0), QColor(0, 0, 0), -1, -1, false);
    EXPECT_EQ(g().foreColor(), QColor(0, 0, 0)) << "left at the last line's colour";
    const std::vector<QColor> colors = rows();
    EXPECT_EQ(colors[4], kWhite);
    EXPECT_EQ(colors[5], QColor(255, 0, 0)) << "line 0 covers the whole width";
    EXPECT_EQ(colors[6], QColor(226, 0, 0)) << "255 * 8/9, the fraction dropped";
    EXPECT_EQ(colors[14], QColor(0, 0, 0));
    EXPECT_EQ(colors[15], kWhite);
}

TEST_F(GradientTest, NewHorizontalBandStopsOneStepShortOfTheEndColour)
{
    // Nine steps, 0 to 8, fill rows 5 to 13. The last is mixed at 8/9, so red is 255 / 9 = 28.3,
    // cut to 28.
    PaintGradientNewTVX(g(), false, -1, 5, -1, 9, QColor(255, 0, 0), QColor(0, 0, 0), 0);
    const std::vector<QColor> colors = rows();
    EXPECT_EQ(colors[4], kWhite);
    EXPECT_EQ(colors[5], QColor(255, 0, 0));
    EXPECT_EQ(colors[13], QColor(28, 0, 0)) << "1/9 start and 8/9 end";
    EXPECT_EQ(colors[14], kWhite);
}

TEST_F(GradientTest, MixesEachComponentAndDropsTheFraction)
{
    // Step 1 of 2 is the even mix: 255 / 2 = 127.5 gives 127, and (10 + 20) / 2 gives 15.
    PaintGradientTVX(g(), 0, 2, 0, QColor(255, 10, 0), QColor(0, 20, 255), 0, -1, false);
    const std::vector<QColor> colors = rows();
    EXPECT_EQ(colors[0], QColor(255, 10, 0));
    EXPECT_EQ(colors[1], QColor(127, 15, 127));
    EXPECT_EQ(colors[2], QColor(0, 20, 255));
}

TEST_F(GradientTest, AGivenWidthDrawsLinesFromLeftOverThatManyPixels)
{
    // Left 7 and width 1 touch column 7 alone; steps 0 to 3 from position 2 fill rows 2 to 5.
    PaintGradientTVX(g(), 0, 3, 2, QColor(0, 0, 255), QColor(0, 0, 255), 7, 1, false);
    const QImage& image = painted();
    for (int y = 0; y < 20; ++y) {
        const bool painted = y >= 2 && y <= 5;
        EXPECT_EQ(image.pixelColor(7, y), painted ? QColor(0, 0, 255) : kWhite) << y;
        EXPECT_EQ(image.pixelColor(6, y), kWhite);
        EXPECT_EQ(image.pixelColor(8, y), kWhite);
    }
}

TEST_F(GradientTest, SkippedFirstStepsDoNotMoveTheOthers)
{
    // Row 1 is still step 1 of 2 and gets 127: the mix depends on the step's number, not on how
    // many steps are drawn.
    PaintGradientTVX(g(), 1, 2, 0, QColor(255, 0, 0), QColor(0, 0, 0), 0, -1, false);
    const std::vector<QColor> colors = rows();
    EXPECT_EQ(colors[0], kWhite);
    EXPECT_EQ(colors[1], QColor(127, 0, 0));
    EXPECT_EQ(colors[2], QColor(0, 0, 0));
}

TEST_F(GradientTest, AFirstStepBeyondTheLastDrawsNothing)
{
    // In the vertical call below, the last step is the width 2, not the 10, which sets where the
    // lines end; first step 3 is therefore already too far.
    PaintGradientTVX(g(), 5, 4, 0, Qt::red, Qt::blue, 0, -1, false);
    PaintGradientNewTVX(g(), false, 0, 0, -1, 5, Qt::red, Qt::blue, 5);
    PaintGradientTVX(g(), 3, 10, 0, Qt::red, Qt::blue, 0, 2, true);
    for (const QColor& color : rows())
        EXPECT_EQ(color, kWhite);
}

TEST_F(GradientTest, NoStepsPaintsOneLineInTheStartColour)
{
    // With a last step of 0 the fraction would be 0 / 0, so the start colour has to be taken
    // unmixed.
    PaintGradientTVX(g(), 0, 0, 3, QColor(10, 20, 30), QColor(200, 200, 200), 0, -1, false);
    const std::vector<QColor> colors = rows();
    EXPECT_EQ(colors[3], QColor(10, 20, 30));
    EXPECT_EQ(colors[4], kWhite);
}

TEST_F(GradientTest, VerticalLinesRunFromTopToTheirOwnEnds)
{
    // Old painter: lines at x = 2 ... 6 from y = 1 to 10 - 1 - 1; new painter:
    // lines at x = 12 ... 16 from y = 1 to 1 + 10.
    PaintGradientTVX(g(), 0, 10, 1, QColor(255, 0, 0), QColor(0, 0, 255), 2, 4, true);
    PaintGradientNewTVX(g(), true, 12, 1, 4, 10, QColor(255, 0, 0), QColor(0, 0, 255), 0);
    const QImage& image = painted();
    // The fifth line, at left + 4, has the pure end colour for both painters: drawing vertically,
    // the newer one includes its last step too.
    for (const auto& [left, bottom] : {std::pair{2, 8}, std::pair{12, 11}}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(image.pixelColor(left - 1, 4), kWhite);
        EXPECT_EQ(image.pixelColor(left, 0), kWhite);
        EXPECT_EQ(image.pixelColor(left, 1), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(left, bottom), QColor(255, 0, 0));
        EXPECT_EQ(image.pixelColor(left, bottom + 1), kWhite);
        EXPECT_EQ(image.pixelColor(left + 4, 5), QColor(0, 0, 255));
        EXPECT_EQ(image.pixelColor(left + 5, 5), kWhite);
    }
}

TEST_F(GradientTest, VerticalLinesMixTheHueAsAPlainNumber)
{
    // From a hue near the top of its range to one near the bottom, the middle
    // step passes through the middle of the range (cyan), not through red.
    PaintGradientTVX(g(), 0, 20, 0, QColor::fromHsv(340, 255, 255), QColor::fromHsv(20, 255, 255), 0, 2,
                     true);
    // Column 1 is step 1 of 2, so its hue is (340 + 20) / 2 = 180.
    const QImage& image = painted();
    EXPECT_NEAR(image.pixelColor(1, 5).hsvHue(), 180, 2);
    EXPECT_EQ(image.pixelColor(1, 5).hsvSaturation(), 255);
}

TEST_F(GradientTest, AStepAtTheTopOfTheRangeEndsTheLoop)
{
    // One step each, the last step the largest whole number, placed so that
    // the sum of position and step lands on the context.
    constexpr qint32 kLast = std::numeric_limits<qint32>::max();
    // A 32-bit counter cannot go past this last step, so a plain "count up while not beyond the
    // last" would not end. The row is (5 - kLast) + kLast = 5, and kLast / kLast gives the full
    // end colour.
    PaintGradientTVX(g(), kLast, kLast, 5 - kLast, QColor(255, 0, 0), QColor(0, 0, 255), 0, -1, false);
    PaintGradientTVX(g(), kLast, 19, 10, QColor(255, 0, 0), QColor(0, 255, 0), 3 - kLast, kLast, true);
    const QImage& image = painted();
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(image.pixelColor(x, 5), QColor(0, 0, 255)) << "row 5 at " << x;
    EXPECT_EQ(image.pixelColor(0, 4), kWhite);
    EXPECT_EQ(image.pixelColor(0, 6), kWhite);
    // The vertical line runs from y = 10 to 19 - 10 - 1 = 8, upward.
    for (int y = 8; y <= 10; ++y)
        EXPECT_EQ(image.pixelColor(3, y), QColor(0, 255, 0)) << "column 3 at " << y;
    EXPECT_EQ(image.pixelColor(3, 11), kWhite);
    EXPECT_EQ(image.pixelColor(2, 9), kWhite);
    EXPECT_EQ(image.pixelColor(4, 9), kWhite);
}
