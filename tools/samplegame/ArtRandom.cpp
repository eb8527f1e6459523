/*
 * Produces a repeatable number stream: each draw advances one state word and scales the result.
 */
#include "samplegame/ArtRandom.h"

namespace krax::tools {

// A zero seed is replaced because shifts and xors would keep it at zero forever.
ArtRandom::ArtRandom(quint32 seed)
    : m_state(seed ? seed : 0x9E3779B9u)
{
    for (int i = 0; i < 4; ++i)
        next();
}

quint32 ArtRandom::next()
{
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

qreal ArtRandom::uniform()
{
    // Using 24 bits keeps the result below 1.
    return qreal(next() >> 8) / qreal(1u << 24);
}

qreal ArtRandom::between(qreal low, qreal high)
{
    return low + (high - low) * uniform();
}

int ArtRandom::range(int low, int high)
{
    if (high <= low)
        return low;
    return low + int(next() % quint32(high - low + 1));
}

} // namespace krax::tools
