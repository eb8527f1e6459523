#pragma once

#include <QImage>

namespace krax::tools {

// The block sheets: "Fixed Blocks.png" (256 by 32, eight opaque, solid-looking
// styles side by side) and "Breakable Blocks.png" (32 by 256, eight cracked,
// breakable-looking styles stacked, with soft transparent corners).
class BlockArtist
{
public:
    static constexpr int kStyleCount = 8;

    static QImage fixedBlocks();
    static QImage breakableBlocks();

    // One 32 by 32 block of each sheet, style 0 .. 7.
    static QImage fixedBlock(int style);
    static QImage breakableBlock(int style);
};

} // namespace krax::tools
