#pragma once

#include <QImage>

namespace krax::tools {

// The eight border sheets ("Border 01.png" .. "Border 08.png"): 256 by 32,
// eight opaque 32 by 32 pieces side by side, in the order the editor's frame
// uses them: 0 left edge, 1 right edge, 2 top edge, 3 bottom edge, 4 bottom-left
// corner, 5 bottom-right corner, 6 top-right corner, 7 top-left corner. Edges
// repeat along their length; the inner side of each piece faces the grid.
class BorderArtist
{
public:
    static constexpr int kSheetCount = 8;
    static constexpr int kPieceCount = 8;

    // index 0 .. 7 for "Border 01" .. "Border 08".
    static QImage sheet(int index);
};

} // namespace krax::tools
