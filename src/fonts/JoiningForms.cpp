/*
 * Finds which joined forms of a letter a font face draws, by shaping the letter with HarfBuzz
 * alone and then beside joiners, and comparing the glyphs. A question goes first to the kept
 * answers; on a miss the face is opened if need be, and one pass of shaping settles the three
 * joined forms together. Both maps are shared by the threads that ask, so one lock covers the
 * lookup, the file read and the shaping.
 */
#include "fonts/JoiningForms.h"

#include "fonts/FontReads.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace krax::fonts {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

template <typename T, void (*Destroy)(T*)>
struct Destroyer
{
    void operator()(T* object) const { Destroy(object); }
};
using Font = std::unique_ptr<hb_font_t, Destroyer<hb_font_t, hb_font_destroy>>;
using Buffer = std::unique_ptr<hb_buffer_t, Destroyer<hb_buffer_t, hb_buffer_destroy>>;
using Blob = std::unique_ptr<hb_blob_t, Destroyer<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, Destroyer<hb_face_t, hb_face_destroy>>;

// The face fills the high 32 bits and the letter the low: face 2 with U+0628 gives 0x200000628.
// The cast to 32 bits first keeps a negative face from spreading its sign.
std::uint64_t keyOf(int face, char32_t letter)
{
    return std::uint64_t(std::uint32_t(face)) << 32 | letter;
}

} // namespace

struct JoiningForms::Opened
{
    Font font; // none where the file could not be read
};

// Defined here, where Opened is complete, as the map's unique_ptr must be able to destroy it.
JoiningForms::JoiningForms() = default;
JoiningForms::~JoiningForms() = default;

bool JoiningForms::Draws(int face, const char* file, int index, char32_t letter, Form form)
{
    // Answered without looking at the face, so true even for a letter it lacks.
    if (form == Form::Isolated)
        return true;
    const std::lock_guard lock(m_mutex);
    const std::uint64_t key = keyOf(face, letter);
    auto drawn = m_drawn.find(key);
    if (drawn == m_drawn.end()) {
        std::unique_ptr<Opened>& opened = m_opened[face];
        if (!opened) {
            FontReads::NoteJoiningFaceRead();
            // Kept even when the file cannot be read, so a failed read is not tried again.
            opened = std::make_unique<Opened>();
            if (const Blob blob(hb_blob_create_from_file_or_fail(file)); blob) {
                const Face read(hb_face_create(blob.get(), unsigned(index)));
                // The font holds its own reference to the face, and the face to the blob, so the
                // local handles may go.
                opened->font.reset(hb_font_create(read.get()));
            }
        }
        drawn = m_drawn.emplace(key, FormsDrawn(*opened, letter)).first;
    }
    // With Final and Medial drawn the bits are 1010: shifted by Initial (2) they give 0, by Medial
    // (3) 1.
    return drawn->second >> unsigned(form) & 1;
}

std::uint8_t JoiningForms::FormsDrawn(const Opened& opened, char32_t letter) const
{
    if (!opened.font)
        return 0;
    // The glyphs the letter is drawn in, joined by joiners on the sides
    // given: the joiners themselves draw nothing, and are dropped.
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), letter);
    const Buffer buffer(hb_buffer_create());
    const auto glyphsOf = [&](bool before, bool after) {
        std::array<hb_codepoint_t, 3> text{};
        unsigned int length = 0;
        if (before)
            text[length++] = kZeroWidthJoiner;
        text[length++] = letter;
        if (after)
            text[length++] = kZeroWidthJoiner;
        // Shaping left glyphs in the buffer, and clearing also drops its script and direction, so
        // both are set again for each text.
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_add_codepoints(buffer.get(), text.data(), int(length), 0, int(length));
        hb_buffer_set_script(buffer.get(), script);
        const hb_direction_t direction = hb_script_get_horizontal_direction(script);
        hb_buffer_set_direction(buffer.get(),
                                direction == HB_DIRECTION_INVALID ? HB_DIRECTION_LTR : direction);
        hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(opened.font.get(), buffer.get(), nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        std::vector<hb_codepoint_t> glyphs;
        for (const hb_glyph_info_t& info : std::span(infos, count))
            glyphs.push_back(info.codepoint);
        return glyphs;
    };
    const auto drawsAll = [](const std::vector<hb_codepoint_t>& glyphs) {
        // Glyph 0 is the one a font shows for a character it lacks.
        return !glyphs.empty() && std::find(glyphs.begin(), glyphs.end(), 0) == glyphs.end();
    };
    const std::vector<hb_codepoint_t> isolated = glyphsOf(false, false);
    if (!drawsAll(isolated))
        return 0;
    std::uint8_t forms = 0;
    for (const Form form : {Form::Final, Form::Initial, Form::Medial}) {
        const unsigned int sides = unsigned(form);
        const std::vector<hb_codepoint_t> joined = glyphsOf(sides & 1, sides & 2);
        if (drawsAll(joined) && joined != isolated)
            forms |= std::uint8_t(1u << sides);
    }
    return forms;
}

} // namespace krax::fonts
