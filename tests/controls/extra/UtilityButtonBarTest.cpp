#include "controls/extra/UtilityButtonBar.h"

#include "QtPrinters.h"
#include "TempHomeTest.h"
#include "app/ProgramPicturesTesting.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krax::controls::extra::UtilityButtonBar;
using krax::graphics::Picture;
using krax::graphics::PictureTVX;
namespace Pictures = krax::app::ProgramPictures;

namespace {

const QRgb kIconBlue = qRgb(0, 0, 255);
const QRgb kGripGreen = qRgb(0, 200, 0);
const QRgb kBorderRed = qRgb(255, 0, 0);

// A square picture pair in one colour.
PictureTVX solidPair(int size, QRgb color)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    return PictureTVX(Picture::fromImage(image), nullptr);
}

std::string hex(QRgb color)
{
    return QColor(color).name().toStdString();
}

// The segment on an active window, 120 by 22 at (10, 20), with a resources
// folder of the test's own whose grip pictures are green squares.
class UtilityButtonBarTest : public krax::test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        const QString resources = homePath() + "/program/share/krax-daror-editor";
        ASSERT_TRUE(QDir().mkpath(resources));
        for (const auto& [name, size] :
             {std::pair{"picBorderlessResizer.png", 16}, {"picBorderlessResizer@2x.png", 32}}) {
            QImage grip(size, size, QImage::Format_ARGB32);
            grip.fill(kGripGreen);
            ASSERT_TRUE(grip.save(resources + "/" + name));
        }
        Pictures::testing::UseResourcesFolder(resources);
        Pictures::testing::ForgetPictures();

        window.resize(300, 300);
        segment = new UtilityButtonBar(&window);
        segment->setGeometry(10, 20, 120, 22);
        // Presses a second apart, so that none pairs into a double click
        // unless a test says so.
        segment->SetTickSource([this] { return ticks += 60; });
        window.show();
        QApplication::setActiveWindow(&window);
    }
    void TearDown() override
    {
        QApplication::setActiveWindow(nullptr);
        Pictures::testing::UseResourcesFolder(std::nullopt);
        Pictures::testing::ForgetPictures();
    }

    // The segment drawn onto black.
    QImage drawn(UtilityButtonBar* which = nullptr)
    {
        UtilityButtonBar* target = which ? which : segment;
        QImage image(target->size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        target->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The columns that hold caption ink (dark grey to black; the blue icon
    // and the bands do not count), first and last, or -1, -1 for none.
    static std::pair<int, int> inkColumns(const QImage& image)
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 140 && qGreen(p) < 140 && qBlue(p) < 140) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }

    void press(QPoint at, UtilityButtonBar* which = nullptr)
    {
        QTest::mousePress(which ? which : segment, Qt::LeftButton, {}, at);
    }
    void drag(QPoint to, UtilityButtonBar* which = nullptr)
    {
        UtilityButtonBar* target = which ? which : segment;
        QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
    }
    void release(QPoint at, UtilityButtonBar* which = nullptr)
    {
        QTest::mouseRelease(which ? which : segment, Qt::LeftButton, {}, at);
    }

    // Every event the segment raises, in order, as "name(x,y)".
    std::vector<std::string> record(UtilityButtonBar* which = nullptr)
    {
        UtilityButtonBar* target = which ? which : segment;
        const auto add = [this](const char* name) {
            return [this, name](int x, int y) {
                events.push_back(std::string(name) + "(" + std::to_string(x) + "," + std::to_string(y) + ")");
            };
        };
        QObject::connect(target, &UtilityButtonBar::mouseDown, add("down"));
        QObject::connect(target, &UtilityButtonBar::mouseDrag, add("drag"));
        QObject::connect(target, &UtilityButtonBar::mouseUp, add("up"));
        QObject::connect(target, &UtilityButtonBar::Action, add("action"));
        QObject::connect(target, &UtilityButtonBar::DoubleClick, add("double"));
        QObject::connect(target, &UtilityButtonBar::RequestNewPosition, [this](int position) {
            events.push_back("move(" + std::to_string(position) + ")");
        });
        return {};
    }

    QWidget window;
    UtilityButtonBar* segment = nullptr;
    double ticks = 1000;
    std::vector<std::string> events;
};

} // namespace

