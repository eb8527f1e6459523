#include "controls/networkpage/PageFontPass.h"

#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/ThreadClock.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace krax::controls {
namespace {

constexpr int kCanvasSize = 64;

// Whether the block holds a character in a format and a script that no
// block before it held (which `seen` keeps): only such a block can meet a
// font, or a glyph of one, for the first time. Characters common to scripts
// (spaces, punctuation) take the script of the letters before them, as the
// layout shapes them with those.
bool meetsAnythingNew(const QTextBlock& block, QSet<quint64>& seen)
{
    bool anew = false;
    QChar::Script script = QChar::Script_Common;
    for (QTextBlock::iterator fragments = block.begin(); !fragments.atEnd(); ++fragments) {
        const QTextFragment fragment = fragments.fragment();
        const quint64 format = quint64(std::max(fragment.charFormatIndex(), 0));
        PageTextCharacters::EachCodePoint(fragment.text(), [&](char32_t c) {
            const QChar::Script own = QChar::script(c);
            if (own != QChar::Script_Common && own != QChar::Script_Inherited)
                script = own;
            const quint64 key = (format << 32) | (quint64(script) << 21) | quint64(c & 0x1FFFFF);
            if (!seen.contains(key)) {
                seen.insert(key);
                anew = true;
            }
        });
    }
    return anew;
}

} // namespace

void PageFontPass::Prepare(QTextDocument& document, const QString& page)
{
    // A layout of its own but no page size: reading the page in lays
    // nothing out, and the blocks are laid out as the document's layout
    // would lay them out, with the fonts it would give them (it asks its
    // formats for them differently from a layout without a document).
    document.setPageSize(QSizeF(0, 0));
    document.documentLayout();
    FontlessText::ReadIn(document, [&] { document.setHtml(page); });
}

PageFontPass::Pass PageFontPass::Run(const QTextDocument& document, qreal lineWidth,
                                     const std::atomic<bool>& cancelled, const Stop& stop,
                                     const BlockDone& blockDone)
{
    const std::chrono::nanoseconds start = ThreadClock::Now();
    Pass pass;
    qsizetype characters = 0;
    // Each line is drawn too, into a picture of the kind a window is painted
    // in: the first paint of a glyph draws its shape into the font's cache,
    // which for a page of many distinct letters (ideographs, say) costs as
    // much as their layout.
    QImage canvas(kCanvasSize, kCanvasSize, QImage::Format_RGB32);
    QPainter painter(&canvas);
    QSet<quint64> seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // A block of nothing new costs its layout alone, which the trials
        // measure: a long page of one script is not laid out twice over.
        if (!meetsAnythingNew(block, seen)) {
            characters += PageTextCharacters::ShownIn(text);
        } else {
            // Line by line, each short: a line costs the fonts its text
            // meets first, and the shaping of its own text. A word longer
            // than a line is broken too, as the view breaks one.
            QTextLayout& layout = *block.layout();
            QTextOption option = document.defaultTextOption();
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (;;) {
                if (cancelled.load(std::memory_order_relaxed)) {
                    layout.endLayout();
                    return pass;
                }
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(lineWidth);
                line.draw(&painter, QPointF(0, -line.y()));
                characters +=
                    PageTextCharacters::ShownIn(QStringView(text).mid(line.textStart(), line.textLength()));
                pass.marks.push_back({characters, ThreadClock::Now() - start});
                if (stop(pass.marks.back())) {
                    layout.endLayout();
                    return pass;
                }
            }
            layout.endLayout();
        }
        if (blockDone) {
            if (cancelled.load(std::memory_order_relaxed))
                return pass;
            blockDone(block);
        }
        pass.marks.push_back({characters, ThreadClock::Now() - start, true});
        if (stop(pass.marks.back()))
            return pass;
    }
    pass.whole = !cancelled.load(std::memory_order_relaxed);
    return pass;
}

} // namespace krax::controls
