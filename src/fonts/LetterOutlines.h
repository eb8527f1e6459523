#pragma once

#include <cstdint>

struct hb_face_t;

namespace krax::fonts {

// Whether a face draws the letters it maps of each script from outlines of
// its own. A font may map a whole block and leave part of it unfinished,
// each such letter a glyph without an outline (SetoFont's Hangul syllables
// from U+C720 on, its Myanmar and Thaana letters): the font configuration
// lists them among the font's characters all the same, and the engine draws
// them blank wherever the font is chosen for them. The scripts read are
// those ScriptTable samples the outlines of: those whose letters take their
// shapes from layout tables, the ideographs, kana and Hangul, the scripts
// of the large fonts that are made a block at a time.
class LetterOutlines
{
public:
    // Letters asked of each script: enough that a font with a fifth of a
    // block left blank shows it among those it maps. The glyphs drawn of a
    // face are no more than these of each script.
    static constexpr int kSampled = 16;

    // The scripts (a bit for each, by its place in ScriptTable) of which the face maps a
    // letter to a glyph without an outline, read from a few letters of each,
    // spread over its letters in the order of their code points. None for a
    // face that has no outlines to read (one of bitmaps alone), which this
    // cannot tell.
    static std::uint64_t BlankIn(hb_face_t* face);
};

} // namespace krax::fonts
