#include "controls/networkpage/EngineFontLoads.h"

namespace krax::controls {
namespace {

// Mixes a part into a key (splitmix64's finaliser): the parts of a font
// are told apart by a 64-bit key, which two fonts of a page share by chance
// far less often than the page meets a font.
quint64 mixed(quint64 key, quint64 part)
{
    quint64 z = key ^ (part + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

EngineFontLoads::Met EngineFontLoads::Note(Kind kind, quint64 style, int first, int second, int script,
                                           Met met, bool take)
{
    quint64 key = mixed(quint64(kind), style);
    key = mixed(key, quint64(quint32(first)) << 32 | quint32(second));
    key = mixed(key, quint64(quint32(script)));
    if (!take)
        return m_met.count(key) > 0 ? Met() : met;
    if (!m_met.insert(key).second)
        return {};
    m_loads += met.loads;
    return met;
}

EngineFontLoads::Met EngineFontLoads::Alone(quint64 style, int family, bool take)
{
    return Note(Kind::Alone, style, family, 0, 0, {1, 1}, take);
}

EngineFontLoads::Met EngineFontLoads::Pair(quint64 style, quint64 sortStyle, int first, int fallback,
                                           QChar::Script script, bool take)
{
    // The first family made a font of again, and the second one's name
    // matched, for the pair's own font in the script; the second family
    // made a font of, shared by the pairs that fall back to it; the faces
    // sorted.
    Met met = Note(Kind::Pair, style, first, fallback, int(script), {1, 2}, take);
    met += Note(Kind::Fallback, style, fallback, 0, 0, {1, 1}, take);
    met += Note(Kind::Sort, sortStyle, first, 0, int(script), {0, kSortLoads}, take);
    return met;
}

} // namespace krax::controls
