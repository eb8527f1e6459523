#pragma once

#include <cstdint>

struct hb_face_t;

namespace krax::fonts {

// What a face's tables tell of the scripts in ScriptTable: those the text
// engine takes it for (ScriptTable::Need::TakenByGsub: only where its GSUB
// table lists the script under a tag HarfBuzz gives it, or where it has
// Apple's 'mort' or 'morx' table), those it has layout tables for, and
// those it leaves letters of without outlines.
class OpenTypeScripts
{
public:
    // The scripts (a bit for each, by its place in ScriptTable) for which
    // the engine takes the face (its index in a collection) of the font
    // file. Reads the file: counted (FontReads).
    static std::uint64_t TakenBy(const char* file, int face);
    // What one read of the face tells: the scripts the engine takes it for,
    // those it has layout tables for (LayoutTableScripts::CarriedBy), and
    // those it draws letters of blank (LetterOutlines::BlankIn), each by
    // their places in ScriptTable. Counted as TakenBy is.
    struct Tables
    {
        std::uint64_t taken = 0;
        std::uint64_t carried = 0;
        std::uint64_t blank = 0;
    };
    static Tables TablesOf(const char* file, int face);
    // The same of a face opened already, read as part of another read of it:
    // not counted again.
    static Tables TablesOf(hb_face_t* face);
};

} // namespace krax::fonts
