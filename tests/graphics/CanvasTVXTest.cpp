/*
 * Checks how a drawn control turns Qt's mouse, enter, leave and activation events into handler
 * calls and signals, and how it places and repaints its backdrop. The event tests build Qt events
 * by hand and send them straight to the widget, so neither a real mouse nor a shown window is
 * needed. RecordingCanvas overrides the handlers and notes the mouse state at each call, while a
 * plain CanvasTVX is used where the signals or the drawing matter. The backdrop tests render the
 * widget and look for the colours of the two halves.
 */
#include "graphics/CanvasTVX.h"

#include "QtPrinters.h"
#include "TestPictures.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

#include <vector>

using krax::graphics::CanvasTVX;
using krax::graphics::Graphics;
using krax::graphics::PictureTVX;
using krax::test::solidPicture;

using krax::test::areaOf;
using krax::test::shown;

namespace {

// A drawn control that records the events it is handed, with the mouse state
// it saw at each, and answers false to every press.
class RecordingCanvas : public CanvasTVX
{
public:
    // One handler call: its name with the coordinates, and the mouse state at that moment.
    struct Seen
    {
        QString event;
        bool within;
        bool down;
    };

    std::vector<Seen> seen;
    int paints = 0;

protected:
    void Paint(Graphics& g) override
    {
        // Counts the paint and then hands it to the base class, so that counting does not replace
        // the canvas's own painting.
        ++paints;
        CanvasTVX::Paint(g);
    }
    bool MouseDown(int x, int y) override
    {
        record(QStringLiteral("down %1,%2").arg(x).arg(y));
        // False is the answer that might end the tracking of a press; the drag and release tests
        // rely on it being given.
        return false;
    }
    void MouseUp(int x, int y) override { record(QStringLiteral("up %1,%2").arg(x).arg(y)); }
    void MouseDrag(int x, int y) override { record(QStringLiteral("drag %1,%2").arg(x).arg(y)); }
    void MouseMove(int x, int y) override { record(QStringLiteral("move %1,%2").arg(x).arg(y)); }
    void MouseEnter() override { record(QStringLiteral("enter")); }
    void MouseExit() override { record(QStringLiteral("exit")); }
    void Activate() override { record(QStringLiteral("activate")); }
    void Deactivate() override { record(QStringLiteral("deactivate")); }

private:
    // The state is read inside the handler, so an entry shows whether the canvas updated it before
    // the call.
    void record(const QString& event) { seen.push_back({event, MouseIsWithin(), MouseIsDown()}); }
};

void send(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // Qt names the button that caused an event, and a move has none; the buttons held down
    // meanwhile travel separately in the last argument.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the handlers have run when this returns and no event loop is
    // needed.
    QApplication::sendEvent(&widget, &event);
}

void press(QWidget& widget, QPointF at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
}
void drag(QWidget& widget, QPointF at)
{
    // Differs from hover only in the held left button, which is what makes a move a drag.
    send(widget, QEvent::MouseMove, at, Qt::LeftButton);
}
void release(QWidget& widget, QPointF at)
{
    // At a release the button is already up, so it is no longer among the held ones.
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
void hover(QWidget& widget, QPointF at)
{
    send(widget, QEvent::MouseMove, at, Qt::NoButton);
}

} // namespace

TEST(CanvasTVXTest, StartsWithoutBackdropAndWithTheMouseAway)
{
    CanvasTVX canvas;
    EXPECT_FALSE(canvas.BackdropTVX());
    EXPECT_FALSE(canvas.MouseIsWithin());
    EXPECT_FALSE(canvas.MouseIsDown());
    // Without tracking, Qt sends a widget moves only while a button is held, and hovering would go
    // unnoticed.
    EXPECT_TRUE(canvas.hasMouseTracking());
}

TEST(CanvasTVXTest, APressIsFollowedThroughADragOutsideToItsRelease)
{
    RecordingCanvas canvas;
    canvas.resize(20, 10);
    press(canvas, {5, 5});
    // The canvas is 20 wide, so x 25 lies outside it while the button stays down.
    drag(canvas, {25, 5});
    release(canvas, {25, 5});

    ASSERT_EQ(canvas.seen.size(), 3u) << "drag and release arrive though MouseDown answered false";
    EXPECT_EQ(canvas.seen[0].event, QStringLiteral("down 5,5"));
    EXPECT_TRUE(canvas.seen[0].within);
    EXPECT_TRUE(canvas.seen[0].down);
    EXPECT_EQ(canvas.seen[1].event, QStringLiteral("drag 25,5"));
    // Leaving the canvas changes only the within state; the press goes on until the release.
    EXPECT_FALSE(canvas.seen[1].within);
    EXPECT_TRUE(canvas.seen[1].down);
    EXPECT_EQ(canvas.seen[2].event, QStringLiteral("up 25,5"));
    // The release at 25 ends the press but does not bring the mouse back within.
    EXPECT_FALSE(canvas.MouseIsWithin());
    EXPECT_FALSE(canvas.MouseIsDown());
}

TEST(CanvasTVXTest, TheMouseIsWithinOnlyOverTheCanvasPixels)
{
    RecordingCanvas canvas;
    canvas.resize(20, 10);
    struct Case
    {
        QPointF at;
        bool within;
    };
    // For 20 by 10 the last pixel is 19, 9, so x 20 and y 10 are already outside. Fractions round
    // down: 19.9 becomes 19 and is within, while -0.5 becomes -1 and is not. Cutting the fraction
    // off would turn -0.5 into 0 and wrongly count it as within.
    const Case cases[] = {{{19, 9}, true},  {{0, 0}, true},     {{20, 5}, false},   {{5, 10}, false},
                          {{-1, 5}, false}, {{-0.5, 5}, false}, {{19.9, 9.9}, true}};
    for (const Case& c : cases) {
        hover(canvas, c.at);
        EXPECT_EQ(canvas.MouseIsWithin(), c.within) << c.at.x() << "," << c.at.y();
    }
    // No button is held, so the position reaches MouseMove and not MouseDrag.
    EXPECT_TRUE(canvas.seen.back().event.startsWith(QStringLiteral("move ")));

    CanvasTVX empty;
    // With width 0 there is no column to be over, so even x 0 is outside.
    empty.resize(0, 10);
    hover(empty, {0, 0});
    EXPECT_FALSE(empty.MouseIsWithin()) << "a zero-width canvas is never within";
}

TEST(CanvasTVXTest, EnterExitAndActivationUpdateStateBeforeTheHandlers)
{
    RecordingCanvas canvas;
    canvas.resize(20, 10);
    // The three points are the local, window and global positions.
    QEnterEvent enter({1, 1}, {1, 1}, {1, 1});
    QApplication::sendEvent(&canvas, &enter);
    ASSERT_EQ(canvas.seen.size(), 1u);
    EXPECT_EQ(canvas.seen[0].event, QStringLiteral("enter"));
    EXPECT_TRUE(canvas.seen[0].within);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&canvas, &leave);
    EXPECT_EQ(canvas.seen.back().event, QStringLiteral("exit"));
    // The exit handler already sees the mouse as away.
    EXPECT_FALSE(canvas.seen.back().within);

