#include "controls/networkpage/MeasuredPageLayout.h"

#include "controls/networkpage/BlankPictures.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/ThreadClock.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace krax::controls {
namespace {

using std::chrono::nanoseconds;

// What cannot be known: past every bound, and still safe to add to.
constexpr nanoseconds kUnknown = nanoseconds(std::numeric_limits<qint64>::max() / 4);

// The characters of the page measured whole that a page laid out up to so
// many characters shows, cut after `shown` of them (none when negative): the
// closing line after the cut is no text of the page.
qsizetype shownOf(qsizetype characters, qsizetype shown)
{
    return shown >= 0 ? std::min(characters, shown) : characters;
}

} // namespace

class MeasuredPageLayout::Spending
{
public:
    explicit Spending(nanoseconds bound)
        : m_bound(bound)
        , m_since(ThreadClock::Now())
    {}

    // On the thread that works now.
    nanoseconds Spent() const { return m_before + (ThreadClock::Now() - m_since); }
    bool Over() const { return Spent() >= m_bound; }

    // The thread that works now stops, and another begins.
    void Pause() { m_before += ThreadClock::Now() - m_since; }
    void Resume() { m_since = ThreadClock::Now(); }

private:
    const nanoseconds m_bound;
    nanoseconds m_before{0};
    nanoseconds m_since;
};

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

nanoseconds MeasuredPageLayout::FirstUse::UpTo(qsizetype characters) const
{
    // No text, no font met: pictures or empty blocks before the first line.
    if (characters <= 0)
        return nanoseconds(0);
    const auto piece = std::lower_bound(
        marks.begin(), marks.end(), characters,
        [](const PageFontPass::Mark& mark, qsizetype upTo) { return mark.characters < upTo; });
    // The last mark of that many characters: what follows the piece's text
    // in its block (pictures, the block's end) counts with it.
    if (piece != marks.end())
        return std::prev(std::upper_bound(piece, marks.end(), piece->characters,
                                          [](qsizetype upTo, const PageFontPass::Mark& mark) {
                                              return upTo < mark.characters;
                                          }))
            ->time;
    return whole && !marks.empty() ? marks.back().time : whole ? nanoseconds(0) : kUnknown;
}

MeasuredPageLayout::FirstUse MeasuredPageLayout::FirstUse::Least(const std::vector<FirstUse>& samples)
{
    // Every sample laid out the same lines in the same order, as far as each
    // went: up to each, the least of the samples that reached it. A sample
    // is only ever made longer by what else the machine does.
    FirstUse least;
    for (const FirstUse& sample : samples) {
        if (sample.marks.size() > least.marks.size() || (sample.whole && !least.whole))
            least = sample;
    }
    for (std::size_t index = 0; index < least.marks.size(); ++index) {
        for (const FirstUse& sample : samples) {
            if (index < sample.marks.size())
                least.marks[index].time = std::min(least.marks[index].time, sample.marks[index].time);
        }
        // Cumulative: never less than at an earlier line.
        if (index > 0)
            least.marks[index].time = std::max(least.marks[index].time, least.marks[index - 1].time);
    }
    return least;
}

bool MeasuredPageLayout::EachBlockLaidOut(
    QTextDocument& document, const std::atomic<bool>& cancelled,
    const std::function<bool(const QTextBlock& block, bool stepEnds)>& each) const
{
    // The document lays out blocks in steps of its own, each of a block or
    // more in one go (a table as a whole; the first step as it takes the
    // page): the caller may read the clock after each step, and after each
    // block where a step of the caller's makes the blocks of a step differ.
    QAbstractTextDocumentLayout& layout = *document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid();) {
        if (cancelled.load(std::memory_order_relaxed))
            return false;
        layout.blockBoundingRect(block);
        QTextBlock end = block.next();
        while (end.isValid() && end.layout()->lineCount() > 0)
            end = end.next();
        for (; block != end; block = block.next()) {
            if (m_step) {
                if (cancelled.load(std::memory_order_relaxed))
                    return false;
                m_step(block);
            }
            if (!each(block, block.next() == end))
                return false;
        }
    }
    return !cancelled.load(std::memory_order_relaxed);
}

