/*
 * Sorts its own copy of the measurements and reads the figures off by position.
 */
#include "Spread.h"

#include <algorithm>

namespace krax::bench {

Spread Spread::Of(std::vector<double> measurements)
{
    // Without this, front() would be undefined and count / 2 - 1 would wrap around.
    if (measurements.empty())
        return {};
    std::sort(measurements.begin(), measurements.end());
    const std::size_t count = measurements.size();
    const double median = count % 2 == 1 ? measurements[count / 2]
                                         : (measurements[count / 2 - 1] + measurements[count / 2]) / 2;
    return {measurements.front(), median, measurements.back(), int(count)};
}

} // namespace krax::bench