// The ten rows of the upper band run from FEFEFE to F6F6F6 (C5C5C5 to C1C1C1
// pressed), the rest is flat EBEBEB (BABABA pressed); a top border moves it
// all down by one row.
TEST_F(UtilityButtonBarTest, PaintsTheBandsNormalAndPressedAtSampledRows)
{
    struct Case
    {
        bool pressed;
        bool topBorder;
        int y;
        QRgb expected;
    };
    const Case cases[] = {
        {false, false, 0, qRgb(0xFE, 0xFE, 0xFE)},  {false, false, 3, qRgb(251, 251, 251)},
        {false, false, 9, qRgb(0xF6, 0xF6, 0xF6)},  {false, false, 10, qRgb(0xEB, 0xEB, 0xEB)},
        {false, false, 21, qRgb(0xEB, 0xEB, 0xEB)}, {false, true, 1, qRgb(0xFE, 0xFE, 0xFE)},
        {false, true, 10, qRgb(0xF6, 0xF6, 0xF6)},  {false, true, 11, qRgb(0xEB, 0xEB, 0xEB)},
        {true, false, 0, qRgb(0xC5, 0xC5, 0xC5)},   {true, false, 3, qRgb(195, 195, 195)},
        {true, false, 9, qRgb(0xC1, 0xC1, 0xC1)},   {true, false, 10, qRgb(0xBA, 0xBA, 0xBA)},
        {true, true, 11, qRgb(0xBA, 0xBA, 0xBA)},
    };
    for (const Case& c : cases) {
        segment->setDrawPressed(c.pressed);
        segment->setHasTopBorder(c.topBorder);
        const QImage image = drawn();
        // Both edge columns too: the band reaches the sides when they have no border.
        for (const int x : {0, 60, 119})
            EXPECT_EQ(hex(image.pixel(x, c.y)), hex(c.expected))
                << (c.pressed ? "pressed" : "normal") << (c.topBorder ? " top border" : "") << " at " << x
                << "," << c.y;
    }
}

TEST_F(UtilityButtonBarTest, DrawsEachBorderOnlyOnItsOwnSide)
{
    // Plain functions rather than member pointers: GCC's alignment check
    // misreads calls through member pointers here and stops the test.
    using Setter = void (*)(UtilityButtonBar&, bool);
    const struct
    {
        const char* side;
        Setter set;
        QPoint onIt;
    } sides[] = {
        {"top", [](UtilityButtonBar& s, bool on) { s.setHasTopBorder(on); }, {60, 0}},
        {"left", [](UtilityButtonBar& s, bool on) { s.setHasLeftBorder(on); }, {0, 11}},
        {"right", [](UtilityButtonBar& s, bool on) { s.setHasRightBorder(on); }, {119, 11}},
        {"bottom", [](UtilityButtonBar& s, bool on) { s.setHasBottomBorder(on); }, {60, 21}},
    };
    segment->setBorderColor(QColor(kBorderRed));
    for (const auto& lit : sides) {
        for (const auto& other : sides)
            other.set(*segment, &other == &lit);
        const QImage image = drawn();
        for (const auto& probe : sides) {
            const bool red = image.pixel(probe.onIt) == kBorderRed;
            EXPECT_EQ(red, &probe == &lit) << "with only the " << lit.side << " border, the " << probe.side
                                           << " edge is " << (red ? "" : "not ") << "red";
        }
    }
    // All four at once close the frame at the corners.
    for (const auto& side : sides)
        side.set(*segment, true);
    const QImage image = drawn();
    for (const QPoint corner : {QPoint(0, 0), QPoint(119, 0), QPoint(0, 21), QPoint(119, 21)})
        EXPECT_EQ(hex(image.pixel(corner)), hex(kBorderRed)) << corner.x() << "," << corner.y();
}

