#include "controls/networkpage/PageFontPass.h"

#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/ThreadClock.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace krax::controls {
namespace {

// The font the document's layout gives text of this format: the format's
// font is resolved against the document's default font already.
QFont fontOf(const QTextCharFormat& format)
{
    QFont font = format.font();
    const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
    if (alignment == QTextCharFormat::AlignSuperScript || alignment == QTextCharFormat::AlignSubScript) {
        if (font.pointSize() != -1)
            font.setPointSize(font.pointSize() * 2 / 3);
        else
            font.setPixelSize(font.pixelSize() * 2 / 3);
    }
    return font;
}

// Shapes the piece of text on one line of unbounded width: every glyph of it
// looked for, in its font or in the fonts that stand in for it.
void shape(const QString& piece, const QFont& font)
{
    QTextLayout layout(piece, font);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
}

} // namespace

PageFontPass::Pass PageFontPass::Run(const QTextDocument& document, const std::atomic<bool>& cancelled,
                                     const Stop& stop, const BlockDone& blockDone)
{
    const std::chrono::nanoseconds start = ThreadClock::Now();
    Pass pass;
    qsizetype characters = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator fragments = block.begin(); !fragments.atEnd(); ++fragments) {
            const QTextFragment fragment = fragments.fragment();
            const QString text = fragment.text();
            const QFont font = fontOf(fragment.charFormat());
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
            for (qsizetype from = 0; from < text.size();) {
                if (cancelled.load(std::memory_order_relaxed))
                    return pass;
                qsizetype to = std::min(from + kPieceLength, text.size());
                clusters.setPosition(to);
                if (!clusters.isAtBoundary())
                    to = std::max(clusters.toNextBoundary(), from + 1);
                const QString piece = text.mid(from, to - from);
                shape(piece, font);
                characters += PageTextCharacters::ShownIn(piece);
                pass.marks.push_back({characters, ThreadClock::Now() - start});
                if (stop(pass.marks.back()))
                    return pass;
                from = to;
            }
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
