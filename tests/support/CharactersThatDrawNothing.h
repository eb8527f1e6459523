#pragma once

#include "controls/networkpage/ClusterFonts.h"

#include <QChar>

#include <vector>

namespace krax::test {

// Every character that draws nothing (ClusterFonts::DrawsNothing, Unicode's
// default-ignorable code points) that Qt's tables know as assigned: joiners,
// selectors, tags, direction controls, fillers and the like.
inline std::vector<char32_t> charactersThatDrawNothing()
{
    std::vector<char32_t> found;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (controls::ClusterFonts::DrawsNothing(c) && QChar::category(c) != QChar::Other_NotAssigned)
            found.push_back(c);
    }
    return found;
}

} // namespace krax::test