TEST_F(UtilityButtonBarTest, PlacesTheIconAndTheCaption)
{
    const PictureTVX icon = solidPair(16, kIconBlue);
    const auto blueAt = [](const QImage& image, int x, int y) { return image.pixel(x, y) == kIconBlue; };

    // Without a caption the icon is centred: (120 - 16) / 2, (22 - 16) / 2.
    segment->setIcon(icon);
    QImage image = drawn();
    EXPECT_TRUE(blueAt(image, 52, 3) && blueAt(image, 67, 18));
    EXPECT_FALSE(blueAt(image, 51, 3) || blueAt(image, 68, 18) || blueAt(image, 52, 2) ||
                 blueAt(image, 52, 19));

    // With a caption it sits 8 from the left, and a left-aligned caption
    // starts 4 after it (one more after a left border).
    segment->setCaption(QStringLiteral("Hx"));
    segment->setCaptionAlignment(1);
    image = drawn();
    EXPECT_TRUE(blueAt(image, 8, 3) && blueAt(image, 23, 18));
    EXPECT_FALSE(blueAt(image, 7, 3) || blueAt(image, 24, 3));
    auto [first, last] = inkColumns(image);
    EXPECT_GE(first, 28);
    EXPECT_LE(first, 30);
    segment->setHasLeftBorder(true);
    segment->setBorderColor(QColor(kBorderRed));
    first = inkColumns(drawn()).first;
    EXPECT_GE(first, 29);
    EXPECT_LE(first, 31);

    // Left-aligned without an icon: from 12.
    segment->setHasLeftBorder(false);
    segment->setIcon(std::nullopt);
    first = inkColumns(drawn()).first;
    EXPECT_GE(first, 12);
    EXPECT_LE(first, 14);

    // Centred without an icon: as much room on either side.
    segment->setCaptionAlignment(0);
    std::tie(first, last) = inkColumns(drawn());
    ASSERT_GE(first, 0);
    EXPECT_LE(std::abs(first - (119 - last)), 3) << first << " " << last;
}

TEST_F(UtilityButtonBarTest, ALeftAlignedCaptionIsShortenedToItsRoomOrLeftOut)
{
    segment->setCaptionAlignment(1);
    segment->setCaption(QStringLiteral("A caption far too long for a segment of this width"));
    // Room: 120 - 24 from x = 12, so nothing beyond 108.
    auto [first, last] = inkColumns(drawn());
    EXPECT_GE(first, 12);
    EXPECT_LT(last, 108);

    // A segment 24 wide has no room at all: no caption.
    segment->resize(24, 22);
    EXPECT_EQ(inkColumns(drawn()).first, -1);
}

TEST_F(UtilityButtonBarTest, DisabledOrInactiveDrawsTheDimmedIconAndDisabledText)
{
    segment->setIcon(solidPair(16, kIconBlue));
    // Brightened by 150 of 255 toward white.
    const QRgb dimmed = qRgb(150, 150, 255);
    EXPECT_TRUE(segment->isLive());
    EXPECT_EQ(hex(drawn().pixel(60, 11)), hex(kIconBlue));

    segment->setEnabled(false);
    EXPECT_FALSE(segment->isLive());
    EXPECT_EQ(hex(drawn().pixel(60, 11)), hex(dimmed));
    ASSERT_TRUE(segment->paintedDisabledIcon().has_value());

    segment->setEnabled(true);
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(segment->isLive());
    EXPECT_EQ(hex(drawn().pixel(60, 11)), hex(dimmed));

    // The caption takes the disabled-text colour.
    segment->setIcon(std::nullopt);
    segment->setCaption(QStringLiteral("MMMM"));
    const QColor disabledText = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const QImage image = drawn();
    bool found = false;
    for (int y = 0; y < 22 && !found; ++y)
        for (int x = 0; x < 120 && !found; ++x)
            found = QColor(image.pixel(x, y)) == disabledText;
    EXPECT_TRUE(found) << "no pixel in " << disabledText.name().toStdString();
}

