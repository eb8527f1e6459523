#include "controls/networkpage/FontlessText.h"

#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/FamilyChoice.h"
#include "controls/networkpage/GraphemeClusters.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/SelectionAsPageHad.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace krax::controls {
namespace {

using Font = ClusterFonts::Font;
using Source = ClusterFonts::Source;

// A run of the document's text, [start, end) positions in it, drawn from
// one family alone.
struct Run
{
    int start;
    int end;
    Font font;
};

// A character that draws nothing, but that the text engine would draw as
// the box of the font it is drawn from, which lacks it (ClusterFonts::
// DrawnWhereHad), at a position of the document; in its place, the view
// puts a character the engine hides, as many UTF-16 units long.
struct Hidden
{
    int position;
    char32_t character;

    int Units() const { return QChar::requiresSurrogates(character) ? 2 : 1; }
};

// The characters of the page that the document holds others in place of,
// in the order of their positions. Kept on the document's root frame: the
// document makes a new one each time it is cleared, as reading a page into
// it clears it, and deletes the old one with what it holds, so that the
// record lasts as long as the text it tells of, however the next page is
// read in. Formats change around it, the text's characters do not.
class HeldInPlace : public QObject
{
public:
    explicit HeldInPlace(QTextFrame& root)
        : QObject(&root)
    {}

    // The record of the document, if it holds any.
    static HeldInPlace* Of(const QTextDocument& document)
    {
        for (QObject* child : document.rootFrame()->children()) {
            if (auto* held = dynamic_cast<HeldInPlace*>(child))
                return held;
        }
        return nullptr;
    }

    // Those that the span of the document [from, to) holds or cuts through.
    std::span<const Hidden> Within(int from, int to) const
    {
        const auto first =
            std::partition_point(characters.begin(), characters.end(),
                                 [from](const Hidden& h) { return h.position + h.Units() <= from; });
        const auto last =
            std::partition_point(first, characters.end(), [to](const Hidden& h) { return h.position < to; });
        return {first, last};
    }

    // Where a selection whose edge is at the position takes it from: the
    // start of the character held there, where the position falls between
    // its two UTF-16 units, so that two selections that meet there hold it
    // once.
    int EdgeAt(int position) const
    {
        const std::span<const Hidden> cut = Within(position, position);
        return cut.empty() ? position : cut.front().position;
    }

    std::vector<Hidden> characters;
};

// The characters held in place of the page's that the cursor's selection
// holds or cuts through.
std::span<const Hidden> heldWithin(const QTextCursor& selection)
{
    const HeldInPlace* held = selection.document() ? HeldInPlace::Of(*selection.document()) : nullptr;
    if (!held || !selection.hasSelection())
        return {};
    // A range of a table's cells holds cells before its start and after its
    // end.
    if (const QTextTable* table = selection.hasComplexSelection() ? selection.currentTable() : nullptr)
        return held->Within(table->firstPosition(), table->lastPosition());
    return held->Within(selection.selectionStart(), selection.selectionEnd());
}

// The spans of the document, [from, to), whose text the cursor's selection
// is copied with, in the order the copy holds them: the selection, or where
// it is a range of a table's cells, the text of each of those cells, row
// by row, each cell spanning rows or columns once.
std::vector<std::pair<int, int>> copiedSpans(const QTextCursor& selection)
{
    QTextTable* const table = selection.hasComplexSelection() ? selection.currentTable() : nullptr;
    if (!table)
        return {{selection.selectionStart(), selection.selectionEnd()}};
    std::vector<std::pair<int, int>> spans;
    int firstRow = 0;
    int rows = 0;
    int firstColumn = 0;
    int columns = 0;
    selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    for (int row = firstRow; row < firstRow + rows; ++row) {
        for (int column = firstColumn; column < firstColumn + columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if ((cell.rowSpan() != 1 && cell.row() != row) ||
                (cell.columnSpan() != 1 && cell.column() != column))
                continue;
            spans.emplace_back(cell.firstPosition(), cell.lastPosition());
        }
    }
    return spans;
}

// Counts the joiners of the page's own in spans of a document, each span
// after the last: a page held in place character after character has
// little or nothing between them to read.
class OwnJoiners
{
public:
    explicit OwnJoiners(const QTextDocument& document)
        : m_document(document)
    {}

