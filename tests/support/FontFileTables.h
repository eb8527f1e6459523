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

} // namespace krax::test
