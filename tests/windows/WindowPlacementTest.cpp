/*
 * Tests how a saved window rectangle is turned into one that fits the screens, and how a live
 * window reaches it. The first half feeds plain numbers to the WindowGeometry functions through a
 * hand-made PlacementContext, so its results do not depend on the machine's screens. The second
 * half drives a RecordingWindow: a positioning request starts a wait, the timer's Action checks
 * the progress, and PositioningComplete is reported when the window has arrived or the wait has
 * run out. Some of these tests call Action by hand so that no real time has to pass.
 */
#include "StandardErrorCapture.h"
#include "WindowTestSupport.h"
#include "foundation/util/GlobalMethods.h"
#include "windows/TimerWindowResizeWait.h"
#include "windows/WindowDimensionsTVX.h"
#include "windows/WindowGeometry.h"

#include <gtest/gtest.h>

namespace WindowGeometry = krax::windows::WindowGeometry;
using krax::test::pumpUntil;
using krax::test::RecordingWindow;
using krax::test::settle;
using krax::windows::TimerWindowResizeWait;
using krax::windows::WindowDimensionsTVX;

namespace {

// One screen of 1440 x 900 with a menu bar of 22 above a window whose frame is
// 22 high, 600 wide at left 100, limited to 400 x 300 ... 10000 x 10000.
WindowGeometry::PlacementContext desk(QList<QRect> screens = {QRect(0, 0, 1440, 900)})
{
    WindowGeometry::PlacementContext context;
    WindowGeometry::SetScreens(context, screens);
    context.menuBarHeight = 22;
    context.frameHeight = 22;
    context.currentLeft = 100;
    context.currentWidth = 600;
    context.minimumSize = QSize(400, 300);
    context.maximumSize = QSize(10000, 10000);
    return context;
}

// What became of a request after both fixing steps. The member movedTo stays empty unless
// FixWidthHeight wants the existing window itself moved to a new left.
struct Bent
{
    qint32 top, left, width, height;
    std::optional<qint32> movedTo;
    friend bool operator==(const Bent&, const Bent&) = default;
};

void PrintTo(const Bent& b, std::ostream* out)
{
    *out << "top " << b.top << ", left " << b.left << ", width " << b.width << ", height " << b.height;
    if (b.movedTo)
        *out << ", window moved to " << *b.movedTo;
}

// Runs a request through the two steps in turn. FixTopLeft takes its left limit from the window's
// current width, not the requested one; FixWidthHeight then limits the size and may return a new
// left for the window.
Bent bend(qint32 top, qint32 left, qint32 width, qint32 height,
          const WindowGeometry::PlacementContext& context)
{
    WindowDimensionsTVX request;
    request.Top = top;
    request.Left = left;
    request.Width = width;
    request.Height = height;
    WindowGeometry::FixTopLeft(request, context);
    const std::optional<qint32> moved = WindowGeometry::FixWidthHeight(request, context);
    return {request.Top, request.Left, request.Width, request.Height, moved};
}

} // namespace

