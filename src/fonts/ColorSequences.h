#pragma once

#include <cstdint>
#include <vector>

struct hb_face_t;

namespace krax::fonts {

// The sequences of characters a colour font draws as one glyph of its own:
// those of Unicode's emoji sequences (a ZWJ family, a flag, a hand with a
// skin tone, a keycap) that HarfBuzz, shaping them with the font as the text
// engine does, draws as one glyph, whatever rules of the font make it. Where
// a font lacks a sequence, the text engine draws its pieces, a glyph each.
//
// Each sequence is kept as a key (Extend) alone: an emoji font combines a
// few thousand, and a key of eight bytes each keeps them in some tens of
// kilobytes.
class ColorSequences
{
public:
    // The key of a sequence, extended by a character at a time from kNone.
    // Joiners, variation selectors and tags are passed over: HarfBuzz
    // matches them where a font's sequence names them and passes them over
    // where it does not, and emoji fonts name them or not as they please
    // (most leave out the emoji selector, which the text may hold or not).
    static constexpr std::uint64_t kNone = 0xcbf29ce484222325ULL;
    static std::uint64_t Extend(std::uint64_t key, char32_t character);

    ColorSequences() = default;
    // The sequences the face draws as one glyph. Each of Unicode's sequences
    // is shaped at most once, and only where the face maps its first
    // character: what it costs is bounded by that list, not by what the
    // face's tables hold.
    static ColorSequences Of(hb_face_t* face);

    // Whether the font draws the sequence (by its key, of two characters or
    // more that take a glyph) as one glyph.
    bool Combines(std::uint64_t key) const;
    int Count() const { return int(m_keys.size()); }
    // The sequences shaped to find them.
    int Shaped() const { return m_shaped; }

private:
    std::vector<std::uint64_t> m_keys; // sorted, each once
    int m_shaped = 0;
};

} // namespace krax::fonts
