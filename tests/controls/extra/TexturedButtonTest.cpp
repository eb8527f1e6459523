/*
 * Checks a push button by drawing it into an image and reading pixels back, and by sending it
 * mouse events and counting its Action signals. The fixture holds a button 23 high in an active
 * window; tests of the height build their own, since the first paint settles that for good. The
 * expected colours belong to fixed rows, so they hold only for the fixture's height and an image
 * with one pixel to a point.
 */
#include "QtPrinters.h"
#include "controls/extra/TexturedButtonTVX.h"

#include <QApplication>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using krax::controls::extra::TexturedButtonTVX;

namespace {

// The window owns the button and deletes it. It is also the parent that the caption test disables.
class TexturedButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 60);
        button = new TexturedButtonTVX(&window);
        // At a height of 23 the rows run from 0 to 22, and the table of sampled pixels counts on
        // row 22 being the last.
        button->setGeometry(10, 10, 80, 23);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    // The button drawn onto black, at point size.
    QImage drawn()
    {
        // The black fill shows through where the button paints translucently. Passing DrawChildren
        // alone leaves out DrawWindowBackground, which would cover the black first.
        QImage image(button->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    static QRgb rgb(int r, int g, int b) { return qRgb(r, g, b); }

    QWidget window;
    TexturedButtonTVX* button = nullptr;
};

} // namespace

// Pixels away from the caption, row by row, in both looks, normal and pressed.
TEST_F(TexturedButtonTest, PaintsTheLooksAtSampledPixels)
{
    struct Case
    {
        bool dark;
        bool pressed;
        int y;
        QRgb expected;
    };
    // The last dark row mixes white into the black fill: 34 of 255 is an opacity of about 13
    // percent. On another fill it would have another colour.
    const Case cases[] = {
        // Light: outline, top highlight, the middle of the gradient, bottom outline.
        {false, false, 0, rgb(0x6A, 0x6A, 0x6A)},
        {false, false, 1, rgb(0xFF, 0xFF, 0xFE)},
        {false, false, 12, rgb(220, 219, 219)},
        {false, false, 22, rgb(0x6A, 0x6A, 0x6A)},
        {false, true, 1, rgb(0x56, 0x54, 0x56)},
        {false, true, 12, rgb(150, 149, 150)},
        // Dark: top inner line, first rows of both gradients, bottom inner line,
        // and the translucent white highlight over the black below.
        {true, false, 1, rgb(0x62, 0x62, 0x62)},
        {true, false, 2, rgb(0x44, 0x44, 0x44)},
        {true, false, 11, rgb(0x22, 0x22, 0x22)},
        {true, false, 20, rgb(0x2F, 0x2F, 0x2F)},
        {true, false, 22, rgb(34, 34, 34)},
        {true, true, 1, rgb(0x13, 0x13, 0x13)},
        {true, true, 2, rgb(0x16, 0x16, 0x16)},
        {true, true, 11, rgb(0x13, 0x13, 0x13)},
    };
    for (const Case& c : cases) {
        // Both looks are set directly, without the mouse, so painting is tested apart from the
        // handling of presses.
        button->setDarkButton(c.dark);
        button->setDrawPressed(c.pressed);
        const QImage image = drawn();
        // Comparing names makes a failure show both colours as hexadecimal text. At x = 6 the
        // pixel is clear of the left edge and of the middle, where a caption would be.
        EXPECT_EQ(QColor(image.pixel(6, c.y)).name().toStdString(), QColor(c.expected).name().toStdString())
            << (c.dark ? "dark" : "light") << (c.pressed ? " pressed" : "") << " row " << c.y;
    }
}

TEST_F(TexturedButtonTest, CaptionColourAndShadowFollowTheLiveState)
{
    // Letters with many strokes, so that some pixels should carry the pure caption or shadow
    // colour and not just blends from smoothed edges.
    button->setCaption(QStringLiteral("MMMM"));
    // Collects the colours in a stretch around the caption, inside the outline. The mask drops the
    // alpha byte, so the colours looked for are masked in the same way.
    const auto colours = [this] {
        QSet<QRgb> seen;
        const QImage image = drawn();
        for (int y = 3; y < 20; ++y)
            for (int x = 20; x < 60; ++x)
                seen.insert(image.pixel(x, y) & 0xFFFFFF);
        return seen;
    };
    const QRgb shadow = rgb(0xDC, 0xDC, 0xDC) & 0xFFFFFF;
    const QRgb notLive = rgb(0x60, 0x60, 0x60) & 0xFFFFFF;
    EXPECT_TRUE(button->isLive());
    EXPECT_TRUE(colours().contains(shadow));

    // Only the parent is disabled; the button has to notice through Qt's passing of the state to
    // children.
    window.setEnabled(false); // a disabled parent: not live
    EXPECT_FALSE(button->isLive());
    const QSet<QRgb> dimmed = colours();
    EXPECT_FALSE(dimmed.contains(shadow));
    EXPECT_TRUE(dimmed.contains(notLive));

    button->setDarkButton(true);
    EXPECT_TRUE(colours().contains(rgb(0x66, 0x66, 0x66) & 0xFFFFFF));
}

