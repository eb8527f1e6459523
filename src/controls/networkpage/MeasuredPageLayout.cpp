#include "controls/networkpage/MeasuredPageLayout.h"

#include "controls/networkpage/BlankPictures.h"
#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <memory>

namespace krax::controls {
namespace {

using std::chrono::nanoseconds;

// The processor time of the calling thread: a loaded machine does not make
// a page look costlier than it is.
nanoseconds threadTime()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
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

MeasuredPageLayout::MeasuredPageLayout(View view)
    : MeasuredPageLayout(std::move(view), Bounds())
{}

MeasuredPageLayout::Trial
MeasuredPageLayout::LayOut(const QByteArray& page, const std::atomic<bool>& cancelled, const Stop& stop) const
{
    const nanoseconds start = threadTime();
    Trial trial;
    QTextDocument document;
    m_view.SetUp(document);
    document.setHtml(QString::fromUtf8(page));

    // The document lays out blocks in steps of its own, each of a block or
    // more in one go (a table as a whole; the first step as it takes the
    // page, which counts with it): the clock is read after each step, and
    // after each block where a step of the caller's makes the blocks of a
    // step differ.
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    qsizetype characters = 0;
    for (QTextBlock block = document.begin(); block.isValid();) {
        if (cancelled.load(std::memory_order_relaxed))
            return trial;
        layout.blockBoundingRect(block);
        QTextBlock end = block.next();
        while (end.isValid() && end.layout()->lineCount() > 0)
            end = end.next();
        for (; block != end; block = block.next()) {
            if (m_step) {
                if (cancelled.load(std::memory_order_relaxed))
                    return trial;
                m_step(block);
            }
            characters += block.length() - 1;
            if (!m_step && block.next() != end)
                continue;
            const nanoseconds time = threadTime() - start;
            trial.checkpoints.push_back({characters, time});
            if (stop(trial.checkpoints.size() - 1, time))
                return trial;
        }
    }
    trial.whole = true;
    return trial;
}

nanoseconds MeasuredPageLayout::ReadingTime(const QByteArray& page) const
{
    // Apart from its layout, which the view pays again at each size: a
    // document has no layout until it is asked for one.
    const nanoseconds start = threadTime();
    QTextDocument read;
    read.setResourceProvider([](const QUrl&) { return BlankPictures::NothingShown(); });
    read.setDefaultFont(m_view.font);
    read.setDefaultStyleSheet(m_view.styleSheet);
    read.setHtml(QString::fromUtf8(page));
    return threadTime() - start;
}

namespace {

// What the view's thread spends showing a page whose layout took `fontsNew`
// with its fonts new and `fontsWarm` with them warm, `parse` of it to read
// the page in: their first use once, the page read in once, and the layout
// as many times over as the view lays it out and paints it.
nanoseconds viewCost(nanoseconds fontsNew, nanoseconds fontsWarm, nanoseconds parse,
                     const MeasuredPageLayout::Bounds& bounds)
{
    const nanoseconds firstUse = std::max(fontsNew - fontsWarm, nanoseconds(0));
    const nanoseconds layout = std::max(fontsWarm - parse, nanoseconds(0));
    const double cost = double(firstUse.count()) +
                        bounds.viewPerParse * double(std::min(parse, fontsWarm).count()) +
                        bounds.viewPerLayout * double(layout.count());
    return std::max(fontsNew, nanoseconds(qint64(cost)));
}

} // namespace

nanoseconds MeasuredPageLayout::ViewCost(const Round& round, std::size_t index) const
{
    const std::vector<Checkpoint>& fontsNew = round.fontsNew.checkpoints;
    const std::vector<Checkpoint>& fontsWarm = round.fontsWarm.checkpoints;
    if (index >= fontsNew.size())
        return nanoseconds::max();
    if (index >= fontsWarm.size())
        return fontsNew[index].time;
    return viewCost(fontsNew[index].time, fontsWarm[index].time, round.parse, m_bounds);
}

MeasuredPageLayout::Round MeasuredPageLayout::Try(const QByteArray& page, const std::atomic<bool>& cancelled,
                                                  bool bounded) const
{
    Round round;
    // Past the bound with the fonts new, the view's cost is past it too.
    round.fontsNew = LayOut(
        page, cancelled, [&](std::size_t, nanoseconds time) { return bounded && time > m_bounds.stretch; });
    ++round.trials;
    if (cancelled.load(std::memory_order_relaxed))
        return round;
    // Then again, the fonts warm, as far as the view's cost stays within the
    // bound: each block's first use of fonts the difference of the two.
    round.parse = ReadingTime(page);
    const std::vector<Checkpoint>& fontsNew = round.fontsNew.checkpoints;
    round.fontsWarm = LayOut(page, cancelled, [&](std::size_t index, nanoseconds time) {
        if (!bounded)
            return false;
        return index >= fontsNew.size() ||
               viewCost(fontsNew[index].time, time, round.parse, m_bounds) > m_bounds.stretch;
    });
    ++round.trials;
    return round;
}

nanoseconds MeasuredPageLayout::OnAFreshThread(const std::function<void()>& work)
{
    // A thread of its own, new to every font: as the view's thread is to the
    // fonts of a page unlike those it showed lately (it lets fonts go a while
    // after their last use). The time the thread took is all of its own.
    nanoseconds time(0);
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        work();
        time = threadTime();
    }));
    thread->start();
    thread->wait();
    // Under a limit on tasks the system may refuse the thread: a thread that
    // neither runs nor ran. The page is measured here then, with the fonts
    // this thread knows, rather than not at all.
    if (!thread->isFinished()) {
        const nanoseconds start = threadTime();
        work();
        time = threadTime() - start;
    }
    return time;
}