    // Those of the span [from, to) of the document.
    int Between(int from, int to)
    {
        int count = 0;
        while (from < to) {
            if (!m_block.isValid() || from < m_start || from >= m_start + m_block.length()) {
                // The next block, or where the span is not the last's
                // continued, the block the span starts in.
                const QTextBlock next = m_block.isValid() ? m_block.next() : QTextBlock();
                m_block = next.isValid() && next.position() <= from && from < next.position() + next.length()
                              ? next
                              : m_document.findBlock(from);
                if (!m_block.isValid() || from < m_block.position() ||
                    from >= m_block.position() + m_block.length())
                    break;
                m_start = m_block.position();
                m_text.clear();
            }
            // Its text (without the separator at its end), read where the
            // span holds any of it.
            const int end = std::min(to, m_start + m_block.length() - 1);
            if (from < end && m_text.isEmpty())
                m_text = m_block.text();
            for (int position = from; position < end; ++position)
                count += SelectionAsPageHad::IsJoiner(m_text[position - m_start]) ? 1 : 0;
            from = std::max(from, std::min(to, m_start + m_block.length()));
        }
        return count;
    }

private:
    const QTextDocument& m_document;
    QTextBlock m_block;
    int m_start = 0;
    QString m_text;
};

// The document's own font, whose family draws what its default font draws
// and, alone, the box.
struct OwnFont
{
    explicit OwnFont(const QString& name)
        : family(name)
        , index(fonts::InstalledFonts::IndexOf(name))
    {
        for (int style = 0; style < fonts::InstalledFonts::Style::kCount && index >= 0; ++style) {
            for (char32_t c = 0; c < 0x80; ++c)
                ascii[std::size_t(style)][c] =
                    !ClusterFonts::TakesAGlyph(c) ||
                    fonts::InstalledFonts::FamilyHas(index, c, fonts::InstalledFonts::Style::At(style));
        }
    }

    // Whether the font draws the character, or it takes no glyph, in an
    // item of the script given, in the style: as the choice of its cluster's
    // font would have it drawn from the default font (FamilyChoice).
    bool Draws(char32_t c, QChar::Script item, fonts::InstalledFonts::Style style) const
    {
        if (ClusterFonts::IsShownControl(c))
            return false;
        // Drawn in the font of the text around it, whatever its script.
        if (c >= 0x80 && ClusterFonts::DrawsNothing(c))
            return !ClusterFonts::DrawnWhereHad(c) ||
                   (index >= 0 && fonts::InstalledFonts::FamilyHas(index, c, style));
        if (!FamilyChoice::DefaultTakes(index, item, style))
            return false;
        if (c < 0x80)
            return ascii[std::size_t(style.Index())][c];
        return index >= 0 &&
               (!ClusterFonts::TakesAGlyph(c) || fonts::InstalledFonts::FamilyHas(index, c, style));
    }

    QString family;
    int index; // in InstalledFonts' order, -1 when none of them
    std::array<std::bitset<0x80>, fonts::InstalledFonts::Style::kCount> ascii; // by style
};

// Whether the document's own font draws a box for a glyph it lacks (some
// fonts draw nothing there).
bool drawsABox(const QString& family)
{
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    return raw.isValid() && !raw.pathForGlyph(0).isEmpty();
}

// Whether the block's every cluster is drawn from the document's own font,
// in the style: most blocks of most pages. Not a block with a cluster that
// may be shown as emoji, which a colour font draws where one has it,
// whatever the own font has.
bool allOwn(const QString& text, const OwnFont& own, fonts::InstalledFonts::Style style)
{
    bool all = true;
    QChar::Script item = QChar::Script_Common;
    PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        item = ClusterFonts::ItemAfter(item, c);
        all = all && own.Draws(c, item, style) && !GraphemeClusters::MayShowAsEmoji(c);
    });
    return all;
}

