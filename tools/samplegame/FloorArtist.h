#pragma once

#include <QImage>

namespace krax::tools {

// The ten floor patterns ("BGPattern 01.png" .. "BGPattern 10.png"): opaque
// 32 by 32 tiles that repeat seamlessly, each with its own colour and texture.
class FloorArtist
{
public:
    static constexpr int kPatternCount = 10;

    // index 0 .. 9 for "BGPattern 01" .. "BGPattern 10".
    static QImage pattern(int index);
};

} // namespace krax::tools
