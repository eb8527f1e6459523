#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace krax::fonts {

// Which forms of the letters of joined scripts (Arabic, Syriac, N'Ko,
// Mongolian and the like) a font face draws: a letter joined to the one
// before it takes its final form, one joined to the one after it its
// initial form, one joined on both sides its medial form. A face that has
// the letter but lacks the form draws its isolated glyph there, and the
// word falls apart into letters (FreeMono's Arabic). A form counts as drawn
// where shaping the letter so joined (by a zero width joiner) gives a glyph
// other than the one it gives the letter alone.
//
// Each face is read the first time it is asked about (counted: FontReads),
// and kept open for the run; each letter is shaped once for each face, and
// its answer kept. Asked from any thread.
class JoiningForms
{
public:
    // A form, by the sides it joins on.
    enum class Form : std::uint8_t
    {
        Isolated = 0,
        Final = 1,   // joined to the letter before it
        Initial = 2, // joined to the letter after it
        Medial = 3,  // joined on both sides
    };
    static Form FormOf(bool joinsBefore, bool joinsAfter)
    {
        return Form((joinsBefore ? 1 : 0) | (joinsAfter ? 2 : 0));
    }

    JoiningForms();
    ~JoiningForms();
    JoiningForms(const JoiningForms&) = delete;
    JoiningForms& operator=(const JoiningForms&) = delete;

    // Whether the face (`face` names it among those asked about; `file` and
    // `index` are its font file and its place in a collection) draws the
    // letter in the form with a glyph of its own. The isolated form of a
    // letter it has it always draws.
    bool Draws(int face, const char* file, int index, char32_t letter, Form form);

private:
    struct Opened;
    // The forms drawn (a bit for each form but the isolated one, by its
    // value), by face and letter.
    std::uint8_t FormsDrawn(const Opened& opened, char32_t letter) const;

    std::mutex m_mutex;
    std::unordered_map<int, std::unique_ptr<Opened>> m_opened;
    std::unordered_map<std::uint64_t, std::uint8_t> m_drawn;
};

} // namespace krax::fonts
