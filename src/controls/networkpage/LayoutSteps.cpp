#include "controls/networkpage/LayoutSteps.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace krax::controls {
namespace {

// Whether the layout has yet to reach the block: one it has laid out holds
// a line at least, even empty. A hidden block is never laid out.
bool awaitsLayout(const QTextBlock& block)
{
    return block.isVisible() && block.layout() && block.layout()->lineCount() == 0;
}

// The position of the first block the layout has yet to reach, or the
// document's length when it has reached them all. The engine lays blocks
// out in their order and forgets their lines when it lays the document out
// anew, so those it has reached lead the document.
int laidOutTo(const QTextDocument& document)
{
    int low = 0;
    int high = document.characterCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const QTextBlock block = document.findBlock(middle);
        if (awaitsLayout(block))
            high = block.position();
        else
            low = std::max(middle + 1, block.position() + block.length());
    }
    return low;
}

} // namespace

void LayoutSteps::InstallIn(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->installEventFilter(new LayoutSteps(document, layout));
}

bool LayoutSteps::LaidOutWhole(const QTextDocument& document)
{
    return !awaitsLayout(document.lastBlock());
}

LayoutSteps::LayoutSteps(QTextDocument& document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{}

bool LayoutSteps::eventFilter(QObject*, QEvent* event)
{
    // The layout's timers are its steps and its reports of a new size; the
    // latter come again at the next turn until they are let through, once
    // the layout is done.
    if (event->type() != QEvent::Timer)
        return false;
    const int from = laidOutTo(m_document);
    const int length = m_document.characterCount();
    if (from >= length)
        return false;
    const QTextBlock through = m_document.findBlock(std::min(from + kStepCharacters, length - 1));
    // Lays the document out to the end of that block, and no further than
    // the engine must to reach it.
    m_document.documentLayout()->blockBoundingRect(through);
    return laidOutTo(m_document) > from;
}

} // namespace krax::controls
