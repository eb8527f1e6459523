#pragma once

#include <QtGlobal>

namespace krax::tools {

// A small seeded generator (xorshift32) whose sequence is the same on every
// platform and library, so the artwork is identical from build to build.
class ArtRandom
{
public:
    explicit ArtRandom(quint32 seed);

    quint32 next();
    qreal uniform();                      // in [0, 1)
    qreal between(qreal low, qreal high); // in [low, high)
    int range(int low, int high);         // in [low, high]

private:
    quint32 m_state;
};

} // namespace krax::tools