    // Sent directly to the canvas, so the test does not depend on the window system giving a
    // window the focus.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&canvas, &activate);
    EXPECT_EQ(canvas.seen.back().event, QStringLiteral("activate"));
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&canvas, &deactivate);
    EXPECT_EQ(canvas.seen.back().event, QStringLiteral("deactivate"));
}

TEST(CanvasTVXTest, APlacedCanvasHandsItsEventsOnAsSignals)
{
    // A plain canvas without overrides, so what is heard comes from the class's own handlers.
    CanvasTVX canvas;
    canvas.resize(20, 10);
    QStringList heard;
    QObject::connect(&canvas, &CanvasTVX::mouseDown,
                     [&](int x, int y) { heard << QStringLiteral("down %1,%2").arg(x).arg(y); });
    QObject::connect(&canvas, &CanvasTVX::mouseDrag,
                     [&](int x, int y) { heard << QStringLiteral("drag %1,%2").arg(x).arg(y); });
    QObject::connect(&canvas, &CanvasTVX::mouseUp,
                     [&](int x, int y) { heard << QStringLiteral("up %1,%2").arg(x).arg(y); });
    QObject::connect(&canvas, &CanvasTVX::mouseMove,
                     [&](int x, int y) { heard << QStringLiteral("move %1,%2").arg(x).arg(y); });
    QObject::connect(&canvas, &CanvasTVX::paint, [&](Graphics& g) {
        // The Graphics reports the size of the canvas in logical pixels, so 20x10 holds at any
        // pixel ratio.
        heard << QStringLiteral("paint %1x%2").arg(g.width()).arg(g.height());
    });
    hover(canvas, {1, 2});
    press(canvas, {3, 4});
    drag(canvas, {5, 6});
    release(canvas, {7, 8});
    // Renders the widget at once, which puts the paint last in the list.
    canvas.grab();
    EXPECT_EQ(heard, (QStringList{"move 1,2", "down 3,4", "drag 5,6", "up 7,8", "paint 20x10"}));
}