TEST_F(TexturedButtonTest, ActionOnlyOnReleaseInside)
{
    QSignalSpy actions(button, &TexturedButtonTVX::Action);
    const auto press = [this](QPoint at) { QTest::mousePress(button, Qt::LeftButton, {}, at); };
    const auto drag = [this](QPoint to) {
        // The left button is given as held and none as changed, which is how a move during a drag
        // looks.
        QMouseEvent move(QEvent::MouseMove, to, button->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(button, &move);
    };
    const auto release = [this](QPoint at) { QTest::mouseRelease(button, Qt::LeftButton, {}, at); };

    press({5, 5});
    EXPECT_TRUE(button->isDrawnPressed());
    drag({200, 5});
    EXPECT_FALSE(button->isDrawnPressed()) << "dragged out: normal look";
    release({200, 5});
    EXPECT_EQ(actions.count(), 0);

    press({5, 5});
    drag({-5, 5});
    drag({7, 8});
    EXPECT_TRUE(button->isDrawnPressed()) << "back in";
    release({7, 8});
    ASSERT_EQ(actions.count(), 1);
    // Action carries the point of release, not that of the press. Taking the entry out sets the
    // count back to 0 for the checks that follow.
    EXPECT_EQ(actions.takeFirst(), (QList<QVariant>{7, 8}));

    // Both edges count as inside; one before the left edge does not.
    for (const QPoint at : {QPoint(button->width(), 3), QPoint(3, button->height())}) {
        press({5, 5});
        release(at);
    }
    EXPECT_EQ(actions.count(), 2);
    press({5, 5});
    release({-1, 5});
    EXPECT_EQ(actions.count(), 2);

    // Pushing by code raises the same signal with the point (0, 0), as there is no mouse position.
    button->Push();
    ASSERT_EQ(actions.count(), 3);
    EXPECT_EQ(actions.last(), (QList<QVariant>{0, 0}));
}

TEST_F(TexturedButtonTest, TheSizeVersionIsChosenAtTheFirstPaint)
{
    // A later height of 0 means no second resize. Created at 22 the button becomes small and 19
    // high, at 24 it becomes large and 23 high; 18 stays 18. The last case shrinks a large one to
    // 18, and the next paint brings it back to 23.
    const struct
    {
        int created;
        int later;
        int drawn;
        bool small;
    } cases[] = {
        {20, 0, 19, true}, {18, 0, 18, true}, {22, 0, 19, true}, {24, 0, 23, false}, {30, 18, 23, false}};
    for (const auto& c : cases) {
        TexturedButtonTVX fresh(&window);
        fresh.setGeometry(0, 0, 60, c.created);
        // The picture is not looked at; drawing is what makes the button choose its version.
        const auto paint = [&fresh] {
            QImage image(fresh.size(), QImage::Format_ARGB32);
            fresh.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        };
        paint();
        if (c.later) {
            // Painting has fixed the height, so the limits are lifted first; otherwise the resize
            // would have no effect.
            fresh.setMinimumHeight(0);
            fresh.setMaximumHeight(QWIDGETSIZE_MAX);
            fresh.resize(60, c.later);
            paint();
        }
        EXPECT_EQ(fresh.isSmallVersion(), c.small) << c.created;
        EXPECT_EQ(fresh.height(), c.drawn) << c.created;
    }
}

// The height is fixed, so the caption must fit it: letters with ascenders
// and descenders stay inside the outline in every size version.
TEST_F(TexturedButtonTest, TheCaptionFitsTheFixedHeights)
{
    for (const int height : {23, 19, 18}) {
        TexturedButtonTVX fresh(&window);
        fresh.setGeometry(0, 0, 120, height);
        fresh.setCaption(QStringLiteral("Hgjy"));
        QImage image(fresh.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        fresh.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int top = -1;
        int bottom = -1;
        // Starting at x = 20 and stopping at 100 leaves out the sides. The outline has a grey of
        // 0x6A, above the limit of 0x50, so only the dark caption counts.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 20; x < 100; ++x)
                if (qGray(image.pixel(x, y)) < 0x50) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        // Without this a caption that was not drawn would leave both at -1, and the check at the
        // bottom would pass.
        ASSERT_GE(top, 0) << height;
        EXPECT_GE(top, 1) << "caption cut at the top, height " << height;
        // The first and last rows belong to the outline; at a height of 23 the caption may use
        // rows 1 to 21.
        EXPECT_LE(bottom, height - 2) << "caption cut at the bottom, height " << height;
    }
}
