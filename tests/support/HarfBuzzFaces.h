#pragma once

#include "FontSets.h"

#include <QFile>

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace krax::test {

using HarfBuzzFace = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;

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
inline HarfBuzzFace faceOfTables(const std::map<hb_tag_t, std::string>& tables)
{
    HarfBuzzFace face(hb_face_builder_create(), &hb_face_destroy);
    for (const auto& [tag, table] : tables) {
        hb_blob_t* const blob =
            hb_blob_create(table.data(), unsigned(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_builder_add_table(face.get(), tag, blob);
        hb_blob_destroy(blob);
    }
    return face;
}

// The first face of the font file.
inline HarfBuzzFace faceOfFile(const char* bytes, std::size_t length)
{
    hb_blob_t* const blob =
        hb_blob_create(bytes, unsigned(length), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    HarfBuzzFace face(hb_face_create(blob, 0), &hb_face_destroy);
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

// The first face of a font file of the base set (`make base-fonts`), by its
// path under the set's font folder ("/opentype/urw-base35/NimbusSans-Regular.otf");
// none where the file cannot be read.
inline HarfBuzzFace baseSetFace(const QString& path)
{
    const QByteArray file = QFile::encodeName(fontsFolderOf(baseFontsConfiguration()) + path);
    hb_blob_t* const blob = hb_blob_create_from_file_or_fail(file.constData());
    HarfBuzzFace face(blob ? hb_face_create(blob, 0) : nullptr, &hb_face_destroy);
    hb_blob_destroy(blob);
    return face;
}

} // namespace krax::test
