#include "controls/networkpage/PageFontPass.h"

#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/ThreadClock.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace krax::controls {

void PageFontPass::Prepare(QTextDocument& document, const QString& page)
{
    // A layout of its own but no page size: reading the page in lays
    // nothing out, and the blocks are laid out as the document's layout
    // would lay them out, with the fonts it would give them (it asks its
    // formats for them differently from a layout without a document).
    document.setPageSize(QSizeF(0, 0));
    document.documentLayout();
    document.setHtml(page);
}

PageFontPass::Pass PageFontPass::Run(const QTextDocument& document, qreal lineWidth,
                                     const std::atomic<bool>& cancelled, const Stop& stop,
                                     const BlockDone& blockDone)
{
    const std::chrono::nanoseconds start = ThreadClock::Now();
    Pass pass;
    qsizetype characters = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Line by line, each short: a line costs the fonts its text meets
        // first, and the shaping of its own text.
        // A word longer than a line is broken too, as the view breaks one.
        QTextLayout& layout = *block.layout();
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const QString text = block.text();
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
            characters +=
                PageTextCharacters::ShownIn(QStringView(text).mid(line.textStart(), line.textLength()));
            pass.marks.push_back({characters, ThreadClock::Now() - start});
            if (stop(pass.marks.back())) {
                layout.endLayout();
                return pass;
            }
        }
        layout.endLayout();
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
