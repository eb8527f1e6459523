#pragma once

#include <vector>

namespace krax::bench {

// How a figure measured several times in one run spreads: a machine's load
// moves each measurement, and the median of several taken through the run
// stands for the run where any one of them may not.
struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
    int count = 0; // 0 when nothing was measured, and the rest 0 too

    // Of the measurements, in any order; the median of an even count is the
    // mean of the middle two.
    static Spread Of(std::vector<double> measurements);
};

} // namespace krax::bench