TEST(WindowPlacementTest, ASavedRectangleIsBentOntoTheScreensAndIntoTheWindowsLimits)
{
    struct Case
    {
        const char* what;
        qint32 top, left, width, height;
        Bent expected;
    };
    // With desk(), the top is kept between 44 (menu bar 22 plus frame 22) and 878 (900 less 22).
    // The left is kept between -590 and 1430, so that 10 points of the 600 wide window stay on the
    // screen: 10 - 600 and 1440 - 10. The height is limited to 856, which is 900 - 44.
    const Case cases[] = {
        {"on screen", 100, 50, 800, 600, {100, 50, 800, 600, {}}},
        {"nothing saved (all read as 0)", 0, 0, 0, 0, {44, 0, 400, 300, {}}},
        {"title bar under the menu bar", 5, 50, 800, 600, {44, 50, 800, 600, {}}},
        {"below the screens", 5000, 50, 800, 600, {878, 50, 800, 600, {}}},
        {"far off to the left", 100, -5000, 800, 600, {100, -590, 800, 600, {}}},
        {"far off to the right", 100, 99999, 800, 600, {100, 1430, 800, 600, {}}},
        {"partly off to the left", 100, -500, 800, 600, {100, -500, 800, 600, {}}},
        {"smaller than the minimum", 100, 50, 100, 100, {100, 50, 400, 300, {}}},
        {"larger than the screens", 100, 50, 5000, 5000, {100, 50, 1440, 856, {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bend(c.top, c.left, c.width, c.height, desk()), c.expected) << c.what;
}

// The limits come from the combined screens. Two screens of 900 count as 1800 high even side by
// side, so a top of 1500 stays, being below 1800 - 22 = 1778.
TEST(WindowPlacementTest, TheCombinedScreensCountWhateverTheirArrangementAndTheirOwnOrigin)
{
    // Side by side: the heights add up all the same.
    EXPECT_EQ(bend(1500, 50, 800, 600, desk({QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900)})).top, 1500);

    // The screens of a Linux desktop need not start at (0, 0).
    auto shifted = desk({QRect(1000, 200, 1440, 900)});
    shifted.currentLeft = 1100;
    // The least top is counted from the screen's own origin: 200 + 22 + 22 = 244.
    EXPECT_EQ(bend(5, 1100, 800, 600, shifted), (Bent{244, 1100, 800, 600, {}}));
    // The lower edge lies at 200 + 900 = 1100, less 22 gives 1078. In the next two lines the right
    // edge 2440 less 10 gives 2430, and 1000 + 10 - 600 gives 410.
    EXPECT_EQ(bend(5000, 99999, 800, 600, shifted).top, 1078);
    EXPECT_EQ(bend(5000, 99999, 800, 600, shifted).left, 2430);
    EXPECT_EQ(bend(100, -5000, 800, 600, shifted).left, 410);
    shifted.currentLeft = 100; // a window left behind on a screen that has gone
    // Here the new width counts: 1000 + 10 - 800 = 210 is the least left at which 10 points of the
    // window remain on the screen.
    EXPECT_EQ(bend(300, 1100, 800, 600, shifted).movedTo, 210);
}

TEST(WindowPlacementTest, AWindowLyingTooFarLeftForTheNewWidthIsMovedAtOnce)
{
    auto context = desk();
    context.currentLeft = -900;
    const Bent bent = bend(100, 50, 800, 600, context);
    EXPECT_EQ(bent.left, 50) << "the request's own left is not touched";
    // At -900 a window 800 wide would end at -100, out of sight. It is moved to 10 - 800 = -790,
    // while the requested left of 50 is still to be applied.
    EXPECT_EQ(bent.movedTo, -790);
}

TEST(WindowPlacementTest, WhenTheMinimumExceedsTheMaximumTheMaximumWins)
{
    auto context = desk();
    context.minimumSize = QSize(700, 500);
    context.maximumSize = QSize(600, 400);
    // The request of 100 x 100 is raised to 700 x 500 and then cut to 600 x 400. Applying the
    // maximum first would end at 700 x 500.
    const Bent bent = bend(100, 50, 100, 100, context);
    EXPECT_EQ(bent.width, 600);
    EXPECT_EQ(bent.height, 400);
}

TEST(WindowPlacementTest, TheScreenIndexIsTheScreenHoldingTheWindowOrItsLargestShare)
{
    const QList<QRect> screens{QRect(0, 0, 1440, 900), QRect(1440, 0, 1440, 900)};
    struct Case
    {
        const char* what;
        QRect window;
        qint32 index;
    };
    // The shares follow from the border at 1440. A window from 1040 to 1640 has 400 of its 600
    // points on the main screen; one from 1240 to 1840 has only 200 there. A window without area
    // gives 0 wherever it lies, whereas one with area that touches no screen gives -1.
    const Case cases[] = {
        {"wholly on the main screen", QRect(100, 100, 600, 400), 0},
        {"wholly on the second screen", QRect(1600, 100, 600, 400), 1},
        {"two thirds on the main screen", QRect(1040, 100, 600, 400), 0},
        {"two thirds on the second screen", QRect(1240, 100, 600, 400), 1},
        {"outside every screen", QRect(5000, 5000, 600, 400), -1},
        {"above every screen", QRect(100, -1000, 600, 400), -1},
        {"without area", QRect(5000, 5000, 0, 400), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowGeometry::ScreenIndex(c.window, screens), c.index) << c.what;
    EXPECT_EQ(WindowGeometry::ScreenIndex(QRect(0, 0, 10, 10), {}), -1) << "no screen";
}

TEST(WindowPlacementTest, CentringPutsOneThirdOfTheFreeHeightAboveTheWindow)
{
    const WindowGeometry::Screen main{QRect(0, 0, 1440, 900), QRect(0, 22, 1440, 878)};
    // Free height is 900 - 22 - 22 - 400 = 456. A third of it, 152, is added to the 44 taken by
    // menu bar and frame, giving 196. Across, (1440 - 600) / 2 = 420.
    EXPECT_EQ(WindowGeometry::CenteredTopLeft(QSize(600, 400), 22, 22, main), QPoint(420, 196));

    // Too tall for the screen: never above the free area.
    EXPECT_EQ(WindowGeometry::CenteredTopLeft(QSize(600, 1200), 22, 22, main).y(), 44);

    // A main screen that lies elsewhere in the desktop.
    const WindowGeometry::Screen shifted{QRect(1920, 300, 1440, 900), QRect(1920, 322, 1440, 878)};
    EXPECT_EQ(WindowGeometry::CenteredTopLeft(QSize(600, 400), 22, 22, shifted), QPoint(2340, 496));

    // Above and left of the desktop's origin the fractions are dropped on the
    // screen itself, as on any other screen: 195.67 down and 419.5 across.
    const WindowGeometry::Screen negative{QRect(-1441, -900, 1440, 900), QRect(-1441, -878, 1440, 878)};
    // Dropping the fraction after adding the origin would round towards zero and give -1021 and
    // -704 instead of -1022 and -705.
    EXPECT_EQ(WindowGeometry::CenteredTopLeft(QSize(601, 401), 22, 22, negative),
              QPoint(-1441 + 419, -900 + 195));
}

TEST(WindowPlacementTest, TheRequestRecordHasAFixedByteFormInEitherByteOrder)
{
    WindowDimensionsTVX record;
    record.Top = 1;
    record.TopSet = true;
    record.Left = 2;
    record.Width = 3;
    record.WidthSet = true;
    record.Height = 4;
    record.HeightSet = true;

    // Each of the four numbers takes four bytes and is followed by one byte for its flag, in the
    // order top, left, width, height: 20 bytes in all. Only the left has its flag byte at 00,
    // because the record above does not set it.
    const QByteArray little = QByteArray::fromHex("0100000001020000000003000000010400000001");
    const QByteArray big = QByteArray::fromHex("0000000101000000020000000003010000000401");
    EXPECT_EQ(record.StringValue(true).toHex(), little.toHex());
    EXPECT_EQ(record.StringValue(false).toHex(), big.toHex());

    for (const bool littleEndian : {true, false}) {
        WindowDimensionsTVX back;
        ASSERT_TRUE(back.SetStringValue(littleEndian ? little : big, littleEndian));
        EXPECT_EQ(back, record);
    }
    WindowDimensionsTVX untouched;
    // One byte short of 20 is refused, and the record keeps its initial values rather than being
    // filled in part.
    EXPECT_FALSE(untouched.SetStringValue(little.left(19), true));
    EXPECT_EQ(untouched, WindowDimensionsTVX());

    WindowDimensionsTVX swapped = record;
    swapped.EndianSwap();
    // The bytes 00 00 00 02 reversed read as 02 00 00 00.
    EXPECT_EQ(swapped.Left, 0x02000000);
    EXPECT_TRUE(swapped.TopSet) << "the flags stay";
}

// --- The live window on the test screen ---

class ResizeWaitTest : public krax::test::PreferencesTest
{};

TEST_F(ResizeWaitTest, ASavedRectangleIsAppliedAndCompletionReportedOnceTheWindowHasArrived)
{
    RecordingWindow window;
    window.setMinimumSize(200, 150);
    window.show();
    settle();
    // Forgets the events of showing the window, so that the ones checked below belong to the
    // positioning.
    window.take();
    const QRect screen = WindowGeometry::Screens().first().geometry;
    // Qt's geometry() leaves out the window frame, so the frame height is added to keep the title
    // bar 100 points below the screen's top.
    const qint32 top = screen.top() + 100 + window.GetWindowFrameHeight();

    window.PositionWindowStrTVX(QString::number(top), QString::number(screen.left() + 60), "320", "240");
    ASSERT_TRUE(pumpUntil([&] { return window.events.contains("PositioningComplete"); }));

    EXPECT_EQ(window.geometry(), QRect(screen.left() + 60, top, 320, 240));
    EXPECT_EQ(window.events.count("PositioningComplete"), 1);
    // The timer has to stop itself on arrival; left running, it could report completion a second
    // time.
    EXPECT_FALSE(window.ResizeWaitTimer()->isActive());
}

TEST_F(ResizeWaitTest, MissingValuesAreLeftAsTheyAreAndAWindowBelowItsMinimumGrows)
{
    RecordingWindow window;
    window.setGeometry(QRect(70, 80, 300, 200));
    window.setMinimumSize(350, 100);
    window.show();
    settle();
    // Read after the window has been shown, because the window system may place it elsewhere than
    // asked.
    const QRect before = window.geometry();

    window.PositionWindowStrTVX("", "", "", "500");
    ASSERT_TRUE(pumpUntil([&] { return window.events.contains("PositioningComplete"); }));
    EXPECT_EQ(window.geometry().topLeft(), before.topLeft());
    EXPECT_EQ(window.Height(), 500);
    EXPECT_EQ(window.Width(), 350) << "raised to the minimum although no width was saved";
}

TEST_F(ResizeWaitTest, AWaitThatRunsOutWritesItsFiveLinesInDebuggingModeAndCompletesOnce)
{
    setDebugging(true);
    RecordingWindow window;
    window.setMaximumHeight(300);
    window.resize(300, 200);
    TimerWindowResizeWait& timer = *window.ResizeWaitTimer();
    double now = 1000.0;
    // The clock reads now by reference, so adding to the variable is enough to let time pass for
    // the timer.
    timer.SetClock([&now] { return now; });

    WindowDimensionsTVX request;
    // TopSet stays false: this value is not waited for, yet the log must still show it.
    request.Top = 7;
    request.Height = 400; // beyond the window's maximum: never reached
    request.HeightSet = true;
    timer.BeginWaitForSize(request);
    timer.Action();
    EXPECT_TRUE(window.events.filter("PositioningComplete").isEmpty()) << "still waiting";

    // Takes the wait past its limit. The window could grow only to 300, so the requested 400 is
    // still missing and the timer gives up.
    now += 5.0;
    const QByteArray log = krax::test::captureStandardError([&] { timer.Action(); });
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(window.events.filter("PositioningComplete").size(), 1);
    const QString text = QString::fromUtf8(log);
    EXPECT_TRUE(text.contains("Window did not get to desired position. Showing by default.")) << log.data();
    EXPECT_TRUE(text.contains("Desired/Current Top: 7/")) << "every requested value is written";
    EXPECT_TRUE(text.contains("Desired/Current Height: 400/300"));
    // RecordingWindow replaces PositioningComplete without calling the base class, so this line
    // cannot come from the base class's event.
    EXPECT_TRUE(text.contains("WindowTVX.PositioningComplete"));
}

TEST_F(ResizeWaitTest, ARequestWithoutValuesEndsAtTheFirstTickWithoutALine)
{
    setDebugging(true);
    RecordingWindow window;
    TimerWindowResizeWait& timer = *window.ResizeWaitTimer();
    // No flag is set in this request, so there is nothing to wait for and the first Action
    // completes it, even in debugging mode without a message.
    timer.BeginWaitForSize(WindowDimensionsTVX());
    const QByteArray log = krax::test::captureStandardError([&] { timer.Action(); });
    EXPECT_EQ(window.events.filter("PositioningComplete").size(), 1);
    EXPECT_FALSE(QString::fromUtf8(log).contains("did not get")) << log.data();
}

TEST_F(ResizeWaitTest, OutsideDebuggingModeNothingIsLogged)
{
    setDebugging(false);
    RecordingWindow window;
    TimerWindowResizeWait& timer = *window.ResizeWaitTimer();
    const QByteArray log = krax::test::captureStandardError([&] {
        timer.Action(); // before any wait: the limit has long passed
    });
    // Completion is reported even though no wait was begun; only the log depends on the debugging
    // mode.
    EXPECT_EQ(window.events.filter("PositioningComplete").size(), 1);
    EXPECT_TRUE(log.isEmpty()) << log.data();
}

TEST_F(ResizeWaitTest, CentringPlacesTheWindowOnTheMainScreen)
{
    RecordingWindow window;
    window.resize(300, 200);
    window.SetWindowCenterTVX();
    const WindowGeometry::Screen main = WindowGeometry::Screens().first();
    // The expected point comes from the same function that the tests above check with fixed
    // numbers. What is tested here is that the window passes its own frame, size and main screen
    // to it.
    const QPoint expected =
        WindowGeometry::CenteredTopLeft(QSize(300, 200), window.GetWindowFrameHeight(),
                                        krax::foundation::GlobalMethods::GetMenuBarHeight(), main);
    EXPECT_EQ(window.geometry().topLeft(), expected);
    EXPECT_EQ(window.ScreenIndexTVX(), 0);
}