TEST_F(UtilityButtonBarTest, APopupDrawsItsArrowAndTakesNoPressOfItsOwn)
{
    segment->setIsPopupButton(true);
    segment->setCaption(QStringLiteral("Options"));
    QImage image = drawn();
    // The arrow: (106, 10), (112, 10), (109, 13).
    for (const QPoint on : {QPoint(107, 10), QPoint(109, 10), QPoint(109, 11), QPoint(109, 12)})
        EXPECT_EQ(hex(image.pixel(on)), hex(qRgb(0, 0, 0))) << on.x() << "," << on.y();
    for (const QPoint off : {QPoint(105, 10), QPoint(109, 9), QPoint(109, 14), QPoint(113, 10)})
        EXPECT_NE(hex(image.pixel(off)), hex(qRgb(0, 0, 0))) << off.x() << "," << off.y();
    // Its caption starts 8 in.
    const int first = inkColumns(image).first;
    EXPECT_GE(first, 8);
    EXPECT_LE(first, 10);

    // Without IsButton a press is the owner's: no pressed look, no Action, no Push.
    record();
    press({20, 5});
    EXPECT_FALSE(segment->isDrawnPressed());
    release({20, 5});
    segment->Push();
    EXPECT_EQ(events, (std::vector<std::string>{"down(20,5)", "up(20,5)"}));

    // With IsButton it is pressed and raises Action like a button.
    events.clear();
    segment->setIsButton(true);
    press({20, 5});
    EXPECT_TRUE(segment->isDrawnPressed());
    EXPECT_EQ(hex(drawn().pixel(60, 15)), hex(qRgb(0xBA, 0xBA, 0xBA)));
    release({21, 6});
    EXPECT_EQ(events, (std::vector<std::string>{"down(20,5)", "up(21,6)", "action(21,6)"}));
}

TEST_F(UtilityButtonBarTest, AButtonRaisesActionOnlyOnReleaseInside)
{
    segment->setIsButton(true);
    record();

    press({5, 5});
    EXPECT_TRUE(segment->isDrawnPressed());
    drag({200, 5});
    EXPECT_FALSE(segment->isDrawnPressed()) << "dragged out: normal look";
    drag({7, 8});
    EXPECT_TRUE(segment->isDrawnPressed()) << "back in";
    release({7, 8});
    EXPECT_EQ(events,
              (std::vector<std::string>{"down(5,5)", "drag(200,5)", "drag(7,8)", "up(7,8)", "action(7,8)"}));

    events.clear();
    press({5, 5});
    drag({-3, 5});
    release({-3, 5});
    EXPECT_FALSE(segment->isDrawnPressed());
    EXPECT_EQ(hex(drawn().pixel(60, 15)), hex(qRgb(0xEB, 0xEB, 0xEB))) << "normal look after release outside";
    EXPECT_EQ(events, (std::vector<std::string>{"down(5,5)", "drag(-3,5)", "up(-3,5)"}));

    // Both far edges count as inside; one before the left or top edge does not.
    const struct
    {
        QPoint at;
        bool action;
    } releases[] = {{{120, 3}, true}, {{3, 22}, true},   {{120, 22}, true}, {{-1, 5}, false},
                    {{5, -1}, false}, {{121, 5}, false}, {{5, 23}, false}};
    for (const auto& r : releases) {
        QSignalSpy actions(segment, &UtilityButtonBar::Action);
        press({5, 5});
        release(r.at);
        EXPECT_EQ(actions.count(), r.action ? 1 : 0) << r.at.x() << "," << r.at.y();
    }

    QSignalSpy actions(segment, &UtilityButtonBar::Action);
    segment->Push();
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.first(), (QList<QVariant>{0, 0}));
}

TEST_F(UtilityButtonBarTest, PushRaisesNothingOutsideTheButtonRole)
{
    QSignalSpy actions(segment, &UtilityButtonBar::Action);
    segment->Push();
    segment->setIsResizerHandle(true);
    segment->Push();
    segment->setIsResizerHandle(false);
    segment->setIsPopupButton(true);
    segment->Push();
    EXPECT_EQ(actions.count(), 0);
}

// Presses, each the given number of ticks after the one before, and whether
// each raises DoubleClick.
TEST_F(UtilityButtonBarTest, QuickPressesPairUpIntoDoubleClicks)
{
    const struct
    {
        std::vector<double> gaps;
        std::vector<bool> doubles;
    } cases[] = {
        {{0, 20, 20, 20}, {false, true, false, true}},
        {{0, 31}, {false, false}},
        {{0, 30}, {false, true}},
        {{0, 20, 40, 20}, {false, true, false, true}},
        {{0, 40, 20, 20, 20}, {false, false, true, false, true}},
    };
    for (const auto& c : cases) {
        UtilityButtonBar fresh(&window);
        fresh.setGeometry(0, 100, 100, 22);
        double now = 1000;
        fresh.SetTickSource([&now] { return now; });
        QSignalSpy doubles(&fresh, &UtilityButtonBar::DoubleClick);
        for (size_t i = 0; i < c.gaps.size(); ++i) {
            now += c.gaps[i];
            const int before = doubles.count();
            press({4, 4}, &fresh);
            release({4, 4}, &fresh);
            EXPECT_EQ(doubles.count() - before, c.doubles[i] ? 1 : 0) << "press " << i + 1;
        }
    }

    // DoubleClick comes before mouseDown.
    double now = 5000;
    segment->SetTickSource([&now] { return now; });
    segment->setIsButton(true);
    record();
    press({3, 4});
    release({3, 4});
    now += 10;
    press({6, 7});
    release({6, 7});
    EXPECT_EQ(events, (std::vector<std::string>{"down(3,4)", "up(3,4)", "action(3,4)", "double(6,7)",
                                                "down(6,7)", "up(6,7)", "action(6,7)"}));
}

