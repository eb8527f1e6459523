#pragma once

#include <hb.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace krax::test {

using FaceHandle = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;

// The bytes of a font table as it is written: big-endian numbers, and blocks
// of other tables placed after it, at offsets counted from its start.
class TableBytes
{
public:
    TableBytes& U16(std::uint32_t value)
    {
        m_bytes.push_back(char(value >> 8 & 0xFF));
        m_bytes.push_back(char(value & 0xFF));
        return *this;
    }
    TableBytes& U32(std::uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }
    TableBytes& U16s(std::initializer_list<std::uint32_t> values)
    {
        for (const std::uint32_t value : values)
            U16(value);
        return *this;
    }
    TableBytes& Bytes(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // Sets the 16-bit number at `at` to where the table now ends, and appends
    // the block there.
    TableBytes& Place16(std::size_t at, const std::string& block)
    {
        m_bytes[at] = char(m_bytes.size() >> 8 & 0xFF);
        m_bytes[at + 1] = char(m_bytes.size() & 0xFF);
        m_bytes += block;
        return *this;
    }
    std::size_t Size() const { return m_bytes.size(); }
    const std::string& Str() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A face of the tables given, as a font file's faces are read.
inline FaceHandle faceOfTables(const std::map<hb_tag_t, std::string>& tables)
{
    FaceHandle face(hb_face_builder_create(), &hb_face_destroy);
    for (const auto& [tag, bytes] : tables) {
        hb_blob_t* const blob =
            hb_blob_create(bytes.data(), unsigned(bytes.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_builder_add_table(face.get(), tag, blob);
        hb_blob_destroy(blob);
    }
    return face;
}

// The first face of the font file.
inline FaceHandle faceOfFile(const char* bytes, std::size_t length)
{
    hb_blob_t* const blob =
        hb_blob_create(bytes, unsigned(length), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    FaceHandle face(hb_face_create(blob, 0), &hb_face_destroy);
    hb_blob_destroy(blob);
    return face;
}

// The font file of a face, as HarfBuzz writes it.
inline std::string fileOfFace(hb_face_t* face)
{
    hb_blob_t* const blob = hb_face_reference_blob(face);
    unsigned int length = 0;
    const char* const data = hb_blob_get_data(blob, &length);
    std::string file(data, length);
    hb_blob_destroy(blob);
    return file;
}

// The tables of a face, each as it is in its file.
inline std::map<hb_tag_t, std::string> tablesOfFace(hb_face_t* face)
{
    std::map<hb_tag_t, std::string> tables;
    hb_tag_t tags[64];
    for (unsigned int start = 0;;) {
        unsigned int count = 64;
        hb_face_get_table_tags(face, start, &count, tags);
        for (unsigned int each = 0; each < count; ++each) {
            hb_blob_t* const blob = hb_face_reference_table(face, tags[each]);
            unsigned int length = 0;
            const char* const data = hb_blob_get_data(blob, &length);
            tables[tags[each]] = std::string(data, length);
            hb_blob_destroy(blob);
        }
        if (count < 64)
            return tables;
        start += count;
    }
}

// A character map (format 12, or 13 where each run of characters takes one
// glyph) of runs of characters, from the first glyph given on.
struct CharacterRun
{
    char32_t first;
    char32_t last;
    std::uint32_t glyph;
};
inline std::string characterMap(const std::vector<CharacterRun>& runs, bool oneGlyphEach = false)
{
    TableBytes map;
    map.U16s({0, 1, 3, 10}).U32(12);
    map.U16s({oneGlyphEach ? 13u : 12u, 0})
        .U32(16 + 12 * std::uint32_t(runs.size()))
        .U32(0)
        .U32(std::uint32_t(runs.size()));
    for (const CharacterRun& run : runs)
        map.U32(run.first).U32(run.last).U32(run.glyph);
    return map.Str();
}

// The table of the number of glyphs, that alone.
inline std::string glyphCount(std::uint32_t glyphs)
{
    return TableBytes().U32(0x00005000).U16(glyphs).Str();
}

// A coverage table (format 1) of the glyphs, in the order given.
inline std::string coverageOf(std::initializer_list<std::uint32_t> glyphs)
{
    TableBytes coverage;
    coverage.U16s({1, std::uint32_t(glyphs.size())});
    for (const std::uint32_t glyph : glyphs)
        coverage.U16(glyph);
    return coverage.Str();
}

// A lookup of the type, of the one subtable.
inline std::string lookupOf(std::uint32_t type, const std::string& subtable)
{
    return TableBytes().U16s({type, 0, 1, 8}).Bytes(subtable).Str();
}

// A layout table (GSUB) of the lookups, the first `applied` of them applied
// through one feature of every script (ccmp, which HarfBuzz applies to every
// text), the others only as other lookups ask.
inline std::string substitutions(const std::vector<std::string>& lookups, std::uint32_t applied)
{
    TableBytes table;
    table.U16s({1, 0, 0, 0, 0});
    // Scripts: the default script, its default language of feature 0.
    table.Place16(4,
                  TableBytes().U16(1).U32(HB_TAG('D', 'F', 'L', 'T')).U16s({8, 4, 0, 0, 0xFFFF, 1, 0}).Str());
    TableBytes feature;
    feature.U16(1).U32(HB_TAG('c', 'c', 'm', 'p')).U16s({8, 0, applied});
    for (std::uint32_t lookup = 0; lookup < applied; ++lookup)
        feature.U16(lookup);
    table.Place16(6, feature.Str());
    TableBytes list;
    list.U16(std::uint32_t(lookups.size()));
    std::uint32_t at = 2 + 2 * std::uint32_t(lookups.size());
    for (const std::string& lookup : lookups) {
        list.U16(at);
        at += std::uint32_t(lookup.size());
    }
    for (const std::string& lookup : lookups)
        list.Bytes(lookup);
    table.Place16(8, list.Str());
    return table.Str();
}

} // namespace krax::test
