#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct hb_blob_t;
struct hb_face_t;

namespace krax::fonts {

// Whether each glyph of a face has an outline, as the glyphs' own table
// says, read without the table's whole being checked (which for the
// outlines of a font of ideographs costs far more than the few glyphs
// asked): a TrueType glyph has one where its entry of the outlines is not
// empty; a CFF one where its charstring is more than its width and its end.
// A face of neither, or of tables that cannot be read so, is taken to have
// them.
class GlyphOutlines
{
public:
    explicit GlyphOutlines(hb_face_t* face);

    // Whether the face's outlines can be read here.
    bool Readable() const { return !m_locations.Empty() || m_charStrings != 0; }
    bool Outlined(std::uint32_t glyph) const;
    // The numbers read of the face's tables so far: what reading it cost,
    // which its tables' lengths bound whatever they say.
    std::size_t Reads() const { return m_locations.Reads() + m_cff.Reads(); }

private:
    // A table of the face, as it stands in the file: none where it has none.
    class Table
    {
    public:
        Table(hb_face_t* face, std::uint32_t tag);

        bool Empty() const { return m_length == 0; }
        std::size_t Length() const { return m_length; }
        // The unsigned number of `bytes` bytes at `at`, big-endian; 0 past
        // the end.
        std::uint32_t Number(std::size_t at, std::size_t bytes) const;
        std::size_t Reads() const { return m_reads; }

    private:
        std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)> m_blob{nullptr, nullptr};
        const char* m_data = nullptr;
        std::size_t m_length = 0;
        mutable std::size_t m_reads = 0;
    };

    // Where the CFF table's charstrings begin: found in its first font's
    // dictionary (operator 17); 0 where it cannot be.
    std::size_t CharStrings() const;
    // The last number before the operator in the dictionary [start, end);
    // 0 where it has none.
    std::size_t DictionaryValue(std::size_t start, std::size_t end, std::uint32_t wanted) const;

    Table m_locations;
    Table m_cff;
    bool m_longLocations = false;
    std::size_t m_charStrings = 0;
};

} // namespace krax::fonts
