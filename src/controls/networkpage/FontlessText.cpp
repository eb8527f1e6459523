#include "controls/networkpage/FontlessText.h"

#include "controls/networkpage/PageTextCharacters.h"
#include "platform/InstalledFonts.h"

#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <utility>
#include <vector>

namespace krax::controls {
namespace {

// Whether a character is drawn with a glyph, and no installed font has one.
// Controls, white space and format characters (joiners and the like) are
// left as they are, but for those within a run (attaches).
bool unfonted(char32_t character)
{
    if (character < 0x80)
        return false;
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return !platform::InstalledFonts::AnyHas(character);
    }
}

// Whether a character has no glyph of its own to look for, or takes its
// place on the one before it: a mark or a joiner after text that no font has
// stays in its run. A letter after a joiner that a font has ends it.
bool attaches(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// The family that draws the document's text where no font has it: the one
// its own font comes from, if that one draws a box for a glyph it lacks
// (some fonts draw nothing there).
std::optional<QString> boxFamily(const QTextDocument& document)
{
    const QString family = QFontInfo(document.defaultFont()).family();
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.pathForGlyph(0).isEmpty())
        return std::nullopt;
    return family;
}

// The runs of the document's text that no installed font has, as
// [start, end) positions in the document.
std::vector<std::pair<int, int>> unfontedRuns(const QTextDocument& document)
{
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        int runStart = -1;
        int at = 0;
        const auto endRun = [&] {
            if (runStart >= 0)
                runs.emplace_back(block.position() + runStart, block.position() + at);
            runStart = -1;
        };
        PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
            if (unfonted(c)) {
                if (runStart < 0)
                    runStart = at;
            } else if (!attaches(c)) {
                endRun();
            }
            at += QChar::requiresSurrogates(c) ? 2 : 1;
        });
        endRun();
    }
    return runs;
}

void mark(QTextDocument& document, const std::vector<std::pair<int, int>>& runs, const QString& family)
{
    QTextCharFormat alone;
    alone.setFontStyleStrategy(QFont::NoFontMerging);
    alone.setFontFamilies(QStringList{family});
    // How text is drawn is no edit of the page: nothing to undo, nothing
    // to save.
    const bool modified = document.isModified();
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto& [start, end] : runs) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(alone);
    }
    cursor.endEditBlock();
    document.setModified(modified);
    document.setUndoRedoEnabled(undoable);
}

} // namespace

void FontlessText::ReadIn(QTextDocument& document, const std::function<void()>& read)
{
    // A document with no page size lays nothing out, whatever changes.
    const QSizeF size = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    read();
    // Most pages have no such text: the font is asked for only when one does.
    const std::vector<std::pair<int, int>> runs = unfontedRuns(document);
    if (!runs.empty()) {
        if (const std::optional<QString> family = boxFamily(document))
            mark(document, runs, *family);
    }
    document.setPageSize(size);
}

} // namespace krax::controls
