#pragma once

#include <QImage>

namespace krax::tools {

// The two player icons (32 by 32) and the head boss (96 by 96, drawn as 3 by 3
// cells of 32), all on transparent backgrounds.
class CharacterArtist
{
public:
    static QImage
    playerIcon(int player); // 1: blue hero with a crested helmet; 2: red hero with an antenna cap
    static QImage headBoss();
};

} // namespace krax::tools
