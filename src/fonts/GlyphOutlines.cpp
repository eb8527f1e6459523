#include "fonts/GlyphOutlines.h"

#include <hb.h>

namespace krax::fonts {

GlyphOutlines::Table::Table(hb_face_t* face, std::uint32_t tag)
    : m_blob(hb_face_reference_table(face, tag), &hb_blob_destroy)
{
    unsigned int length = 0;
    m_data = hb_blob_get_data(m_blob.get(), &length);
    m_length = length;
}

std::uint32_t GlyphOutlines::Table::Number(std::size_t at, std::size_t bytes) const
{
    ++m_reads;
    if (at + bytes > m_length || at + bytes < at)
        return 0;
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < bytes; ++byte)
        value = value << 8 | std::uint8_t(m_data[at + byte]);
    return value;
}

GlyphOutlines::GlyphOutlines(hb_face_t* face)
    : m_locations(face, HB_TAG('l', 'o', 'c', 'a'))
    , m_cff(face, HB_TAG('C', 'F', 'F', ' '))
{
    const Table header(face, HB_TAG('h', 'e', 'a', 'd'));
    m_longLocations = header.Number(50, 2) != 0;
    if (m_locations.Empty() && !m_cff.Empty())
        m_charStrings = CharStrings();
}

bool GlyphOutlines::Outlined(std::uint32_t glyph) const
{
    if (!m_locations.Empty()) {
        const std::size_t bytes = m_longLocations ? 4 : 2;
        const std::size_t at = std::size_t(glyph) * bytes;
        // Past the table the glyph is none the face has: not one to judge.
        if (at + 2 * bytes > m_locations.Length())
            return true;
        return m_locations.Number(at + bytes, bytes) > m_locations.Number(at, bytes);
    }
    const std::size_t count = m_charStrings == 0 ? 0 : m_cff.Number(m_charStrings, 2);
    if (glyph >= count)
        return true;
    const std::size_t offsetSize = m_cff.Number(m_charStrings + 2, 1);
    const std::size_t offsets = m_charStrings + 3;
    const std::size_t data = offsets + (count + 1) * offsetSize - 1;
    const std::size_t start = data + m_cff.Number(offsets + glyph * offsetSize, offsetSize);
    const std::size_t end = data + m_cff.Number(offsets + (glyph + 1) * offsetSize, offsetSize);
    // Numbers (the width) and then the end alone draw nothing; any other
    // operator may.
    for (std::size_t at = start; at < end && at < m_cff.Length();) {
        const std::uint32_t byte = m_cff.Number(at, 1);
        if (byte == 28)
            at += 3;
        else if (byte == 255)
            at += 5;
        else if (byte >= 247)
            at += 2;
        else if (byte >= 32)
            at += 1;
        else
            return !(byte == 14 && at + 1 == end);
    }
    return true;
}

std::size_t GlyphOutlines::CharStrings() const
{
    // The header, then the index of names, then that of the fonts'
    // dictionaries.
    std::size_t at = m_cff.Number(2, 1);
    for (int index = 0; index < 2; ++index) {
        const std::size_t count = m_cff.Number(at, 2);
        if (count == 0)
            return 0;
        const std::size_t offsetSize = m_cff.Number(at + 2, 1);
        const std::size_t data = at + 3 + (count + 1) * offsetSize - 1;
        if (index == 1) {
            const std::size_t start = data + m_cff.Number(at + 3, offsetSize);
            const std::size_t end = data + m_cff.Number(at + 3 + offsetSize, offsetSize);
            return DictionaryValue(start, end, 17);
        }
        at = data + m_cff.Number(at + 3 + count * offsetSize, offsetSize);
    }
    return 0;
}

std::size_t GlyphOutlines::DictionaryValue(std::size_t start, std::size_t end, std::uint32_t wanted) const
{
    std::int64_t last = 0;
    for (std::size_t at = start; at < end && at < m_cff.Length();) {
        const std::uint32_t byte = m_cff.Number(at, 1);
        if (byte == 28) {
            last = std::int16_t(m_cff.Number(at + 1, 2));
            at += 3;
        } else if (byte == 29) {
            last = std::int32_t(m_cff.Number(at + 1, 4));
            at += 5;
        } else if (byte == 30) {
            // A real number, in nibbles up to one of 0xf.
            last = 0;
            // A malformed dictionary may say it ends far past the table: the
            // number ends with the table at most.
            for (++at; at < end && at < m_cff.Length() && (m_cff.Number(at, 1) & 0x0F) != 0x0F &&
                       (m_cff.Number(at, 1) & 0xF0) != 0xF0;
                 ++at) {
            }
            ++at;
        } else if (byte >= 32 && byte <= 246) {
            last = std::int64_t(byte) - 139;
            ++at;
        } else if (byte >= 247 && byte <= 250) {
            last = (std::int64_t(byte) - 247) * 256 + m_cff.Number(at + 1, 1) + 108;
            at += 2;
        } else if (byte >= 251 && byte <= 254) {
            last = -(std::int64_t(byte) - 251) * 256 - std::int64_t(m_cff.Number(at + 1, 1)) - 108;
            at += 2;
        } else {
            if (byte == wanted)
                return last > 0 ? std::size_t(last) : 0;
            at += byte == 12 ? 2 : 1;
        }
    }
    return 0;
}

} // namespace krax::fonts
