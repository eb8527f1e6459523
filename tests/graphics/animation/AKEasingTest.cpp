#include "graphics/animation/AKEasing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace krax::graphics;

namespace {

// Agreement to the last few bits, for values of the order of 100.
constexpr double kTolerance = 1e-9;

struct CurveSample
{
    qint32 index;
    const char* name;
    double atQuarter;       // t = 0.5 of d = 2, b = 10, c = 100
    double atMiddle;        // t = 1, where the InOut curves change formula
    double atThreeQuarters; // t = 1.5
};

// Worked out from each curve's closed form, apart from the code under test.
// The quarters fall into both halves of the InOut curves.
const CurveSample kCurves[] = {
    {0, "linearTween", 35, 60, 85},
    {1, "easeInQuad", 16.25, 35, 66.25},
    {2, "easeOutQuad", 53.75, 85, 103.75},
    {3, "easeInOutQuad", 22.5, 60, 97.5},
    {4, "easeInCubic", 11.5625, 22.5, 52.1875},
    {5, "easeOutCubic", 67.8125, 97.5, 108.4375},
    {6, "easeInOutCubic", 16.25, 60, 103.75},
    {7, "easeInQuart", 10.390625, 16.25, 41.640625},
    {8, "easeOutQuart", 78.359375, 103.75, 109.609375},
    {9, "easeInOutQuart", 13.125, 60, 106.875},
    {10, "easeInQuint", 10.09765625, 13.125, 33.73046875},
    {11, "easeOutQuint", 86.26953125, 106.875, 109.90234375},
    {12, "easeInOutQuint", 11.5625, 60, 108.4375},
    {13, "easeInSine", 17.612046748871322, 39.289321881345245, 71.731656763491017},
    {14, "easeOutSine", 48.268343236508976, 80.71067811865474, 102.38795325112868},
    {15, "easeInOutSine", 24.644660940672622, 60, 95.355339059327378},
    {16, "easeInExpo", 10.552427172801991, 13.125, 27.677669529663689},
    {17, "easeOutExpo", 92.322330470336311, 106.875, 109.447572827198},
    {18, "easeInOutExpo", 11.5625, 60, 108.4375},
    {19, "easeInCirc", 13.175416344814575, 23.39745962155614, 43.856217223385229},
    {20, "easeOutCirc", 76.143782776614771, 96.60254037844386, 106.82458365518542},
    {21, "easeInOutCirc", 16.698729810778069, 60, 103.30127018922192},
    {22, "easeInElastic", 9.4475728271980088, 8.4375, 18.838834764831844},
    {23, "easeOutElastic", 101.16116523516816, 111.5625, 110.55242717280198},
    {24, "easeInOutElastic", 11.196944442373402, 60, 108.80305555762659},
    {25, "easeInBack", 3.5863437499999993, 1.23025, 28.259031249999989},
    {26, "easeOutBack", 91.740968750000008, 118.76975, 116.41365625000002},
    {27, "easeInOutBack", 0.031815625000000125, 60, 119.96818437499999},
    {28, "easeInBounce", 12.734375, 33.4375, 62.734375},
    {29, "easeOutBounce", 57.265625, 86.5625, 107.265625},
    {30, "easeInOutBounce", 21.71875, 60, 98.28125},
};

} // namespace

TEST(AKEasingTest, EveryCurveRunsFromStartThroughItsMiddleToEndAlongItsClosedForm)
{
    static_assert(std::size(kCurves) == AKEasing::kCurveCount);
    for (const CurveSample& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        EXPECT_NEAR(AKEasing::getEaseValue(curve.index, 0.0, 10, 100, 2), 10.0, kTolerance);
        EXPECT_NEAR(AKEasing::getEaseValue(curve.index, 0.5, 10, 100, 2), curve.atQuarter, kTolerance);
        EXPECT_NEAR(AKEasing::getEaseValue(curve.index, 1.0, 10, 100, 2), curve.atMiddle, kTolerance);
        EXPECT_NEAR(AKEasing::getEaseValue(curve.index, 1.5, 10, 100, 2), curve.atThreeQuarters, kTolerance);
        EXPECT_NEAR(AKEasing::getEaseValue(curve.index, 2.0, 10, 100, 2), 110.0, kTolerance);
        // No change means no movement, the elastic curves included.
        for (const double t : {0.0, 0.3, 1.0, 1.7, 2.0})
            EXPECT_EQ(AKEasing::getEaseValue(curve.index, t, 10, 0, 2), 10.0) << "t " << t;
    }
}

TEST(AKEasingTest, KnownValuesHold)
{
    struct Case
    {
        qint32 index;
        double t, b, c, d;
        double expected;
    };
    const Case cases[] = {
        {0, 0.5, 0, 100, 1, 50},
        {3, 0.5, 0, 100, 1, 50},
        {13, 0.5, 0, 100, 1, 29.289321881345245},
        {16, 0.5, 0, 100, 1, 3.125},
        {17, 0.5, 0, 100, 1, 96.875},
        {22, 0.5, 0, 100, 1, -1.5625},
        {23, 0.5, 0, 100, 1, 101.5625},
        {24, 0.5, 0, 100, 1, 50},
        {25, 0.5, 0, 100, 1, -8.76975},
        {26, 0.5, 0, 100, 1, 108.76975},
        {27, 0.5, 0, 100, 1, 50},
        {28, 0.5, 0, 100, 1, 23.4375},
        {29, 0.5, 0, 100, 1, 76.5625},
        {30, 0.5, 0, 100, 1, 50},
        {3, 0.25, 10, 100, 2, 13.125},
        {28, 0.25, 10, 100, 2, 13.80859375},
        {29, 0.25, 10, 100, 2, 21.81640625},
        {30, 0.25, 10, 100, 2, 11.3671875},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AKEasing::getEaseValue(c.index, c.t, c.b, c.c, c.d), c.expected, kTolerance)
            << "index " << c.index << " at t " << c.t;
}