// The characters of the document's text to hide: those the engine would
// draw as the box of the font their cluster is drawn from. Only the blocks
// that hold any are looked through.
std::vector<Hidden> toHide(const QTextDocument& document, const OwnFont& own,
                           const std::shared_ptr<CharacterFamilies>& families)
{
    std::vector<Hidden> hidden;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        bool any = false;
        PageTextCharacters::EachCodePoint(text,
                                          [&](char32_t c) { any = any || ClusterFonts::DrawnWhereHad(c); });
        if (!any)
            continue;
        for (const ClusterFonts::Cluster& cluster :
             ClusterFonts::OfBlock(text, ClusterFonts::DefaultsOf(block, own.index), families)) {
            int at = block.position() + cluster.start;
            PageTextCharacters::EachCodePoint(
                QStringView(text).mid(cluster.start, cluster.end - cluster.start), [&](char32_t c) {
                    if (ClusterFonts::DrawnWhereHad(c) && ClusterFonts::Lacks(cluster.font, c, cluster.style))
                        hidden.push_back({at, c});
                    at += QChar::requiresSurrogates(c) ? 2 : 1;
                });
        }
    }
    return hidden;
}

// The runs of the document's text not drawn from its default font as the
// engine finds it, each of clusters drawn alike.
std::vector<Run> runsDrawnAlone(const QTextDocument& document, const OwnFont& own,
                                const std::shared_ptr<CharacterFamilies>& families)
{
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const std::vector<ClusterFonts::DefaultFrom> defaults = ClusterFonts::DefaultsOf(block, own.index);
        if (defaults.size() == 1 && defaults.front().family == own.index &&
            allOwn(text, own, defaults.front().style))
            continue;
        for (const ClusterFonts::Cluster& cluster : ClusterFonts::OfBlock(text, defaults, families)) {
            if (cluster.font.source == Source::Default)
                continue;
            const int start = block.position() + cluster.start;
            if (!runs.empty() && runs.back().end == start && runs.back().font.DrawnAlike(cluster.font))
                runs.back().end = block.position() + cluster.end;
            else
                runs.push_back({start, block.position() + cluster.end, cluster.font});
        }
    }
    return runs;
}

// Has the document change (`change`, with a cursor in it) in one edit that
// is none of the page: how its text is drawn has nothing to undo, nothing
// to save.
void drawnOtherwise(QTextDocument& document, const std::function<void(QTextCursor&)>& change)
{
    const bool modified = document.isModified();
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    change(cursor);
    cursor.endEditBlock();
    document.setModified(modified);
    document.setUndoRedoEnabled(undoable);
}

