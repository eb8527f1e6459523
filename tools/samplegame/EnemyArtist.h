#pragma once

#include <QChar>
#include <QImage>

namespace krax::tools {

// The ten enemy sheets ("Enemy A.png" .. "Enemy J.png"): 256 by 32, eight
// 32 by 32 animation frames each, on a transparent background. Each kind has
// its own colour and shape:
//   A red slime, B blue ghost, C green beetle, D purple bat, E orange spike ball,
//   F yellow robot, G pink octopus, H floating eyeball (cyan iris),
//   I brown mushroom walker, J bone skull in lime-green flames.
class EnemyArtist
{
public:
    static constexpr int kKindCount = 10;
    static constexpr int kFrameCount = 8;

    // kind 'A' .. 'J'.
    static QImage sheet(QChar kind);
    static QImage frame(QChar kind, int frame);
};

} // namespace krax::tools
