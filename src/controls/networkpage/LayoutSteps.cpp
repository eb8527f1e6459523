#include "controls/networkpage/LayoutSteps.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimerEvent>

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

// The layout's report of the size it has laid out so far, which it runs at
// no interval (its steps run every 10 ms), or 0 where none is due. Where the
// layout keeps no such timer, its timers are all taken for steps: the page
// is still laid out in the same steps, and the scroll bar's range follows
// only once it is whole, at the report the engine runs after its last step.
int sizeReportOf(QObject& layout)
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(layout.thread());
    if (!dispatcher)
        return 0;
    for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(&layout)) {
        if (timer.interval == 0)
            return timer.timerId;
    }
    return 0;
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

bool LayoutSteps::eventFilter(QObject* watched, QEvent* event)
{
    // The layout's timers are its steps and its reports of a new size.
    if (event->type() != QEvent::Timer)
        return false;
    if (laidOutTo(m_document) >= m_document.characterCount())
        return false;
    if (static_cast<QTimerEvent*>(event)->timerId() == sizeReportOf(*watched)) {
        // A layout is under way: the steps go on from the next turn.
        if (!m_turns.isActive())
            m_turns.start(0, this);
        return false;
    }
    // One of the engine's steps: this takes the turns.
    if (m_turns.isActive())
        return true;
    if (!Step())
        return false;
    m_turns.start(0, this);
    return true;
}

void LayoutSteps::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_turns.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (!Step())
        m_turns.stop();
}

bool LayoutSteps::Step()
{
    const int from = laidOutTo(m_document);
    const int length = m_document.characterCount();
    if (from >= length)
        return false;
    LayOutThrough(m_document, m_document.findBlock(std::min(from + kStepCharacters, length - 1)));
    return laidOutTo(m_document) > from;
}

void LayoutSteps::LayOutThrough(QTextDocument& document, const QTextBlock& block)
{
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    layout.blockBoundingRect(block);
    // The engine's report of the size it has reached is due at the next
    // turn, which a step would put off again: it is given now.
    if (const int report = sizeReportOf(layout)) {
        QTimerEvent due(report);
        QCoreApplication::sendEvent(&layout, &due);
    }
}

} // namespace krax::controls