// A handle asks for the pointer's position in its parent less the grab
// point, only when that differs from where it is: the top edge for a handle
// wider than high, else the left edge.
TEST_F(UtilityButtonBarTest, ADraggedResizerAsksToMoveByThePointer)
{
    const struct
    {
        QRect geometry;
        QPoint pressAt;
        QPoint dragTo;
        std::vector<std::string> expected;
    } cases[] = {
        {{10, 100, 200, 6}, {50, 2}, {50, 2}, {}},
        {{10, 100, 200, 6}, {50, 2}, {50, 10}, {"move(108)"}},
        {{10, 100, 200, 6}, {50, 2}, {80, -3}, {"move(95)"}},
        {{10, 100, 200, 6}, {50, 2}, {90, 2}, {}},
        {{100, 10, 6, 200}, {2, 50}, {9, 50}, {"move(107)"}},
        {{100, 10, 6, 200}, {2, 50}, {-8, 120}, {"move(90)"}},
        {{100, 10, 6, 200}, {2, 50}, {2, 90}, {}},
        // As high as wide counts as upright: left edge.
        {{40, 40, 20, 20}, {5, 5}, {10, 5}, {"move(45)"}},
        {{40, 40, 20, 20}, {5, 5}, {5, 15}, {}},
    };
    for (const auto& c : cases) {
        UtilityButtonBar handle(&window);
        handle.setIsResizerHandle(true);
        handle.setGeometry(c.geometry);
        events.clear();
        std::vector<std::string> moves;
        QObject::connect(&handle, &UtilityButtonBar::RequestNewPosition, [&moves](int position) {
            moves.push_back("move(" + std::to_string(position) + ")");
        });
        press(c.pressAt, &handle);
        drag(c.dragTo, &handle);
        release(c.dragTo, &handle);
        EXPECT_EQ(moves, c.expected) << c.geometry.width() << "x" << c.geometry.height() << " dragged to "
                                     << c.dragTo.x() << "," << c.dragTo.y();
    }
}

TEST_F(UtilityButtonBarTest, TheOwnerMovesTheHandleAndTheGrabPointStaysUnderThePointer)
{
    // In a panel: positions are the panel's.
    QWidget panel(&window);
    panel.setGeometry(0, 50, 300, 250);
    UtilityButtonBar handle(&panel);
    handle.setIsResizerHandle(true);
    handle.setGeometry(10, 100, 200, 6);
    panel.show();
    std::vector<int> asked;
    QObject::connect(&handle, &UtilityButtonBar::RequestNewPosition, [&](int position) {
        asked.push_back(position);
        handle.move(handle.x(), position);
    });
    // Pointer positions in the panel, turned into the handle's coordinates
    // as they are when each drag arrives.
    press({50, 2}, &handle);
    for (const int pointerY : {110, 110, 130, 90})
        drag(QPoint(60, pointerY - handle.y()), &handle);
    release(QPoint(60, 90 - handle.y()), &handle);
    EXPECT_EQ(asked, (std::vector<int>{108, 128, 88}));
    EXPECT_EQ(handle.y(), 88);
}

TEST_F(UtilityButtonBarTest, ADragAfterADoubleClickNeverMovesTheHandle)
{
    double now = 2000;
    segment->SetTickSource([&now] { return now; });
    segment->setIsResizerHandle(true);
    segment->setGeometry(10, 100, 200, 6);
    record();
    press({50, 2});
    release({50, 2});
    now += 5;
    press({50, 2});
    drag({50, 20});
    release({50, 20});
    EXPECT_EQ(events, (std::vector<std::string>{"down(50,2)", "up(50,2)", "double(50,2)", "down(50,2)",
                                                "drag(50,20)", "up(50,20)"}));
    // The press after it may move it again.
    now += 5;
    events.clear();
    press({50, 2});
    drag({50, 20});
    EXPECT_EQ(events, (std::vector<std::string>{"down(50,2)", "move(118)", "drag(50,20)"}));
    release({50, 20});
}

