#include "controls/networkpage/MeasuredPageLayout.h"

#include "controls/networkpage/BlankPictures.h"
#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <ctime>
#include <memory>

namespace krax::controls {
namespace {

// The processor time of the calling thread: a loaded machine does not make
// a page look costlier than it is.
std::chrono::nanoseconds threadTime()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

void MeasuredPageLayout::View::SetUp(QTextDocument& document) const
{
    // Nothing a page names is looked for: each resource is a blank pixel.
    document.setResourceProvider([](const QUrl&) { return BlankPictures::NothingShown(); });
    BlankPictures::InstallIn(document);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(styleSheet);
    document.setDefaultTextOption(textOption);
    document.setDocumentMargin(documentMargin);
    document.setTextWidth(textWidth);
}

MeasuredPageLayout::Trial MeasuredPageLayout::Measure(const QByteArray& page,
                                                      const std::atomic<bool>& cancelled) const
{
    const std::chrono::nanoseconds start = threadTime();
    QTextDocument document;
    m_view.SetUp(document);
    document.setHtml(QString::fromUtf8(page));

    // The document lays out blocks in steps of its own, each of a block or
    // more in one go (the first of them as it takes the page, which counts
    // with it): the clock is read after each step, and after each block.
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    Trial trial;
    std::chrono::nanoseconds before{0};
    const auto overran = [&](qsizetype characters) {
        const std::chrono::nanoseconds spent = threadTime() - start;
        trial.time = spent;
        if (spent <= m_deadline) {
            before = spent;
            return false;
        }
        trial.overrunCharacters = characters;
        if (before < m_deadline)
            trial.shareLeft = double((m_deadline - before).count()) / double((spent - before).count());
        return true;
    };
    for (QTextBlock block = document.begin(); block.isValid();) {
        layout.blockBoundingRect(block);
        QTextBlock end = block.next();
        qsizetype stepCharacters = block.length() - 1;
        for (; end.isValid() && end.layout()->lineCount() > 0; end = end.next())
            stepCharacters += end.length() - 1;
        if (overran(stepCharacters))
            return trial;
        for (; block != end; block = block.next()) {
            if (cancelled.load(std::memory_order_relaxed))
                return trial;
            if (m_step) {
                m_step(block);
                if (overran(block.length() - 1))
                    return trial;
            }
            trial.charactersBefore += block.length() - 1;
        }
    }
    trial.fits = true;
    return trial;
}

MeasuredPageLayout::Trial MeasuredPageLayout::MeasureAfresh(const QByteArray& page,
                                                            const std::atomic<bool>& cancelled) const
{
    // A thread of its own, new to every font: as the view's thread is to the
    // fonts of a page unlike those it showed lately (it lets fonts go a while
    // after their last use). Their first use in a thread can cost more than
    // the layout of the page, and counts in the trial as it does in the view.
    Trial trial;
    const std::unique_ptr<QThread> thread(QThread::create([&] { trial = Measure(page, cancelled); }));
    thread->start();
    thread->wait();
    // Under a limit on tasks the system may refuse the thread: a thread that
    // neither runs nor ran. The page is measured here then, with the fonts
    // this thread knows, rather than not at all.
    if (!thread->isFinished())
        trial = Measure(page, cancelled);
    return trial;
}

std::chrono::nanoseconds MeasuredPageLayout::TrialTime(const QByteArray& page) const
{
    const std::atomic<bool> cancelled = false;
    return MeasureAfresh(page, cancelled).time;
}

QByteArray MeasuredPageLayout::PageToShow(QByteArrayView received, const std::atomic<bool>& cancelled) const
{
    NetworkPageRebuilder::Limits limits;
    QByteArray page = NetworkPageRebuilder::Rebuild(received, limits);
    for (;;) {
        const Trial trial = MeasureAfresh(page, cancelled);
        if (cancelled.load(std::memory_order_relaxed))
            return {};
        // A page cut to no text at all is its closing line alone: the least
        // that can be shown.
        if (trial.fits || limits.shownCharacters == 0)
            return page;
        // What laid out in time, and of the block that overran as much as the
        // time left seems to allow, with room to spare: a block's layout grows
        // faster than its text. Once that guess cuts no more than the last
        // cut, half of it.
        const qsizetype guess =
            trial.charactersBefore + qsizetype(double(trial.overrunCharacters) * trial.shareLeft / 2);
        const qsizetype cut = limits.shownCharacters;
        limits.shownCharacters = cut < 0 || guess < cut ? guess : cut / 2;
        page = NetworkPageRebuilder::Rebuild(received, limits);
    }
}

} // namespace krax::controls
