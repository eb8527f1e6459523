#include "StretchBound.h"

#include "Spread.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// How the page bench judges the stretches it measures: against a number of
// milliseconds, or against the median of a reference page measured several
// times through the run, in the same window.

using krax::bench::Spread;
using krax::bench::StretchBound;

namespace {

constexpr char kReference[] = "1 MiB of words";
constexpr char kWebNotice[] = "web notice";
constexpr char kReleaseNotes[] = "release notes";

// A page's stretches, all but one short, as the table heads them.
std::vector<StretchBound::Stretch> stretchesWith(const char* name, double milliseconds)
{
    std::vector<StretchBound::Stretch> stretches = {
        {"paint", 1}, {"narrower", 1}, {"scroll", 1}, {"busiest", 1}};
    for (StretchBound::Stretch& stretch : stretches) {
        if (std::string(stretch.name) == name)
            stretch.milliseconds = milliseconds;
    }
    return stretches;
}

// A relative bound with the reference measured in the web notice's window,
// in that order.
StretchBound relativeWith(const std::vector<double>& measurements)
{
    StretchBound bound = StretchBound::Relative(kReference);
    for (const double measurement : measurements)
        bound.AddReference(kWebNotice, measurement);
    return bound;
}

} // namespace

TEST(SpreadTest, TakesTheMedianOfMeasurementsInAnyOrder)
{
    const struct
    {
        const char* name;
        std::vector<double> measurements;
        Spread spread;
    } cases[] = {
        {"none", {}, {0, 0, 0, 0}},
        {"one", {54}, {54, 54, 54, 1}},
        {"an odd count", {130, 54, 60, 58, 62}, {54, 60, 130, 5}},
        {"an even count: the mean of the middle two", {70, 54, 130, 60}, {54, 65, 130, 4}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const Spread spread = Spread::Of(each.measurements);
        EXPECT_EQ(spread.min, each.spread.min);
        EXPECT_EQ(spread.median, each.spread.median);
        EXPECT_EQ(spread.max, each.spread.max);
        EXPECT_EQ(spread.count, each.spread.count);
    }
}

TEST(StretchBoundTest, AFixedBoundNamesEachStretchPastIt)
{
    const StretchBound bound(250);
    EXPECT_EQ(bound.In(kWebNotice), 250);
    EXPECT_EQ(bound.In(kReleaseNotes), 250);
    EXPECT_EQ(bound.Fault(kWebNotice, stretchesWith("scroll", 250)), std::nullopt);
    EXPECT_EQ(bound.Fault(kWebNotice, stretchesWith("scroll", 251)), "TOO SLOW: scroll");
    EXPECT_EQ(bound.Fault(kReleaseNotes, {{"paint", 300}, {"narrower", 1}, {"busiest", 300}}),
              "TOO SLOW: paint, busiest");
    EXPECT_EQ(bound.Said(), "at most 250 ms");
}

// The reference as one process measured it: once an outlier (130 ms, the
// machine busy), about 60 ms else. Its median bounds the window at 120 ms,
// whichever of its measurements came first.
TEST(StretchBoundTest, ARelativeBoundIsTwiceTheMedianOfTheReferenceInTheSameWindow)
{
    for (const std::vector<double>& measurements :
         {std::vector<double>{130, 54, 60, 58, 62}, std::vector<double>{54, 60, 58, 62, 130}}) {
        const StretchBound bound = relativeWith(measurements);
        const Spread spread = bound.ReferenceIn(kWebNotice);
        EXPECT_EQ(spread.count, 5);
        EXPECT_EQ(spread.min, 54);
        EXPECT_EQ(spread.median, 60);
        EXPECT_EQ(spread.max, 130);
        EXPECT_EQ(bound.In(kWebNotice), 120);
        // A page made slow: past twice the median, though within twice the
        // first or the largest measurement.
        EXPECT_EQ(bound.Fault(kWebNotice, stretchesWith("busiest", 121)), "TOO SLOW: busiest");
        EXPECT_EQ(bound.Fault(kWebNotice, stretchesWith("paint", 200)), "TOO SLOW: paint");
        EXPECT_EQ(bound.Fault(kWebNotice, stretchesWith("paint", 120)), std::nullopt);
    }
    EXPECT_EQ(relativeWith({60}).Said(),
              "at most twice the median busiest stretch of `1 MiB of words` in its window");
}

TEST(StretchBoundTest, ARelativeBoundHoldsNoPageInAWindowWithoutTheReference)
{
    const StretchBound bound = relativeWith({60, 62, 58});
    // The other window's measurements bound nothing here.
    EXPECT_EQ(bound.ReferenceIn(kReleaseNotes).count, 0);
    EXPECT_EQ(bound.In(kReleaseNotes), std::nullopt);
    EXPECT_EQ(bound.Fault(kReleaseNotes, stretchesWith("paint", 1)),
              "NO BOUND: no figures of `1 MiB of words` in this window");
    // Without any measurement, no page passes unjudged, however short.
    EXPECT_EQ(StretchBound::Relative(kReference).Fault(kWebNotice, stretchesWith("paint", 0)),
              "NO BOUND: no figures of `1 MiB of words` in this window");
}