TEST_F(UtilityButtonBarTest, AResizerShowsItsGripAndSplitterCursorFromTheStart)
{
    const struct
    {
        QSize size;
        Qt::CursorShape cursor;
    } cases[] = {{{200, 6}, Qt::SplitVCursor}, {{6, 200}, Qt::SplitHCursor}, {{20, 20}, Qt::SplitHCursor}};
    for (const auto& c : cases) {
        auto* handle = new UtilityButtonBar(&window);
        handle->setIsResizerHandle(true);
        handle->resize(c.size);
        QSignalSpy opened(handle, &UtilityButtonBar::Open);
        handle->show();
        handle->hide();
        handle->show();
        EXPECT_EQ(opened.count(), 1);
        EXPECT_EQ(handle->cursor().shape(), c.cursor) << c.size.width() << "x" << c.size.height();
        delete handle;
    }

    // The grip is the program's picture, centred; it is never asked for.
    int asked = 0;
    segment->SetProvideIconsHandler([&asked] {
        ++asked;
        return std::optional<PictureTVX>();
    });
    segment->setIsResizerHandle(true);
    segment->resize(40, 22);
    const QImage image = drawn();
    EXPECT_EQ(hex(image.pixel(12, 3)), hex(kGripGreen));
    EXPECT_EQ(hex(image.pixel(27, 18)), hex(kGripGreen));
    EXPECT_NE(hex(image.pixel(11, 3)), hex(kGripGreen));
    EXPECT_EQ(asked, 0);

    // Without the program's pictures the handle is drawn without a grip.
    Pictures::testing::UseResourcesFolder(homePath() + "/nowhere");
    Pictures::testing::ForgetPictures();
    EXPECT_NE(hex(drawn().pixel(20, 11)), hex(kGripGreen));
    EXPECT_FALSE(segment->paintedIcon().has_value());
}

TEST_F(UtilityButtonBarTest, ProvideIconsIsAskedAtEveryPaintWhileThereIsNoIcon)
{
    int asked = 0;
    segment->SetProvideIconsHandler([&asked] {
        ++asked;
        return std::optional<PictureTVX>(solidPair(16, kIconBlue));
    });
    QImage image = drawn();
    drawn();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(hex(image.pixel(60, 11)), hex(kIconBlue));

    segment->setIcon(solidPair(16, kBorderRed));
    image = drawn();
    EXPECT_EQ(asked, 2) << "an Icon of its own is not asked for";
    EXPECT_EQ(hex(image.pixel(60, 11)), hex(kBorderRed));

    // Unanswered: no icon, the caption laid out without one.
    segment->setIcon(std::nullopt);
    segment->SetProvideIconsHandler([] { return std::optional<PictureTVX>(); });
    segment->setCaption(QStringLiteral("Hx"));
    segment->setCaptionAlignment(1);
    image = drawn();
    EXPECT_FALSE(segment->paintedIcon().has_value());
    EXPECT_GE(inkColumns(image).first, 12);
    EXPECT_LE(inkColumns(image).first, 14);

    // A context with nothing to draw on still settles the icons.
    struct Exposed : UtilityButtonBar
    {
        using UtilityButtonBar::Paint;
    } bare;
    bare.SetProvideIconsHandler([] { return std::optional<PictureTVX>(solidPair(16, kIconBlue)); });
    QImage nothing;
    krax::graphics::Graphics g(nothing);
    bare.Paint(g);
    EXPECT_TRUE(bare.paintedIcon().has_value());
    EXPECT_TRUE(bare.paintedDisabledIcon().has_value());
}

