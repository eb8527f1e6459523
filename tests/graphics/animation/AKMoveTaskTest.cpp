/*
 * Drives AKMoveTask by hand, without queuing it or ticking the frame timer. A test builds a task,
 * calls Start, sets the clock, then calls Perform with false for an ordinary frame or true for the
 * landing, and reads the widget's bounds. Start fixes both the origin and the time from which the
 * run is measured, so the clock is set before it. Durations are in seconds, the clock in
 * microseconds.
 */
#include "graphics/animation/AKMoveTask.h"

#include "AKRectPrinter.h"
#include "AnimationClockFixture.h"
#include "foundation/util/GlobalMethods.h"
#include "graphics/animation/AKCore.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace krax::graphics;

namespace {

class AKMoveTaskTest : public AnimationClockTest
{
protected:
    // The origin of most sums below; tests that need another one move the control before Start.
    AKMoveTaskTest() { m_control.setGeometry(100, 20, 50, 10); }

    QWidget m_window;
    QWidget m_control{&m_window};
};

} // namespace

TEST_F(AKMoveTaskTest, ATaskMadeWithItsItemOnlyStaysWhereTheItemIs)
{
    // The factory reads the widget's bounds at once and makes them the target, so until a caller
    // sets another target the task would move nothing.
    const std::shared_ptr<AKMoveTask> task = AKCore::NewMoveTask(m_control);
    EXPECT_EQ(task->Item(), &m_control);
    EXPECT_EQ(task->newRect(), (AKRect{100, 20, 50, 10}));
    EXPECT_EQ(task->duration(), 0.0);
    EXPECT_EQ(task->easingMethod(), 0);
    EXPECT_FALSE(task->HasStarted());
    EXPECT_EQ(task->StartTime(), 0.0);
    // The origin stays empty until Start, even though the target is already known.
    EXPECT_EQ(task->OriginalRect(), AKRect{});
    EXPECT_FALSE(task->lastFrameTime().has_value());
    EXPECT_EQ(task->NextTask(), nullptr);

    // The full constructor does not read the bounds.
    const AKMoveTask full(m_control, {1, 2, 3, 4}, 0.5, 7);
    EXPECT_EQ(full.newRect(), (AKRect{1, 2, 3, 4}));
    EXPECT_EQ(full.duration(), 0.5);
    EXPECT_EQ(full.easingMethod(), 7);
    EXPECT_EQ(full.OriginalRect(), AKRect{});
}

