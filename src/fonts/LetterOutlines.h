#pragma once

#include <QChar>

#include <cstdint>

struct hb_face_t;

namespace krax::fonts {

// Whether a face draws the letters it maps of each script from outlines of
// its own. A font may map a whole block and leave part of it unfinished,
// each such letter a glyph without an outline (SetoFont's Hangul syllables
// from U+C720 on, its Myanmar and Thaana letters): the font configuration
// lists them among the font's characters all the same, and the engine draws
// them blank wherever the font is chosen for them. The scripts are those
// whose letters take their shapes from layout tables (LayoutTableScripts),
// the ideographs, kana and Hangul: those of the large fonts that are made a
// block at a time.
class LetterOutlines
{
public:
    static constexpr int kCount = 34;
    // Letters asked of each script: enough that a font with a fifth of a
    // block left blank shows it among those it maps. The glyphs drawn of a
    // face are no more than these of each script.
    static constexpr int kSampled = 16;

    // The script's place among them, or -1.
    static int IndexOf(QChar::Script script);
    static QChar::Script At(int index);

    // The scripts (a bit for each, by its place) of which the face maps a
    // letter to a glyph without an outline, read from a few letters of each,
    // spread over its letters in the order of their code points. None for a
    // face that has no outlines to read (one of bitmaps alone), which this
    // cannot tell.
    static std::uint64_t BlankIn(hb_face_t* face);
};

} // namespace krax::fonts
