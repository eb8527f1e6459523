/*
 * Checks a widget of fixed size 64 by 64 that draws the program's icon from the installed source
 * and then lets the listeners of its paint signal draw on top. The fixture installs its own source
 * before a test and removes it afterwards, so a picture put into m_source is what the canvas finds
 * at its next paint. The tests render the widget with shown and tell by colour which picture was
 * drawn and where. Those whose result depends on the pixel density skip on a screen of another
 * ratio.
 */
#include "graphics/ApplicationIconCanvas.h"

#include "TestPictures.h"
#include "graphics/ApplicationIconSource.h"

#include <QPixmap>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using krax::graphics::ApplicationIconCanvas;
using krax::graphics::ApplicationIconSource;
using krax::graphics::Graphics;
using krax::graphics::PictureRef;
using krax::test::solidPicture;

using krax::test::areaOf;
using krax::test::shown;

namespace {

// The shell's icon pictures as a test sets them; installed for one test.
class FixedIconSource : public ApplicationIconSource
{
public:
    PictureRef normal;
    PictureRef doubled;
    // Counts requests for the normal picture only; a request for the double one leaves it
    // unchanged.
    int asked = 0;

    PictureRef picAppIcon() override
    {
        ++asked;
        return normal;
    }
    PictureRef picAppIcon2x() override { return doubled; }
};

class ApplicationIconCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override { ApplicationIconSource::install(&m_source); }
    // The source is a member of the fixture and dies with it, so the installed pointer has to be
    // cleared before that.
    void TearDown() override { ApplicationIconSource::install(nullptr); }

    FixedIconSource m_source;
};

class ApplicationIconCanvasAtDoubleScaleTest : public ApplicationIconCanvasTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so on another screen the source is not installed and the
        // test body does not run.
        if (!krax::test::screenHasScale(2))
            GTEST_SKIP() << "runs on a screen of device pixel ratio 2";
        ApplicationIconCanvasTest::SetUp();
    }
};

int opaquePixels(const QImage& image)
{
    // Adds 1 for a pixel whose alpha is exactly 255; partly transparent edge pixels count as 0.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() == 255;
    return count;
}

} // namespace

TEST_F(ApplicationIconCanvasTest, KeepsItsSizeOf64WhateverTheLayoutAsks)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* canvas = new ApplicationIconCanvas(&window);
    layout->addWidget(canvas);
    // Both this resize and the layout of a 300 by 300 window, which runs at show, try to change
    // the size; neither may succeed.
    canvas->resize(48, 48);
    window.resize(300, 300);
    window.show();
    EXPECT_EQ(canvas->size(), QSize(64, 64));
    EXPECT_FALSE(canvas->BackdropTVX());
}

TEST_F(ApplicationIconCanvasTest, DrawsTheNormalIconAtTheTopLeftAndThenPaints)
{
    if (!krax::test::screenHasScale(1))
        GTEST_SKIP() << "runs on a screen of device pixel ratio 1";
    // At 48 pixels the picture is smaller than the canvas, so a centred icon would start at 8, 8
    // and not at 0, 0.
    m_source.normal = solidPicture(48, 48, Qt::red);
    m_source.doubled = solidPicture(96, 96, Qt::blue);
    ApplicationIconCanvas canvas;
    QObject::connect(&canvas, &ApplicationIconCanvas::paint, [](Graphics& g) {
        g.setForeColor(Qt::green);
        g.fillRect(0, 0, 2, 2);
    });
    const QImage image = shown(canvas);
    ASSERT_EQ(image.size(), QSize(64, 64));
    // Red keeps its full rectangle although green covers its corner, because areaOf gives the
    // bounds of a colour.
    EXPECT_EQ(areaOf(image, Qt::red), QRect(0, 0, 48, 48));
    EXPECT_EQ(areaOf(image, Qt::green), QRect(0, 0, 2, 2)) << "the window draws over the icon";
    EXPECT_TRUE(areaOf(image, Qt::blue).isEmpty());
}

TEST_F(ApplicationIconCanvasTest, AsksTheSourceAgainAtEveryPaint)
{
    ApplicationIconCanvas canvas;
    // The source still holds null pictures here, and the request is counted all the same.
    shown(canvas);
    EXPECT_EQ(m_source.asked, 1);
    m_source.normal = solidPicture(64, 64, Qt::red);
    const QImage image = shown(canvas);
    EXPECT_EQ(m_source.asked, 2);
    EXPECT_FALSE(areaOf(image, Qt::red).isEmpty()) << "an icon that turns up later is shown";
}

TEST_F(ApplicationIconCanvasTest, WithoutTheProgramsIconShowsTheBundleIcon)
{
    if (!krax::test::screenHasScale(1))
        GTEST_SKIP() << "runs on a screen of device pixel ratio 1";
    ApplicationIconCanvas canvas;
    // Both pictures of the source stay null in this test, which brings the canvas to its other
    // icon.
    int paints = 0;
    QObject::connect(&canvas, &ApplicationIconCanvas::paint, [&](Graphics&) { ++paints; });
    const QImage image = shown(canvas);
    EXPECT_EQ(paints, 1);
    // The look of that icon is not fixed here, so one opaque pixel is enough.
    EXPECT_GT(opaquePixels(image), 0) << "the install prefix's icon";
}

TEST_F(ApplicationIconCanvasAtDoubleScaleTest, DrawsTheDoubleIconAtTheNormalSize)
{
    m_source.normal = solidPicture(64, 64, Qt::red);
    m_source.doubled = solidPicture(128, 128, Qt::blue);
    QWidget window;
    QWidget panel(&window);
    ApplicationIconCanvas canvas(&panel);
    const QImage image = shown(canvas);
    // 64 logical pixels at ratio 2 are 128 device pixels, so the double picture fills the canvas
    // pixel for pixel.
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(areaOf(image, Qt::blue), QRect(0, 0, 128, 128));
}

TEST_F(ApplicationIconCanvasAtDoubleScaleTest, WithoutADoubleIconShowsTheNormalOneEnlarged)
{
    // Four quadrants tell where each pixel lands after doubling.
    QImage quadrants(64, 64, QImage::Format_RGB32);
    quadrants.fill(Qt::red);
    // Blue takes the upper right quadrant, x 32 to 63 and y 0 to 31; the other three stay red.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            quadrants.setPixelColor(x, y, Qt::blue);
    m_source.normal = krax::graphics::Picture::fromImage(quadrants);
    ApplicationIconCanvas canvas;
    const QImage image = shown(canvas);
    ASSERT_EQ(image.size(), QSize(128, 128));
    // The blue quadrant's left edge moves from 32 to 64 and its side grows from 32 to 64.
    EXPECT_EQ(areaOf(image, Qt::blue), QRect(64, 0, 64, 64));
    // This pixel touches the blue quadrant, so pure red here also shows that enlarging does not
    // blend neighbours.
    EXPECT_EQ(image.pixelColor(63, 63), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(127, 127), QColor(Qt::red));
}
