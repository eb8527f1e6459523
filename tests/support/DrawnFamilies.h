#pragma once

#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "fonts/MissingGlyphFont.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <set>
#include <utility>
#include <vector>

namespace krax::test {

// The families the layout draws the text from, and whether any of it is a
// box (glyph 0, or the program's font of boxes).
struct Drawn
{
    std::set<QString> families;
    bool box = false;
};

inline Drawn drawnFrom(const QTextLayout& layout, int start, int length)
{
    Drawn drawn;
    for (const QGlyphRun& run : layout.glyphRuns(start, length)) {
        if (run.glyphIndexes().isEmpty())
            continue;
        const QString family = run.rawFont().familyName();
        drawn.families.insert(family);
        drawn.box =
            drawn.box || family == fonts::MissingGlyphFont::Family() || run.glyphIndexes().contains(0);
    }
    return drawn;
}

// The words of the text, [start, end): letters, the marks on them and what
// draws nothing between them, up to anything else.
inline std::vector<std::pair<int, int>> wordsOf(const QString& text)
{
    std::vector<std::pair<int, int>> words;
    int at = 0;
    int start = -1;
    controls::PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        const bool ofAWord =
            QChar::isLetter(c) || QChar::isMark(c) || (start >= 0 && controls::ClusterFonts::DrawsNothing(c));
        if (ofAWord && start < 0)
            start = at;
        if (!ofAWord && start >= 0) {
            words.emplace_back(start, at);
            start = -1;
        }
        at += QChar::requiresSurrogates(c) ? 2 : 1;
    });
    if (start >= 0)
        words.emplace_back(start, at);
    return words;
}

} // namespace krax::test