// What the engine would draw as the box of a font that lacks it, it is
// given as what it hides, in the same format and as many UTF-16 units long:
// a mark (a selector) as the combining grapheme joiner, which stays with the
// letter before it, any other as word joiners. The clusters of the rest of
// the text, and their fonts, are the same without it. The document keeps
// what it held there.
//
// Those of one fragment of the document (one format) are put in place in
// one edit, the text between them given back as it was: each edit splits
// the document's fragments anew, and a page of spaced fillers holds tens of
// thousands, which one edit each held the view's thread for longer than
// laying the page out.
void hide(QTextCursor& cursor, const std::vector<Hidden>& hidden)
{
    // The span of a fragment from the first character to hide to the end of
    // the last, those put in place, in the fragment's format; the fragment
    // holds the last UTF-16 unit of each.
    struct Edit
    {
        int start;
        QString text;
        QTextCharFormat format;
        int fragmentEnd;
    };
    std::vector<Edit> edits;
    QTextBlock block;
    QString blockText;
    QTextBlock::iterator fragment;
    for (const Hidden& each : hidden) {
        const int last = each.position + each.Units() - 1;
        if (!block.isValid() || last >= block.position() + block.length()) {
            block = cursor.document()->findBlock(last);
            blockText = block.text();
            fragment = block.begin();
        }
        while (fragment.fragment().position() + fragment.fragment().length() <= last)
            ++fragment;
        const QTextFragment holding = fragment.fragment();
        const int fragmentEnd = holding.position() + holding.length();
        const QString hiding(each.Units(), SelectionAsPageHad::JoinerFor(each.character));
        if (edits.empty() || edits.back().fragmentEnd != fragmentEnd) {
            edits.push_back({each.position, hiding, holding.charFormat(), fragmentEnd});
            continue;
        }
        Edit& edit = edits.back();
        const int from = edit.start + int(edit.text.size());
        edit.text += QStringView(blockText).mid(from - block.position(), each.position - from);
        edit.text += hiding;
    }
    for (const Edit& edit : edits) {
        cursor.setPosition(edit.start);
        cursor.setPosition(edit.start + int(edit.text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(edit.text, edit.format);
    }
    HeldInPlace* held = HeldInPlace::Of(*cursor.document());
    if (!held)
        held = new HeldInPlace(*cursor.document()->rootFrame());
    held->characters.insert(held->characters.end(), hidden.begin(), hidden.end());
    std::ranges::sort(held->characters, {}, &Hidden::position);
}

void mark(QTextCursor& cursor, const std::vector<Run>& runs, const OwnFont& own)
{
    // Asked only of a page with text no font has, of each family that
    // draws it.
    std::map<QString, bool> boxDrawn;
    const bool ownBoxes = fonts::MissingGlyphFont::Register();
    for (const Run& run : runs) {
        const bool boxes = run.font.source == Source::Box && ownBoxes;
        const QString family = boxes                 ? fonts::MissingGlyphFont::Family()
                               : run.font.family < 0 ? own.family
                                                     : fonts::InstalledFonts::Family(run.font.family);
        if (run.font.source == Source::Box && !ownBoxes) {
            const auto [known, added] = boxDrawn.try_emplace(family, false);
            if (added)
                known->second = drawsABox(family);
            if (!known->second)
                continue;
        }
        QTextCharFormat alone;
        alone.setFontStyleStrategy(QFont::NoFontMerging);
        alone.setFontFamilies(QStringList{family});
        // A face of another style than the text's is asked for by its name,
        // whatever the text's weight and slant, which the engine then gives it.
        if (run.font.face)
            alone.setFontStyleName(fonts::InstalledFonts::FaceStyleName(run.font.family, *run.font.face));
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(alone);
    }
}

// Has the engine make the font of each of the document's formats, as its
// layout will ask for it, for text of no script; gives them.
QList<QFont> madeForFormats(const QTextDocument& document)
{
    QList<QFont> made;
    QSet<QString> met;
    QPaintDevice* const device =
        document.documentLayout() ? document.documentLayout()->paintDevice() : nullptr;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The format's font, resolved in the document's as its layout
            // resolves it, on the device it lays out for.
            const QFont font = device ? QFont(format.font(), device) : format.font();
            const QString key = font.key() + QChar(u' ') + QString::number(format.verticalAlignment());
            if (!met.contains(key)) {
                met.insert(key);
                made += FontlessText::MadeForNoScript(format, device);
            }
        }
    }
    return made;
}

// Has the document take the font as its default one, drawn alone: a view
// whose font changes hands the document its own font, with merging on.
void setDefaultFontAlone(QTextDocument& document, QFont font)
{
    if (!(font.styleStrategy() & QFont::NoFontMerging))
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    if (font != document.defaultFont())
        document.setDefaultFont(font);
}

// Has the document change (`change`) with nothing laid out, then gives it
// back its page size, with which it lays out what it would have laid out.
void unlaidOut(QTextDocument& document, const std::function<void()>& change)
{
    // A document with no page size lays nothing out, whatever changes.
    const QSizeF size = document.pageSize();
    document.setPageSize(QSizeF(0, 0));
    change();
    document.setPageSize(size);
}

} // namespace