TEST_F(AKMoveTaskTest, EachTaskHasATwelveDigitIdentifierStartingWithOne)
{
    // The identifiers differ from run to run, so the range is checked on a sample of them.
    for (int sample = 0; sample < 20; ++sample) {
        const AKMoveTask task(m_control);
        EXPECT_GE(task.UniqueID(), 100'000'000'000LL);
        EXPECT_LE(task.UniqueID(), 199'999'999'999LL);
    }
}

TEST_F(AKMoveTaskTest, IdentifiersComeFromTheKitsOwnGenerator)
{
    // The program's shared generator, seeded as the start-up would: drawing
    // task identifiers must not move its sequence on.
    constexpr quint32 kSeed = 20140305;
    krax::foundation::GlobalMethods::SetMasterRandom(QRandomGenerator(kSeed));
    // Clears the shared generator on every way out, also when the assertion below leaves the test
    // early; later tests would otherwise find it seeded.
    const auto restore = qScopeGuard([] { krax::foundation::GlobalMethods::SetMasterRandom(std::nullopt); });
    const AKMoveTask first(m_control);
    const AKMoveTask second(m_control);
    // Two generators with one seed give the same sequence. Had either constructor drawn from the
    // shared one, its sequence would be ahead and the draws below would differ.
    QRandomGenerator untouched(kSeed);
    QRandomGenerator* shared = krax::foundation::GlobalMethods::MasterRandom();
    ASSERT_NE(shared, nullptr);
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(shared->generate(), untouched.generate()) << "draw " << draw;
}

TEST_F(AKMoveTaskTest, TasksAssignedToAnyLinkJoinTheEndOfTheChain)
{
    const auto a = AKCore::NewMoveTask(m_control);
    const auto b = AKCore::NewMoveTask(m_control);
    const auto c = AKCore::NewMoveTask(m_control);
    a->setNextTask(b);
    // The link of a is taken by b, so c goes behind b and replaces nothing.
    a->setNextTask(c);
    // Null does not cut the chain either: b and c stay linked.
    a->setNextTask(nullptr);
    EXPECT_EQ(a->NextTask(), b);
    EXPECT_EQ(b->NextTask(), c);
    EXPECT_EQ(c->NextTask(), nullptr);

    // A task already in the chain, or a chain that leads back into it, would
    // make a ring that never ends: refused.
    a->setNextTask(a);
    // b already leads to c, so this link would close the ring b, c, b.
    c->setNextTask(b);
    const auto d = AKCore::NewMoveTask(m_control);
    d->setNextTask(a);
    // d in front of a is allowed, but the chain d, a, b, c ends in c itself, so c may not point to
    // d.
    c->setNextTask(d);
    EXPECT_EQ(c->NextTask(), nullptr);
    EXPECT_EQ(d->NextTask(), a);
}

TEST_F(AKMoveTaskTest, StartTakesTheBoundsOfThatMomentAndCanRestart)
{
    AKMoveTask task(m_control, {300, 60, 150, 30}, 1.0, 0);
    // Moved after the task was made: the origin must be this place and not the one at
    // construction.
    m_control.move(110, 25);
    setElapsed(1000);
    task.Start();
    EXPECT_TRUE(task.HasStarted());
    EXPECT_EQ(task.StartTime(), kOrigin + 1000);
    EXPECT_EQ(task.OriginalRect(), (AKRect{110, 25, 50, 10}));
    // Target minus origin, side by side: 300 - 110, 60 - 25, 150 - 50 and 30 - 10.
    EXPECT_EQ(task.Delta(), (AKRect{190, 35, 100, 20}));

    m_control.move(0, 0);
    setElapsed(5000);
    EXPECT_EQ(task.RunTime(), 4000);
    // A second Start replaces the start time and the origin together; keeping either would make
    // the widget jump.
    task.Start();
    EXPECT_EQ(task.RunTime(), 0);
    EXPECT_EQ(task.OriginalRect(), (AKRect{0, 0, 50, 10}));
}

TEST_F(AKMoveTaskTest, IntermediateFramesFollowTheCurveWithTheFractionDropped)
{
    AKMoveTask task(m_control, {300, 60, 150, 30}, 1.0, 0);
    task.Start();
    setElapsed(250'000);
    task.Perform(false);
    // A quarter of each change: 100 + 50, 20 + 10, 50 + 25 and 10 + 5.
    EXPECT_EQ(AKCore::AKBounds(m_control), (AKRect{150, 30, 75, 15}));
    setElapsed(333'333);
    task.Perform(false);
    // 166.67, 33.33, 83.33, 16.67
    EXPECT_EQ(AKCore::AKBounds(m_control), (AKRect{166, 33, 83, 16}));

    // Toward zero for negative values too: -50 + 40 * 0.3 = -38 exactly, -50 + 41 * 0.3 = -37.7.
    AKMoveTask back(m_control, {-10, -9, 50, 10}, 1.0, 0);
    m_control.move(-50, -50);
    setElapsed(0);
    back.Start();
    setElapsed(300'000);
    back.Perform(false);
    EXPECT_EQ(AKCore::AKBounds(m_control).Left, -38);
    // This is the value that tells the two roundings apart: rounding down would turn -37.7 into
    // -38.
    EXPECT_EQ(AKCore::AKBounds(m_control).Top, -37);
}

TEST_F(AKMoveTaskTest, TheCompletingFrameLandsOnTheTargetWhateverTheCurveGave)
{
    // easeOutBack overshoots the target half way.
    AKMoveTask task(m_control, {300, 60, 150, 30}, 1.0, 26);
    task.Start();
    setElapsed(500'000);
    task.Perform(false);
    EXPECT_EQ(AKCore::AKBounds(m_control).Left, 317); // 100 + 200 * 1.0876975
    EXPECT_FALSE(task.HasCompleted());

    setElapsed(1'000'000);
    EXPECT_TRUE(task.HasCompleted());
    // HasCompleted only reports; it is this call that puts the widget on the target, without
    // asking the curve.
    task.Perform(true);
    EXPECT_EQ(AKCore::AKBounds(m_control), (AKRect{300, 60, 150, 30}));
}

TEST_F(AKMoveTaskTest, AFrameWhoseCurveGivesNoWholePixelIsSkipped)
{
    struct Case
    {
        const char* why;
        qint32 easing;
        double seconds;
        // Microseconds since Start, against a duration in seconds. In the 32-bit cases the
        // duration is one microsecond, so 1e7 gives 1e7 times the change of 1000, far beyond the
        // range; the negative time sets the clock before the start.
        double elapsed;
    };
    const Case cases[] = {
        {"zero duration: 0 / 0", 0, 0.0, 0.0},
        {"zero duration: infinite", 0, 0.0, 10.0},
        {"easeInCirc past its end", 19, 1.0, 1'200'000},
        {"easeInOutCirc past its end", 21, 1.0, 1'600'000},
        {"beyond 32 bits", 0, 1e-6, 1e7},
        {"beyond 32 bits, negative", 0, 1e-6, -1e7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from the same place, so a move made by one cannot upset the next.
        m_control.setGeometry(100, 20, 50, 10);
        setElapsed(0);
        AKMoveTask task(m_control, {1100, 20, 50, 10}, c.seconds, c.easing);
        task.Start();
        setElapsed(c.elapsed);
        task.Perform(false);
        EXPECT_EQ(m_control.geometry(), QRect(100, 20, 50, 10));
    }

    // The same task a moment that the curve can answer does move.
    setElapsed(0);
    AKMoveTask task(m_control, {1100, 20, 50, 10}, 1.0, 19);
    task.Start();
    setElapsed(500'000);
    task.Perform(false);
    EXPECT_EQ(m_control.x(), 233); // 100 + 1000 * (1 - sqrt(0.75))
}

TEST_F(AKMoveTaskTest, CompletionComesWithTheDurationOrWhenItCannotBeCompared)
{
    AKMoveTask task(m_control, {0, 0, 10, 10}, 0.5, 0);
    task.Start();
    setElapsed(499'999);
    EXPECT_FALSE(task.HasCompleted());
    setElapsed(500'000);
    EXPECT_TRUE(task.HasCompleted());

    // No comparison with NaN is true, so a plain test for run time against duration would never
    // end the task. The clock is put back to 0 to show that the time passed plays no part.
    task.setDuration(std::numeric_limits<double>::quiet_NaN());
    setElapsed(0);
    EXPECT_TRUE(task.HasCompleted());
}

TEST_F(AKMoveTaskTest, ATaskWhoseItemIsDestroyedEndsAndTouchesNothing)
{
    auto control = std::make_unique<QWidget>(&m_window);
    control->setGeometry(10, 10, 10, 10);
    AKMoveTask task(*control, {300, 60, 150, 30}, 10.0, 0);
    task.Start();
    control.reset();

    EXPECT_EQ(task.Item(), nullptr);
    // No time has passed of the ten seconds, so it is the missing widget alone that completes the
    // task.
    EXPECT_TRUE(task.HasCompleted());
    EXPECT_EQ(task.GetCurrentRect(), AKRect{});
    setElapsed(1'000'000);
    task.Perform(false);
    task.Perform(true);
    // Starting again replaces the origin taken from the live widget, {10, 10, 10, 10}, with an
    // empty one.
    task.Start();
    EXPECT_EQ(task.OriginalRect(), AKRect{});
}

TEST_F(AKMoveTaskTest, DeltaWrapsIn32Bits)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    m_control.setGeometry(-1, 0, 50, 10);
    AKMoveTask task(m_control, {kMax, 0, 50, 10}, 1.0, 0);
    task.Start();
    // The difference is 2147483647 - (-1) = 2147483648, one more than 32 bits can hold, and it
    // comes out as the lowest value.
    EXPECT_EQ(task.Delta().Left, std::numeric_limits<qint32>::min());
}
