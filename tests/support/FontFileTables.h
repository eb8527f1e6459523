#pragma once

#include <QByteArray>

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

// The font file (a single TrueType face) with every glyph's outline gone:
// each entry of its table of where the glyphs' outlines lie (loca) set to
// the start, so that each is empty, as those of an emoji font of coloured
// layers are. Unchanged where it has no such table.
inline QByteArray withoutOutlines(QByteArray font)
{
    const auto number = [&font](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int byte = 0; byte < bytes && at + byte < font.size(); ++byte)
            value = value << 8 | quint8(font[at + byte]);
        return value;
    };
    const int tables = int(number(4, 2));
    for (int table = 0; table < tables; ++table) {
        const qsizetype record = 12 + 16 * qsizetype(table);
        if (font.mid(record, 4) != "loca")
            continue;
        const qsizetype offset = number(record + 8, 4);
        const qsizetype length = number(record + 12, 4);
        if (offset + length <= font.size())
            font.replace(offset, length, QByteArray(length, '\0'));
    }
    return font;
}

} // namespace krax::test