MeasuredPageLayout::Round
MeasuredPageLayout::TryAfresh(const QByteArray& page, const std::atomic<bool>& cancelled, bool bounded) const
{
    Round round;
    round.time = OnAFreshThread([&] { round = Try(page, cancelled, bounded); });
    return round;
}

nanoseconds MeasuredPageLayout::FindFonts(const QByteArray& page, const std::atomic<bool>& cancelled,
                                          bool bounded) const
{
    // What the fonts' first use costs on any thread but the first (which
    // finds the fonts for each script and keeps them for every thread) is
    // what the view's thread pays: the page is measured before it is shown.
    // Beyond the bound, what is left to find is paid again by the trials, as
    // if by the view.
    return OnAFreshThread([&] {
        LayOut(page, cancelled,
               [&](std::size_t, nanoseconds time) { return bounded && time > 2 * m_bounds.stretch; });
    });
}

MeasuredPageLayout::Cut MeasuredPageLayout::CutAfter(const Round& round) const
{
    // The warm trial stopped at the first block past the bound, or at the
    // block past where the trial with new fonts stopped. What fitted before
    // it, and of the step that overran as much as the time left before it
    // seems to allow, with room to spare: a block's layout grows faster than
    // its text.
    const std::vector<Checkpoint>& checkpoints = round.fontsWarm.checkpoints;
    if (checkpoints.empty())
        return {};
    const std::size_t overran = checkpoints.size() - 1;
    Cut cut;
    cut.fitted = overran > 0 ? checkpoints[overran - 1].characters : 0;
    const nanoseconds costBefore = overran > 0 ? ViewCost(round, overran - 1) : nanoseconds(0);
    const nanoseconds costAfter = ViewCost(round, overran);
    double shareLeft = 0;
    if (costAfter > costBefore && m_bounds.stretch > costBefore)
        shareLeft = std::min(1.0, double((m_bounds.stretch - costBefore).count()) /
                                      double((costAfter - costBefore).count()));
    cut.guess = cut.fitted + qsizetype(double(checkpoints[overran].characters - cut.fitted) * shareLeft / 2);
    return cut;
}

MeasuredPageLayout::Costs MeasuredPageLayout::CostsOf(const QByteArray& page) const
{
    const std::atomic<bool> cancelled = false;
    FindFonts(page, cancelled, false);
    return CostsAtTheEnd(TryAfresh(page, cancelled, false));
}

MeasuredPageLayout::Costs MeasuredPageLayout::CostsAtTheEnd(const Round& round)
{
    const std::vector<Checkpoint>& fontsWarm = round.fontsWarm.checkpoints;
    if (fontsWarm.empty() || round.fontsNew.checkpoints.size() < fontsWarm.size())
        return {};
    const nanoseconds layout = fontsWarm.back().time;
    const nanoseconds fontsNew = round.fontsNew.checkpoints[fontsWarm.size() - 1].time;
    return {std::max(fontsNew - layout, nanoseconds(0)), layout};
}

MeasuredPageLayout::Measured MeasuredPageLayout::Measure(QByteArrayView received,
                                                         const std::atomic<bool>& cancelled) const
{
    const nanoseconds start = threadTime();
    nanoseconds rounds(0);
    const auto spent = [&] { return rounds + threadTime() - start; };
    Measured measured;
    bool lastTry = false;
    NetworkPageRebuilder::Limits limits;
    QByteArray page = NetworkPageRebuilder::Rebuild(received, limits);
    // Each page tried after it is a part of this one: what was found for it
    // serves them too.
    rounds += FindFonts(page, cancelled, true);
    ++measured.trials;
    for (;;) {
        const Round round = TryAfresh(page, cancelled, true);
        measured.trials += round.trials;
        rounds += round.time;
        if (cancelled.load(std::memory_order_relaxed)) {
            measured.measuring = spent();
            return measured;
        }
        const bool fits = round.fontsNew.whole && round.fontsWarm.whole;
        // A page cut to no text at all is its closing line alone: the least
        // that can be shown.
        if (fits || limits.shownCharacters == 0) {
            measured.page = page;
            measured.costs = CostsAtTheEnd(round);
            break;
        }
        // However a page is made, finding its cut takes a bounded time: past
        // it, the page is tried once more cut where its last trial still
        // fitted, and then, should that not fit either, cut to its closing
        // line alone.
        const Cut next = CutAfter(round);
        const qsizetype cut = limits.shownCharacters;
        if (spent() >= m_bounds.measuring) {
            if (lastTry) {
                limits.shownCharacters = 0;
                measured.page = NetworkPageRebuilder::Rebuild(received, limits);
                break;
            }
            lastTry = true;
            limits.shownCharacters = cut < 0 || next.fitted < cut ? next.fitted : cut / 2;
        } else {
            // Once the guess cuts no more than the last cut, half of that.
            limits.shownCharacters = cut < 0 || next.guess < cut ? next.guess : cut / 2;
        }
        page = NetworkPageRebuilder::Rebuild(received, limits);
    }
    measured.measuring = spent();
    return measured;
}

} // namespace krax::controls