// A pair made of two missing pictures (artwork that could not be read) is no
// icon: the segment paints, live and dimmed, exactly as without one, whether
// the pair is its Icon or ProvideIcons' answer.
TEST_F(UtilityButtonBarTest, AnIconPairWithoutPicturesPaintsAsNoIcon)
{
    const PictureTVX empty(nullptr, nullptr);
    struct Exposed : UtilityButtonBar
    {
        using UtilityButtonBar::Paint;
    } bare;
    bare.resize(120, 22);
    const auto give = [&empty](UtilityButtonBar& target, bool asIcon) {
        target.setIcon(asIcon ? std::optional(empty) : std::nullopt);
        target.SetProvideIconsHandler([&empty] { return std::optional(empty); });
    };

    segment->setCaption(QStringLiteral("Hx"));
    segment->setCaptionAlignment(1);
    for (const bool live : {true, false}) {
        segment->setEnabled(live);
        segment->setIcon(std::nullopt);
        segment->SetProvideIconsHandler({});
        const QImage without = drawn();
        for (const bool asIcon : {true, false}) {
            SCOPED_TRACE(std::string(live ? "live, " : "dimmed, ") + (asIcon ? "Icon" : "ProvideIcons"));
            give(bare, asIcon);
            QImage image(120, 22, QImage::Format_ARGB32);
            krax::graphics::Graphics g(image);
            ASSERT_NO_THROW(bare.Paint(g));
            EXPECT_FALSE(bare.paintedIcon().has_value());
            EXPECT_FALSE(bare.paintedDisabledIcon().has_value());

            give(*segment, asIcon);
            EXPECT_EQ(drawn(), without);
            EXPECT_FALSE(segment->paintedIcon().has_value());
        }
    }
}

// Which setters ask for a repaint: the counting is done on the paint
// events that reach the segment once the event loop has run.
TEST_F(UtilityButtonBarTest, OnlyTheMarkingSettersRedraw)
{
    int paints = 0;
    segment->SetProvideIconsHandler([&paints] {
        ++paints;
        return std::optional<PictureTVX>();
    });
    const auto paintsAfter = [&](const std::function<void()>& change) {
        QApplication::processEvents();
        paints = 0;
        change();
        QApplication::processEvents();
        return paints;
    };
    EXPECT_EQ(paintsAfter([this] { segment->setBorderColor(Qt::red); }), 0);
    EXPECT_EQ(paintsAfter([this] { segment->setCaptionAlignment(1); }), 0);
    EXPECT_EQ(paintsAfter([this] { segment->setHasTopBorder(true); }), 0);
    EXPECT_EQ(paintsAfter([this] { segment->setDrawPressed(false); }), 0) << "the same value";
    EXPECT_GE(paintsAfter([this] { segment->setDrawPressed(true); }), 1);
    EXPECT_GE(paintsAfter([this] { segment->setCaption(QStringLiteral("Go")); }), 1);
    EXPECT_GE(paintsAfter([this] { segment->setTextBold(true); }), 1);
    EXPECT_GE(paintsAfter([this] { segment->setIcon(std::nullopt); }), 1);
}

// The baseline is worked out from the height, plus one with a top border
// alone: half a row, which moves the caption down a whole row when the
// height less the text's height is odd, and not at all when it is even. A
// bottom border, alone or with a top one, leaves it where it is without.
TEST_F(UtilityButtonBarTest, TheTopBorderAloneMovesTheCaptionDown)
{
    QImage probe(1, 1, QImage::Format_ARGB32);
    const int textHeight = krax::graphics::Graphics(probe).textHeight();
    segment->setCaption(QStringLiteral("Hg"));
    segment->setBorderColor(QColor(0xEB, 0xEB, 0xEB));
    const auto inkTop = [this] {
        const QImage image = drawn();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 1; x < image.width() - 1; ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 140 && qGreen(p) < 140 && qBlue(p) < 140)
                    return y;
            }
        return -1;
    };
    for (const int spare : {5, 6}) {
        segment->resize(120, textHeight + spare);
        segment->setHasTopBorder(false);
        segment->setHasBottomBorder(false);
        const int plain = inkTop();
        ASSERT_GT(plain, 0);
        segment->setHasBottomBorder(true);
        EXPECT_EQ(inkTop(), plain) << "bottom border only, spare " << spare;
        segment->setHasTopBorder(true);
        EXPECT_EQ(inkTop(), plain) << "both borders, spare " << spare;
        segment->setHasBottomBorder(false);
        EXPECT_EQ(inkTop(), plain + (spare % 2)) << "top border only, spare " << spare;
    }
}
