#pragma once

#include <QImage>

namespace krax::tools {

// The coin and the teleporter: 256 by 32 sheets of eight 32 by 32 animation
// frames on a transparent background.
class ItemArtist
{
public:
    static constexpr int kFrameCount = 8;

    static QImage coinSheet();       // a gold coin spinning about its vertical axis
    static QImage teleporterSheet(); // a round pad with a swirling portal and chasing lights
};

} // namespace krax::tools
