#include "controls/networkpage/FontlessText.h"

#include "controls/networkpage/PageTextCharacters.h"
#include "platform/InstalledFonts.h"

#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace krax::controls {
namespace {

// Whether a character is drawn with a glyph of its own. Controls, white
// space and format characters (joiners and the like) are not.
bool hasGlyph(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// Whether a character is drawn with a glyph, and no installed font has one.
// The others are left as they are, but for those within a run (see
// unfontedRuns).
bool unfonted(char32_t character)
{
    return character >= 0x80 && hasGlyph(character) && !platform::InstalledFonts::AnyHas(character);
}

// Whether a character has no glyph of its own to look for, or takes its
// place on the one before it: a mark or a joiner after text that no font has
// stays in its run. A letter after a joiner that a font has ends it.
bool attaches(char32_t character)
{
    return PageTextCharacters::IsMark(character) || QChar::category(character) == QChar::Other_Format;
}

// Whether a character has no script of its own (common, inherited or
// unknown): the text engine lays it out under the script of the item it
// falls in.
bool takesItsItemsScript(char32_t character)
{
    return QChar::script(character) <= QChar::Script_Common;
}

// The script the text engine lays each character of a block's text out
// under, as it splits the text into items of one script: characters without
// a script of their own take the one of the item they follow, or, leading
// the block, of the first that has one; a mark stays with its base whatever
// its script.
std::vector<QChar::Script> itemScripts(const std::vector<char32_t>& text)
{
    std::vector<QChar::Script> scripts(text.size());
    QChar::Script script = QChar::Script_Common;
    std::size_t itemStart = 0;
    const auto endItem = [&](std::size_t end) {
        std::fill(scripts.begin() + itemStart, scripts.begin() + end, script);
        itemStart = end;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const QChar::Script own = QChar::script(text[at]);
        if (own == script || own <= QChar::Script_Common)
            continue;
        if (script > QChar::Script_Common) {
            if (PageTextCharacters::IsMark(text[at]))
                continue;
            endItem(at);
        }
        script = own;
    }
    endItem(text.size());
    return scripts;
}

// The font that draws the document's text where no font has it: the one
// its own font comes from, if that one draws a box for a glyph it lacks
// (some fonts draw nothing there).
struct BoxFont
{
    QString family;
    QRawFont raw;
};

std::optional<BoxFont> boxFont(const QTextDocument& document)
{
    const QString family = QFontInfo(document.defaultFont()).family();
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || raw.pathForGlyph(0).isEmpty())
        return std::nullopt;
    return BoxFont{family, std::move(raw)};
}

// The runs of the document's text that are to be drawn from one font alone,
// as [start, end) positions in the document: the characters that no
// installed font has, with the marks and joiners on them and, in an item of
// a script other than Latin, the characters without a script of their own
// that the engine puts in their item (those after them up to the next
// character of a script, those before them that lead the block). The engine
// looks up a font for each item with the item's script; for a script no
// font supports, that lookup is the search through every font, made for a
// space as much as for a letter. Latin and script-less items are looked up
// with no script, which finds the document's own font at once.
std::vector<std::pair<int, int>> unfontedRuns(const QTextDocument& document)
{
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<char32_t> text;
        PageTextCharacters::EachCodePoint(block.text(), [&](char32_t c) { text.push_back(c); });
        if (std::none_of(text.begin(), text.end(), unfonted))
            continue;
        const std::vector<QChar::Script> scripts = itemScripts(text);
        int runStart = -1;
        int at = 0;
        // Whether the block has had only characters without a script of
        // their own, which all fall in the item of the first that has one.
        bool leading = true;
        const auto endRun = [&] {
            if (runStart >= 0)
                runs.emplace_back(block.position() + runStart, block.position() + at);
            runStart = -1;
        };
        for (std::size_t index = 0; index < text.size(); ++index) {
            const char32_t c = text[index];
            const bool searchedFor = scripts[index] > QChar::Script_Latin;
            if (unfonted(c)) {
                if (runStart < 0)
                    runStart = leading && searchedFor ? 0 : at;
            } else if (!attaches(c) && !(takesItsItemsScript(c) && searchedFor)) {
                endRun();
            }
            leading = leading && takesItsItemsScript(c);
            at += QChar::requiresSurrogates(c) ? 2 : 1;
        }
        endRun();
    }
    return runs;
}

// The family a character of a run is drawn from: the box's, but for one
// that some font has and the box's lacks (a full stop of another script
// after the run, say), which is drawn from a font that has it. Marks stay
// on the glyph before them.
QString familyFor(char32_t character, const QString& previous, const BoxFont& box)
{
    if (attaches(character))
        return previous;
    if (!hasGlyph(character) || box.raw.supportsCharacter(character) ||
        !platform::InstalledFonts::AnyHas(character))
        return box.family;
    return platform::InstalledFonts::FamilyWith(character).value_or(box.family);
}

void mark(QTextDocument& document, const std::vector<std::pair<int, int>>& runs, const BoxFont& box)
{
    // How text is drawn is no edit of the page: nothing to undo, nothing
    // to save.
    const bool modified = document.isModified();
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const auto drawAlone = [&](int start, int end, const QString& family) {
        if (start == end)
            return;
        QTextCharFormat alone;
        alone.setFontStyleStrategy(QFont::NoFontMerging);
        alone.setFontFamilies(QStringList{family});
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(alone);
    };
    for (const auto& [start, end] : runs) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        int from = start;
        int at = start;
        QString family = box.family;
        PageTextCharacters::EachCodePoint(cursor.selectedText(), [&](char32_t c) {
            QString own = familyFor(c, family, box);
            if (own != family) {
                drawAlone(from, at, family);
                from = at;
                family = std::move(own);
            }
            at += QChar::requiresSurrogates(c) ? 2 : 1;
        });
        drawAlone(from, end, family);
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
        if (const std::optional<BoxFont> box = boxFont(document))
            mark(document, runs, *box);
    }
    document.setPageSize(size);
}

bool FontlessText::NoFontHas(char32_t character)
{
    return unfonted(character);
}

} // namespace krax::controls
