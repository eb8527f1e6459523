#pragma once

#include "samplegame/SampleLevel.h"

#include <vector>

namespace krax::tools {

// The hand-designed levels of the sample game, in play order.
class SampleLevels
{
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 13;
    static constexpr int kCells = kColumns * kRows; // 195

    // Every level of the sample game: at least 12, each with exactly one player one,
    // at most one player two, and together using every cell code.
    static const std::vector<SampleLevel>& all();

    // `count` levels made by cycling through all(); for large level sets in benchmarks and tests.
    static std::vector<SampleLevel> repeated(int count);
};

} // namespace krax::tools
