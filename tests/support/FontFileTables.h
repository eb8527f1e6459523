#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <functional>
#include <utility>

namespace krax::test {

// The font file with the table of the tag renamed to another: a face
// without the table, or with one it lacks, for the code that reads which
// tables a face has. Where that code looks a table up by its tag, the other
// is of the same place in the order of tags.
inline QByteArray withTableRenamed(QByteArray font, const QByteArray& from, const QByteArray& to)
{
    const qsizetype at = font.indexOf(from);
    if (at >= 0 && at < 12 + 16 * 16)
        font.replace(at, from.size(), to);
    return font;
}

// The big-endian number of `bytes` bytes at `at` in the font file.
inline quint32 fontFileNumber(const QByteArray& font, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int byte = 0; byte < bytes && at + byte < font.size(); ++byte)
        value = value << 8 | quint8(font[at + byte]);
    return value;
}

// Where the table of the tag lies in the font file (a single face), and its
// length; {0, 0} where it has none.
inline std::pair<qsizetype, qsizetype> fontFileTable(const QByteArray& font, const QByteArray& tag)
{
    const int tables = int(fontFileNumber(font, 4, 2));
    for (int table = 0; table < tables; ++table) {
        const qsizetype record = 12 + 16 * qsizetype(table);
        const qsizetype offset = fontFileNumber(font, record + 8, 4);
        const qsizetype length = fontFileNumber(font, record + 12, 4);
        if (font.mid(record, 4) == tag && offset + length <= font.size())
            return {offset, length};
    }
    return {0, 0};
}

// The font file (a single TrueType face) with every glyph's outline gone:
// each entry of its table of where the glyphs' outlines lie (loca) set to
// the start, so that each is empty, as those of an emoji font of coloured
// layers are. Unchanged where it has no such table.
inline QByteArray withoutOutlines(QByteArray font)
{
    if (const auto [offset, length] = fontFileTable(font, "loca"); length > 0)
        font.replace(offset, length, QByteArray(length, '\0'));
    return font;
}

// The font file (a single TrueType face) with the outlines of the glyphs
// given gone, and every other glyph's kept: each of those starts where the
// glyph after it does, so that it is empty. Unchanged where it has no such
// table.
inline QByteArray withGlyphsEmpty(QByteArray font, QList<quint32> glyphs)
{
    const auto [offset, length] = fontFileTable(font, "loca");
    const auto [header, headerLength] = fontFileTable(font, "head");
    if (length == 0 || headerLength < 54)
        return font;
    const int bytes = fontFileNumber(font, header + 50, 2) != 0 ? 4 : 2;
    // From the last on, so that a run of them all start where the glyph
    // after the run does.
    std::sort(glyphs.begin(), glyphs.end(), std::greater<>());
    for (const quint32 glyph : glyphs) {
        const qsizetype at = offset + qsizetype(glyph) * bytes;
        if (at + 2 * bytes <= offset + length)
            font.replace(at, bytes, font.mid(at + bytes, bytes));
    }
    return font;
}

} // namespace krax::test