TEST(AKEasingTest, AnIndexOutsideTheTableAnswersZeroNotTheStart)
{
    for (const qint32 index : {31, -1, 1000, std::numeric_limits<qint32>::min()}) {
        EXPECT_EQ(AKEasing::getEaseValue(index, 0.0, 10, 100, 2), 0.0) << index;
        EXPECT_EQ(AKEasing::getEaseValue(index, 1.0, 10, 100, 2), 0.0) << index;
    }
}

TEST(AKEasingTest, BackCurvesTakeTheDefaultOvershootOnlyForMinusOne)
{
    EXPECT_NEAR(AKEasing::easeOutBack(0.5, 0, 100, 1, -1), 108.76975, kTolerance);
    // No overshoot at all: the cubic ease-out.
    EXPECT_NEAR(AKEasing::easeOutBack(0.5, 0, 100, 1, 0), 87.5, kTolerance);
    EXPECT_NEAR(AKEasing::easeInBack(0.5, 0, 100, 1, 0), 12.5, kTolerance);
    // The InOut form scales the overshoot by 1.525 in both halves.
    const double scaled = AKEasing::kDefaultOvershoot * 1.525;
    const double w = 0.5; // t = 0.25 of d = 1
    EXPECT_NEAR(AKEasing::easeInOutBack(0.25, 0, 100, 1, -1), 50 * (w * w * ((scaled + 1) * w - scaled)),
                kTolerance);
    const double v = 1.5 - 2; // t = 0.75
    EXPECT_NEAR(AKEasing::easeInOutBack(0.75, 0, 100, 1, -1), 50 * (v * v * ((scaled + 1) * v + scaled) + 2),
                kTolerance);
    EXPECT_NEAR(AKEasing::easeInOutBack(0.25, 0, 100, 1, 0), 50 * w * w * w, kTolerance);
}

TEST(AKEasingTest, ElasticCurvesTakeTheDefaultPeriodOnlyForTheirOwnMarker)
{
    // easeInElastic knows -1 as "default"; 0 is a period of its own (a
    // division by zero that leaves nothing finite).
    EXPECT_NEAR(AKEasing::easeInElastic(0.5, 0, 100, 1, -1, -1), -1.5625, kTolerance);
    EXPECT_NEAR(AKEasing::easeInElastic(0.5, 0, 100, 1, -1, 0.3), -1.5625, kTolerance);
    EXPECT_FALSE(std::isfinite(AKEasing::easeInElastic(0.5, 0, 100, 1, -1, 0)));
    // The Out and InOut forms know 0; -1 is used as the period.
    EXPECT_NEAR(AKEasing::easeOutElastic(0.5, 0, 100, 1, 0, 0), 101.5625, kTolerance);
    const double periodMinusOne =
        100 * std::pow(2.0, -5) * std::sin((0.5 + 0.25) * 6.283185307179586 / -1) + 100;
    EXPECT_NEAR(AKEasing::easeOutElastic(0.5, 0, 100, 1, 0, -1), periodMinusOne, kTolerance);
    EXPECT_NEAR(AKEasing::easeInOutElastic(0.5, 0, 100, 1, 0, 0), 50, kTolerance);
    EXPECT_NEAR(AKEasing::easeInOutElastic(0.5, 0, 100, 1, 0, 0.45), 50, kTolerance);
    // An amplitude above |c| is kept, with its own phase.
    const double a = 200;
    const double p = 0.3;
    const double phase = p / 6.283185307179586 * std::asin(100 / a);
    EXPECT_NEAR(AKEasing::easeOutElastic(0.5, 0, 100, 1, a, p),
                a * std::pow(2.0, -5) * std::sin((0.5 - phase) * 6.283185307179586 / p) + 100, kTolerance);
}

TEST(AKEasingTest, CurvesContinueBeyondTheirEndsButCircularOnesGiveNaN)
{
    // t is not clamped: the linear curve goes on, Bounce uses its last band.
    EXPECT_NEAR(AKEasing::getEaseValue(0, 3, 10, 100, 2), 160, kTolerance);
    EXPECT_NEAR(AKEasing::getEaseValue(29, 2.2, 10, 100, 2),
                10 + 100 * (7.5625 * std::pow(1.1 - 0.9545454545454546, 2) + 0.984375), kTolerance);
    // Square roots of negative numbers.
    EXPECT_TRUE(std::isnan(AKEasing::getEaseValue(19, 2.5, 10, 100, 2)));
    EXPECT_TRUE(std::isnan(AKEasing::getEaseValue(20, 4.5, 10, 100, 2)));
    EXPECT_TRUE(std::isnan(AKEasing::getEaseValue(20, -0.5, 10, 100, 2)));
    EXPECT_TRUE(std::isnan(AKEasing::getEaseValue(21, 3.5, 10, 100, 2)));
    // Within their reach they stay finite.
    EXPECT_TRUE(std::isfinite(AKEasing::getEaseValue(20, 3.5, 10, 100, 2)));
}
