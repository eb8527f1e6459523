#pragma once

#include <QChar>

#include <cstdint>
#include <span>
#include <vector>

struct hb_face_t;

namespace krax::fonts {

// The scripts that Qt 6's text engine shapes only through a font's OpenType
// tables: Syriac through Sinhala, Khmer and N'Ko. For text of one of them
// it takes a font only where the font's GSUB table lists the script under
// a tag HarfBuzz gives it (or where the font has Apple's 'mort' or 'morx'
// table); it refuses any other, and goes on to look through the other fonts
// that claim the script.
class OpenTypeScripts
{
public:
    static constexpr int kCount = 14;

    // The script's place among them, or -1 where the engine takes any font
    // that has the glyphs.
    static int IndexOf(QChar::Script script);
    static QChar::Script At(int index);
    // The tags the engine looks for in a font's GSUB table for the script,
    // as HarfBuzz gives them.
    static std::vector<std::uint32_t> TagsOf(int index);
    // The Unicode blocks of the script's characters, each [first, last].
    struct Block
    {
        char32_t first;
        char32_t last;
    };
    static std::span<const Block> BlocksOf(int index);

    // The scripts (a bit for each, by its place) for which the engine takes
    // the face (its index in a collection) of the font file. Reads the file:
    // counted (FontReads).
    static std::uint32_t TakenBy(const char* file, int face);
    // What one read of the face tells: the scripts the engine takes it for,
    // those it has layout tables for (LayoutTableScripts::CarriedBy), and
    // those it draws letters of blank (LetterOutlines::BlankIn). Counted as
    // TakenBy is.
    struct Tables
    {
        std::uint32_t taken = 0;
        std::uint64_t carried = 0;
        std::uint64_t blank = 0;
    };
    static Tables TablesOf(const char* file, int face);
    // The same of a face opened already, read as part of another read of it:
    // not counted again.
    static Tables TablesOf(hb_face_t* face);
};

} // namespace krax::fonts