MeasuredPageLayout::Trial MeasuredPageLayout::LayOut(const QByteArray& page,
                                                     const std::atomic<bool>& cancelled, const Stop& stop,
                                                     const Widen& widen) const
{
    const nanoseconds start = ThreadClock::Now();
    Trial trial;
    QTextDocument document;
    m_view.SetUp(document);
    const QString html = QString::fromUtf8(page);
    FontlessText::ReadIn(document, [&] { document.setHtml(html); });

    // Its fonts are warm: a step costs its layout alone (the first step
    // counts reading the page in with it).
    qsizetype characters = 0;
    bool stoppedAtTheEnd = false;
    trial.whole = EachBlockLaidOut(document, cancelled, [&](const QTextBlock& block, bool stepEnds) {
        characters += PageTextCharacters::ShownIn(block.text());
        if (!m_step && !stepEnds)
            return true;
        trial.checkpoints.push_back({characters, ThreadClock::Now() - start});
        if (!stop(trial.checkpoints.back()))
            return true;
        stoppedAtTheEnd = !block.next().isValid();
        return false;
    });
    if ((trial.whole || stoppedAtTheEnd) && !trial.checkpoints.empty() && widen && widen(trial)) {
        const nanoseconds laidOut = trial.checkpoints.back().time;
        trial.widensAsPlainText = WidensWithin(
            document, cancelled, nanoseconds(qint64(m_bounds.ordinaryWidening * double(laidOut.count()))));
    }
    return trial;
}

bool MeasuredPageLayout::WidensWithin(QTextDocument& document, const std::atomic<bool>& cancelled,
                                      nanoseconds most) const
{
    // As the view's thread does when its window is widened: the page laid
    // out again, step by step as a trial is, and the screen painted.
    const nanoseconds start = ThreadClock::Now();
    document.setTextWidth(m_bounds.widestView.width());
    const auto within = [&] { return ThreadClock::Now() - start <= most; };
    if (!EachBlockLaidOut(document, cancelled, [&](const QTextBlock&, bool) { return within(); }) ||
        !within())
        return false;
    QImage screen(m_bounds.widestView, QImage::Format_RGB32);
    QPainter painter(&screen);
    document.drawContents(&painter, QRectF(QPointF(0, 0), QSizeF(m_bounds.widestView)));
    painter.end();
    return within();
}

MeasuredPageLayout::FirstUse MeasuredPageLayout::FirstUseOn(const QByteArray& page,
                                                            const std::atomic<bool>& cancelled,
                                                            nanoseconds most, std::size_t marksAtMost,
                                                            const std::function<bool()>& spent) const
{
    // Past `most` of first use and shaping, the first use is past it too.
    std::size_t madeNew = 0;
    const PageFontPass::Pass fontsNew = FontPass(page, cancelled, [&](const PageFontPass::Mark& mark) {
        return mark.time > most || ++madeNew >= marksAtMost || spent();
    });
    const std::size_t marks = fontsNew.marks.size();
    std::size_t madeWarm = 0;
    // In a document of its own: the first one's blocks keep what they shaped.
    const PageFontPass::Pass fontsWarm =
        FontPass(page, cancelled, [&](const PageFontPass::Mark&) { return ++madeWarm >= marks; });
    FirstUse firstUse;
    firstUse.whole = fontsNew.whole && fontsWarm.marks.size() >= marks;
    // Cumulative: never less than at an earlier line.
    nanoseconds soFar(0);
    for (std::size_t index = 0; index < marks; ++index) {
        const PageFontPass::Mark& cold = fontsNew.marks[index];
        const nanoseconds warm =
            index < fontsWarm.marks.size() ? fontsWarm.marks[index].time : nanoseconds(0);
        soFar = std::max(soFar, cold.time - warm);
        firstUse.marks.push_back({cold.characters, soFar});
        if (firstUse.firstBlock == 0 && cold.blockEnd && cold.characters > 0)
            firstUse.firstBlock = cold.characters;
    }
    return firstUse;
}

PageFontPass::Pass MeasuredPageLayout::FontPass(const QByteArray& page, const std::atomic<bool>& cancelled,
                                                const PageFontPass::Stop& stop) const
{
    QTextDocument document;
    m_view.SetUp(document);
    PageFontPass::Prepare(document, QString::fromUtf8(page));
    // Lines of a few words each, so that one line meets few fonts.
    return PageFontPass::Run(document, std::max<qreal>(m_view.textWidth / 4, 40), cancelled, stop, m_step);
}

