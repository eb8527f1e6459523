#pragma once

#include <QChar>

#include <cstdint>

typedef struct hb_face_t hb_face_t;

namespace krax::fonts {

// The scripts whose letters take their shapes from a font's layout tables:
// joined (Arabic, Syriac, N'Ko, Mongolian), stacked or reordered in
// clusters (the scripts of India and of South-East Asia, Tibetan), or with
// marks placed on each letter (Thaana, Ethiopic's syllables drawn by the
// fonts made for them). A font that has their code points but no GSUB or
// GPOS table for the script draws each letter alone, in the form and place
// it has apart, as a font of ideographs that maps them does: dotted
// circles, marks where they fall, no stacking.
class LayoutTableScripts
{
public:
    static constexpr int kCount = 30;

    // The script's place among them, or -1 for a script whose letters any
    // font with the glyphs draws (Latin, Han, Hangul syllables).
    static int IndexOf(QChar::Script script);
    static QChar::Script At(int index);

    // The scripts (a bit for each, by its place) the face has a GSUB or a
    // GPOS table for, under a tag HarfBuzz looks for (or, with Apple's
    // extended table and no GSUB, which HarfBuzz then shapes by, every one).
    static std::uint64_t CarriedBy(hb_face_t* face);
    // Whether the face has Apple's tables ('mort', 'morx'), which shape
    // every script they hold.
    static bool HasAppleTables(hb_face_t* face);
};

} // namespace krax::fonts