QList<QFont> FontlessText::ReadIn(QTextDocument& document, const std::function<void()>& read, Make make)
{
    QList<QFont> made;
    unlaidOut(document, [&] {
        read();
        // What the default font draws it has, and the rest is marked: it is
        // drawn alone too, so that nothing the page holds (a control
        // character, one that draws nothing) has the engine search the other
        // fonts.
        setDefaultFontAlone(document, document.defaultFont());
        const OwnFont own(QFontInfo(document.defaultFont()).family());
        const auto families = std::make_shared<CharacterFamilies>();
        if (const std::vector<Hidden> hidden = toHide(document, own, families); !hidden.empty())
            drawnOtherwise(document, [&](QTextCursor& cursor) { hide(cursor, hidden); });
        if (const std::vector<Run> runs = runsDrawnAlone(document, own, families); !runs.empty())
            drawnOtherwise(document, [&](QTextCursor& cursor) { mark(cursor, runs, own); });
        if (make == Make::Now)
            made = madeForFormats(document);
    });
    return made;
}

QList<QFont> FontlessText::Refont(QTextDocument& document, const QFont& font)
{
    QList<QFont> made;
    unlaidOut(document, [&] {
        setDefaultFontAlone(document, font);
        made = madeForFormats(document);
    });
    return made;
}

QList<QFont> FontlessText::MadeForNoScript(const QTextCharFormat& format, QPaintDevice* device)
{
    QList<QFont> made;
    // The format's font, resolved in the document's as its layout resolves
    // it, on the device it lays out for.
    QFont font = device ? QFont(format.font(), device) : format.font();
    const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
    // The first question of a font's metrics has the engine make it for
    // text of no script.
    QFontMetricsF(font).height();
    made.append(font);
    if (alignment == QTextCharFormat::AlignSubScript || alignment == QTextCharFormat::AlignSuperScript) {
        // As the engine makes a subscript's font smaller.
        if (font.pointSize() != -1)
            font.setPointSize(font.pointSize() * 2 / 3);
        else
            font.setPixelSize(font.pixelSize() * 2 / 3);
        QFontMetricsF(font).height();
        made.append(font);
    }
    return made;
}

SelectionAsPageHad FontlessText::AsPageHad(const QTextCursor& selection)
{
    if (heldWithin(selection).empty())
        return SelectionAsPageHad(selection.selection());
    const HeldInPlace& held = *HeldInPlace::Of(*selection.document());
    QTextCursor same(selection.document());
    same.setPosition(held.EdgeAt(selection.anchor()));
    same.setPosition(held.EdgeAt(selection.position()), QTextCursor::KeepAnchor);
    // The joiners of the text the selection's fragment copies, in its
    // order, counted: those of the characters held in place, and between
    // them the page's own.
    std::vector<SelectionAsPageHad::Held> runs;
    qsizetype joiners = 0;
    OwnJoiners own(*same.document());
    for (const auto& [from, to] : copiedSpans(same)) {
        int after = from;
        for (const Hidden& each : held.Within(from, to)) {
            if (after < each.position)
                joiners += own.Between(after, each.position);
            if (!runs.empty() && runs.back().character == each.character &&
                runs.back().joiner + runs.back().count * each.Units() == joiners)
                ++runs.back().count;
            else
                runs.push_back({joiners, each.character, 1});
            joiners += each.Units();
            after = each.position + each.Units();
        }
        joiners += own.Between(after, to);
    }
    return SelectionAsPageHad(same.selection(), std::move(runs));
}

bool FontlessText::HoldsInPlace(const QTextCursor& selection)
{
    return !heldWithin(selection).empty();
}

bool FontlessText::NoFontHas(char32_t character)
{
    return character >= 0x80 && ClusterFonts::TakesAGlyph(character) &&
           !fonts::InstalledFonts::AnyHas(character);
}

} // namespace krax::controls