nanoseconds MeasuredPageLayout::ViewCost(const FirstUse& firstUse, const Checkpoint& checkpoint,
                                         qsizetype shown, double perLayout) const
{
    // The text of a page cut short is that of the page the first use was
    // measured on up to the cut; the closing line after it, in the page's
    // plain font, meets no font of its own.
    const nanoseconds first = firstUse.UpTo(shownOf(checkpoint.characters, shown));
    if (first >= kUnknown)
        return kUnknown;
    return nanoseconds(qint64(m_bounds.firstUseMargin * double(first.count()))) +
           nanoseconds(qint64(perLayout * double(checkpoint.time.count()))) + m_bounds.viewPaint;
}

MeasuredPageLayout::Costs MeasuredPageLayout::CostsAtTheEnd(const Trial& trial, const FirstUse& firstUse,
                                                            qsizetype shown)
{
    if (trial.checkpoints.empty())
        return {};
    const Checkpoint& end = trial.checkpoints.back();
    return {firstUse.UpTo(shownOf(end.characters, shown)), end.time};
}

bool MeasuredPageLayout::OnAFreshThread(const std::function<void(bool fresh)>& work, Spending& spending)
{
    // A thread of its own, new to every font: as the view's thread is to the
    // fonts of a page unlike those it showed lately (it lets fonts go a while
    // after their last use).
    std::exception_ptr error;
    bool ran = false;
    const auto run = [&](bool fresh) {
        ran = true;
        spending.Resume();
        try {
            work(fresh);
        } catch (...) {
            error = std::current_exception();
        }
        spending.Pause();
    };
    spending.Pause();
    {
        const std::unique_ptr<QThread> thread(QThread::create(run, true));
        thread->start();
        thread->wait();
    }
    // Under a limit on tasks the system may refuse the thread: a thread that
    // neither runs nor ran. The work is done here then, rather than not at all.
    const bool fresh = ran;
    if (!ran)
        run(false);
    spending.Resume();
    if (error)
        std::rethrow_exception(error);
    return fresh;
}

MeasuredPageLayout::Cut MeasuredPageLayout::CutAfter(const Trial& trial, const FirstUse& firstUse,
                                                     qsizetype shown) const
{
    // The trial stopped at the first step past the bound (or where its
    // spending ran out). What fitted before it, and of the step that overran
    // as much as seems to fit: the first use as measured line by line, and
    // the step's layout as if it grew twice as fast as its text, with room
    // to spare (a block's layout grows faster than its text).
    Cut cut;
    for (const Checkpoint& checkpoint : trial.checkpoints) {
        if (ViewCost(firstUse, checkpoint, shown) <= m_bounds.stretch) {
            cut.fitted = checkpoint.characters;
            continue;
        }
        const qsizetype before = cut.fitted;
        qsizetype fits = before;
        const qsizetype span = checkpoint.characters - before;
        const Checkpoint* previous = &checkpoint == &trial.checkpoints.front() ? nullptr : &checkpoint - 1;
        const nanoseconds timeBefore = previous ? previous->time : nanoseconds(0);
        for (const PageFontPass::Mark& mark : firstUse.marks) {
            if (mark.characters <= before)
                continue;
            if (mark.characters > checkpoint.characters)
                break;
            const double share =
                span > 0 ? std::min(1.0, 2 * double(mark.characters - before) / double(span)) : 1;
            const Checkpoint within{
                mark.characters,
                timeBefore + nanoseconds(qint64(share * double((checkpoint.time - timeBefore).count())))};
            if (ViewCost(firstUse, within, shown) > m_bounds.stretch)
                break;
            fits = mark.characters;
        }
        cut.guess = fits;
        return cut;
    }
    cut.guess = cut.fitted;
    return cut;
}

