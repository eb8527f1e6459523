#include "controls/networkpage/EngineFontLoads.h"

namespace krax::controls {
namespace {

// Mixes a part into a key (splitmix64's finaliser): the fonts are told apart
// by a 64-bit key, which two fonts of a page share by chance far less often
// than the page meets a font.
quint64 mixed(quint64 key, quint64 part)
{
    quint64 z = key ^ (part + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

qsizetype EngineFontLoads::Alone(quint64 style, int family, bool take)
{
    const quint64 key = mixed(mixed(0, style), quint64(quint32(family)));
    if (!take)
        return m_made.count(key) > 0 ? 0 : 1;
    return m_made.insert(key).second ? 1 : 0;
}

} // namespace krax::controls