TEST(CanvasTVXTest, SettingTheBackdropRepaintsAndNoneClearsIt)
{
    RecordingCanvas canvas;
    canvas.resize(40, 40);
    canvas.show();
    const PictureTVX pair(solidPicture(8, 8, Qt::red), nullptr);
    // The second round sets an equal pair, so a canvas that skipped unchanged backdrops would fail
    // it.
    for (int round = 0; round < 2; ++round) {
        // Showing the window may have painted already, so only the increase after this point
        // counts.
        const int before = canvas.paints;
        canvas.SetBackdropTVX(pair);
        // Lets the repaint that was asked for take place before the counter is read.
        QApplication::processEvents();
        EXPECT_GT(canvas.paints, before) << "round " << round << ": the same pair repaints again";
    }
    // The canvas hands back the very picture it was given, not a copy.
    EXPECT_EQ(canvas.BackdropTVX()->Pic, pair.Pic);
    canvas.SetBackdropTVX(std::nullopt);
    EXPECT_FALSE(canvas.BackdropTVX());
    EXPECT_TRUE(areaOf(shown(canvas), Qt::red).isEmpty());
}

TEST(CanvasTVXTest, CentresTheBackdropDroppingTheFraction)
{
    if (!krax::test::screenHasScale(1))
        GTEST_SKIP() << "runs on a screen of device pixel ratio 1";
    struct Case
    {
        int canvasWidth;
        int x;
    };
    // A 32-pixel picture: -0.5 and 0.5 both drop to 0.
    for (const Case& c : {Case{31, 0}, Case{33, 0}, Case{34, 1}, Case{40, 4}, Case{20, -6}}) {
        // The left edge is half the difference of the widths, cut towards zero: (31 - 32) / 2 =
        // -0.5 gives 0, (33 - 32) / 2 = 0.5 gives 0, 34 gives 1, 40 gives 4 and 20 gives -6.
        // Rounding down would put the first at -1.
        CanvasTVX canvas;
        canvas.resize(c.canvasWidth, 40);
        canvas.SetBackdropTVX(PictureTVX(solidPicture(32, 16, Qt::red), solidPicture(64, 32, Qt::blue)));
        const QRect red = areaOf(shown(canvas), Qt::red);
        // The top is (40 - 16) / 2 = 12 for each width. Clipping matters where the canvas is
        // narrower: at width 20 the picture runs from -6 to 26 and only 0 to 20 is visible.
        EXPECT_EQ(red, QRect(c.x, 12, 32, 16).intersected(QRect(0, 0, c.canvasWidth, 40))) << c.canvasWidth;
    }
}

TEST(CanvasTVXTest, AnEmptyBackdropPairDrawsNothingAndStillPaints)
{
    RecordingCanvas canvas;
    canvas.resize(10, 10);
    // A pair is set here but both its halves are null, unlike std::nullopt, which means no pair.
    canvas.SetBackdropTVX(PictureTVX(nullptr, nullptr));
    canvas.grab();
    // The canvas was not shown, so the grab is its only paint.
    EXPECT_EQ(canvas.paints, 1);
}

TEST(CanvasTVXAtDoubleScaleTest, DrawsTheDoubleBackdropAtHalfItsSizePlacedByTheNormalOne)
{
    if (!krax::test::screenHasScale(2))
        GTEST_SKIP() << "runs on a screen of device pixel ratio 2";
    CanvasTVX canvas;
    canvas.resize(40, 40);
    // Unrelated halves show that the place comes from the normal half: (40 - 30) / 2 = 5.
    canvas.SetBackdropTVX(PictureTVX(solidPicture(30, 30, Qt::red), solidPicture(40, 20, Qt::blue)));
    const QImage image = shown(canvas);
    ASSERT_EQ(image.size(), QSize(80, 80));
    // The place 5 becomes device pixel 10, and the 40 by 20 picture covers as many device pixels,
    // which is 20 by 10 logical ones. Centring by the blue half itself would give x (40 - 20) / 2
    // = 10, or device pixel 20.
    EXPECT_EQ(areaOf(image, Qt::blue), QRect(10, 10, 40, 20));
    EXPECT_TRUE(areaOf(image, Qt::red).isEmpty());
}