void MeasuredPageLayout::Search(QByteArrayView received, QByteArray page, const FirstUse& firstUse,
                                const std::atomic<bool>& cancelled, Spending& spending,
                                Measured& measured) const
{
    NetworkPageRebuilder::Limits limits;
    // Where the first use of the page's fonts was not measured to its end,
    // the trials lay out no further than it was: past it, their fonts are
    // new to this thread too, and a step of layout would meet them all at once.
    if (!firstUse.whole) {
        limits.shownCharacters = 0;
        for (const PageFontPass::Mark& mark : firstUse.marks) {
            if (ViewCost(firstUse, {mark.characters, nanoseconds(0)}, -1) > m_bounds.stretch)
                break;
            limits.shownCharacters = mark.characters;
        }
        page = NetworkPageRebuilder::Rebuild(received, limits);
    }
    const int trialsBefore = measured.trials;
    bool lastTry = false;
    // Each trial is laid out as far as the page could fit were it text that
    // widens as plain text does; laid out to its end, a page that fits only
    // as such text is widened to see whether it is (and then fits).
    const double fewestLayouts = std::min(m_bounds.viewPerLayout, m_bounds.viewPerOrdinaryLayout);
    for (;;) {
        // The first trial and the last are bounded by the view's cost alone:
        // each stops within a stretch's layout of it, and the first finds
        // where the page stops fitting however long its fonts took.
        const bool first = measured.trials == trialsBefore;
        const auto stop = [&](const Checkpoint& checkpoint) {
            return ViewCost(firstUse, checkpoint, limits.shownCharacters, fewestLayouts) > m_bounds.stretch ||
                   (!first && !lastTry && spending.Over());
        };
        const auto fitsAnyway = [&](const Trial& laidOut) {
            return laidOut.whole &&
                   (laidOut.checkpoints.empty() || ViewCost(firstUse, laidOut.checkpoints.back(),
                                                            limits.shownCharacters) <= m_bounds.stretch);
        };
        const auto widen = [&](const Trial& laidOut) {
            return !fitsAnyway(laidOut) && !spending.Over() &&
                   ViewCost(firstUse, laidOut.checkpoints.back(), limits.shownCharacters,
                            m_bounds.viewPerOrdinaryLayout) <= m_bounds.stretch;
        };
        const auto fits = [&](const Trial& laidOut) {
            return fitsAnyway(laidOut) || laidOut.widensAsPlainText;
        };
        Trial trial = LayOut(page, cancelled, stop, widen);
        ++measured.trials;
        if (cancelled.load(std::memory_order_relaxed))
            return;
        // A page that missed by little is laid out once more, and the trial
        // that went further counts: one layout's time can be a fifth more
        // than another's, and a page near the bound would be whole in one
        // measurement and cut in the next.
        if (!fits(trial) && !trial.checkpoints.empty() && !spending.Over() &&
            ViewCost(firstUse, trial.checkpoints.back(), limits.shownCharacters) <=
                m_bounds.stretch * 5 / 4) {
            Trial again = LayOut(page, cancelled, stop, widen);
            ++measured.trials;
            if (cancelled.load(std::memory_order_relaxed))
                return;
            if (fits(again) || (!again.checkpoints.empty() &&
                                again.checkpoints.back().characters > trial.checkpoints.back().characters))
                trial = std::move(again);
        }
        // A page cut to no text at all is its closing line alone: the least
        // that can be shown.
        if (fits(trial) || limits.shownCharacters == 0) {
            measured.page = page;
            measured.widensAsPlainText = !fitsAnyway(trial) && trial.widensAsPlainText;
            measured.costs = CostsAtTheEnd(trial, firstUse, limits.shownCharacters);
            return;
        }
        const Cut next = CutAfter(trial, firstUse, limits.shownCharacters);
        const qsizetype cut = limits.shownCharacters;
        if (lastTry) {
            limits.shownCharacters = 0;
        } else if (spending.Over()) {
            // However a page is made, finding its cut takes a bounded time:
            // past it, the page is tried once more cut where its last trial
            // still fitted, or after its first block, and then, should that
            // not fit either, cut to its closing line alone.
            lastTry = true;
            const qsizetype fitted = next.fitted > 0 ? next.fitted : firstUse.firstBlock;
            limits.shownCharacters = cut < 0 || fitted < cut ? fitted : cut / 2;
        } else {
            // Once the guess cuts no more than the last cut, half of that.
            limits.shownCharacters = cut < 0 || next.guess < cut ? next.guess : cut / 2;
        }
        page = NetworkPageRebuilder::Rebuild(received, limits);
    }
}

void MeasuredPageLayout::MeasureInto(QByteArrayView received, const std::atomic<bool>& cancelled,
                                     Spending& spending, Measured& measured) const
{
    const QByteArray page = NetworkPageRebuilder::Rebuild(received, NetworkPageRebuilder::Limits());
    const auto spent = [&] { return spending.Over(); };
    // On threads new to every font, one after another, the first use of the
    // page's fonts is sampled while the spending leaves room for one more
    // sample and for the trials; the trials run on the thread of the last.
    // The first of them also pays the part of a font's search that is paid
    // once for the whole program, which the view does not pay: the least of
    // the samples leaves it out.
    //
    // A sample runs until its fonts' first use and their shaping pass half
    // as much again as the view may spend beyond a screen's paint: a long
    // page of one script shapes for long, and its first use is slight. Once
    // the least of the samples passes what the view may spend by a quarter,
    // the next ones stop there: the cut falls before it, and the lines it
    // may fall after are sampled by them all unless the first sample (which
    // pays what is paid once for the program, too) was a quarter over.
    const nanoseconds beyondTheScreen = m_bounds.stretch - m_bounds.viewPaint;
    const nanoseconds most = beyondTheScreen * 3 / 2;
    std::vector<FirstUse> samples;
    FirstUse least;
    const auto marksAtMost = [&] {
        for (std::size_t index = 0; index < least.marks.size(); ++index) {
            if (m_bounds.firstUseMargin * double(least.marks[index].time.count()) >
                double(beyondTheScreen.count()) * 5 / 4)
                return index + 1;
        }
        return std::numeric_limits<std::size_t>::max();
    };
    bool sampledHere = false;
    bool searched = false;
    for (int sample = 0; !searched && sample < std::max(m_bounds.firstUseSamples, 1); ++sample) {
        if (cancelled.load(std::memory_order_relaxed))
            return;
        const nanoseconds before = spending.Spent();
        OnAFreshThread(
            [&](bool fresh) {
                // A thread the system refused leaves this one, which is new
                // to the page's fonts until it has sampled them (or is the
                // view's own thread, where the measuring thread was refused:
                // what it pays is what the view pays).
                if (fresh || !sampledHere) {
                    samples.push_back(FirstUseOn(page, cancelled, most, marksAtMost(), spent));
                    least = FirstUse::Least(samples);
                    measured.trials += 2;
                    sampledHere = sampledHere || !fresh;
                }
                // Room for one more such sample, and for the trials after;
                // and a first use that could still decide what is shown. One
                // that, measured whole, comes with its margin to a tenth of
                // what the view may spend beyond a screen's paint, would be a
                // small share of it however far off: the time is the trials'.
                const nanoseconds took = spending.Spent() - before;
                const bool slight = least.whole && !least.marks.empty() &&
                                    m_bounds.firstUseMargin * double(least.marks.back().time.count()) <=
                                        double(beyondTheScreen.count()) / 10;
                searched = !fresh || slight || sample + 1 >= m_bounds.firstUseSamples ||
                           spending.Spent() + took + m_bounds.stretch > m_bounds.measuring;
                if (!searched || cancelled.load(std::memory_order_relaxed))
                    return;
                // The trials run on this thread, whose fonts are warm only
                // as far as its own sample went.
                FirstUse warmHere = least;
                if (warmHere.marks.size() > samples.back().marks.size()) {
                    warmHere.marks.resize(samples.back().marks.size());
                    warmHere.whole = false;
                }
                Search(received, page, warmHere, cancelled, spending, measured);
            },
            spending);
    }
}

MeasuredPageLayout::Measured MeasuredPageLayout::Measure(QByteArrayView received,
                                                         const std::atomic<bool>& cancelled) const noexcept
{
    Measured measured;
    try {
        Spending spending(m_bounds.measuring);
        MeasureInto(received, cancelled, spending, measured);
        measured.measuring = spending.Spent();
        if (cancelled.load(std::memory_order_relaxed))
            measured.page.clear();
        return measured;
    } catch (...) {
        measured.page.clear();
        measured.failure = std::current_exception();
        try {
            NetworkPageRebuilder::Limits limits;
            limits.shownCharacters = 0;
            measured.page = NetworkPageRebuilder::Rebuild(received, limits);
        } catch (...) {
            // Not even that: nothing is shown, and the program goes on.
        }
        return measured;
    }
}

MeasuredPageLayout::Costs MeasuredPageLayout::CostsOf(const QByteArray& page) const
{
    const std::atomic<bool> cancelled = false;
    // The part of the fonts' search that is paid once for the program, paid.
    FontPass(page, cancelled, [](const PageFontPass::Mark&) { return false; });
    Spending spending(kUnknown);
    Costs costs;
    OnAFreshThread(
        [&](bool) {
            const FirstUse firstUse = FirstUseOn(
                page, cancelled, kUnknown, std::numeric_limits<std::size_t>::max(), [] { return false; });
            costs =
                CostsAtTheEnd(LayOut(page, cancelled, [](const Checkpoint&) { return false; }), firstUse, -1);
        },
        spending);
    return costs;
}

} // namespace krax::controls
