#pragma once

#include "controls/networkpage/PageFontPass.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QSize>
#include <QString>
#include <QTextOption>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace krax::controls {

// Answers the page a view is to show of a page received from the network:
// rebuilt (NetworkPageRebuilder), then laid out in documents of its own as
// the view would lay it out, and cut to the part whose showing the view's
// thread can afford.
//
// What showing a page costs that thread is of two kinds, measured apart. The
// first use of the fonts the page needs (the search for a font that has a
// script's letters, and the loading of each font found; text that no
// installed font has is drawn without the search, FontlessText) is paid
// once by a thread, by the first page that meets them. Its layout (reading
// the page in and laying it out) is paid each time the view lays it out:
// for its first paint, and again for each size the window is given.
//
// Part of a font's first use is paid once for the whole program, by the
// first thread that looks for it; the view, which shows the page after it
// was measured, never pays that part. So the page's fonts are looked for,
// on a thread new to every font, a short line of text at a time
// (PageFontPass): with their fonts new, then warm; the difference, line by
// line, is what the first use of the page's fonts up to there costs. One
// such sample can be far off on a busy machine, so it is taken on up to
// four new threads one after another, and the least of them counts, with a
// margin: it leaves out, too, the part the first thread alone paid. On the
// last of those threads, the fonts now warm, the page is laid out as the
// view lays it out, in trials. The view's cost up to a point of a trial is
// the first use up to there, viewPerLayout such layouts and the painting of
// a screen; a trial is laid out as far as the page could fit were it text
// that widens as plain text does, which is paid fewer layouts. Laid out to
// its end, a page that fits only as such text is widened there too, to see
// whether it is.
//
// The rebuilder's caps are a cheap first cut, by a model of what the layout
// costs; this is what holds, whatever the page's shape: the page answered is
// the one that was measured to fit, ending, when cut, with the rebuilder's
// line that says how much of the page is not shown. The document lays its
// blocks out in steps of a block or more, so the clock is read between them;
// a page that overruns is cut inside the step that overran, by as much of it
// as what was left seems to allow, then by halves, until the page fits. The
// rebuilder cuts only between clusters, and counts as the trials count:
// characters shown, in code points (PageTextCharacters::IsShown).
//
// The whole search is bounded: its threads' processor time (Bounds::measuring)
// is checked after every line of the font passes and every step of the
// trials, and so is the flag that cancels it. Past the bound, the page is tried once more, cut where its last
// trial still fitted (or after its first block), and else only its closing
// line is answered. An error on the way (memory running out, say) ends the
// measurement: the page is answered as its closing line alone, or not at
// all, with the error for the caller to tell.
//
// Lays out text only, in documents and threads of its own: it may run on any
// thread but the view's, whose time it is to save.
class MeasuredPageLayout
{
public:
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build (unoptimised, with the address sanitizer) lays
    // text out many times slower, the view's thread as much as a trial: the
    // same pages fit as in the program's own build only with as many times
    // the time. The fuzz targets' optimised build keeps the program's.
    static constexpr int kSlowdown = 10;
#else
    static constexpr int kSlowdown = 1;
#endif

    // What the view's thread may spend, and what may be spent to find it out.
    struct Bounds
    {
        // The most one stretch of the view's thread may take while it shows
        // a page: its first paint, or a relayout at a new size.
        std::chrono::nanoseconds stretch = std::chrono::milliseconds(250) * kSlowdown;
        // What the view's thread spends in such a stretch beyond the first
        // use of the page's fonts: so many layouts of the page with warm
        // fonts on the measuring thread (Costs::layout: its reading in and
        // its layout), and the painting of a screen of it, whatever the
        // page's length. It reads the page from its file, parses and lays it
        // out, and paints what is seen; at a new size it lays it out again
        // at that width, up to a screen's (1920 px), and paints the whole
        // screen, which for text of many changes of direction takes up to
        // 50 ms. Found with bench/network_page_bench, which prints the
        // stretch less viewPaint per layout, for the first paint and for
        // relayouts, the largest over the pages whose layout takes 20 ms or
        // more: up to 2.6, for a widening.
        double viewPerLayout = 2.75;
        std::chrono::nanoseconds viewPaint = std::chrono::milliseconds(50) * kSlowdown;
        // Text whose every line breaks, of one direction or few changes of
        // it (a long paragraph of words, say), widens for little more than
        // it lays out: at a new size the view's thread spends up to 1.45 of
        // its layouts beside the screen's paint (the bench again), where one
        // long line, or many changes of direction, costs twice as much to
        // widen as to lay out. So a page that fits only if it is such text
        // is laid out once more at the widest (widestView, a screen of it
        // painted) on the measuring thread; where that takes no more than
        // ordinaryWidening of its layout, viewPerOrdinaryLayout of its
        // layouts are paid for it instead of viewPerLayout.
        double viewPerOrdinaryLayout = 1.6;
        double ordinaryWidening = 1.25;
        QSize widestView{1920, 1080};
        // The most the threads that measure one page may spend on it, trial
        // after trial. Past it the page is tried once more, cut to what its
        // last trial found to fit, and else to its closing line alone.
        std::chrono::nanoseconds measuring = std::chrono::milliseconds(1200) * kSlowdown;
        // The threads new to every font on which the first use of the
        // page's fonts is measured. The least of their samples varies least
        // from one measurement to the next, and counts so many times over:
        // one sample, such as the view's thread pays, came to up to 1.45
        // times the least of three, most of them within 1.3. The first
        // sample pays besides the part of a font's search that is paid once
        // for the program: the least leaves it out.
        int firstUseSamples = 4;
        double firstUseMargin = 1.3;

        // The most one layout of a page may take once its fonts are warm.
        std::chrono::nanoseconds MostLayout() const
        {
            return std::chrono::nanoseconds(qint64(double((stretch - viewPaint).count()) / viewPerLayout));
        }
    };

    // How the view lays a page out.
    struct View
    {
        qreal textWidth = 0;
        QFont font;
        QString styleSheet; // the view's default style sheet
        QTextOption textOption;
        qreal documentMargin = 4;

        // Sets a document up to lay a page out as the view does, its
        // resources and pictures blank.
        void SetUp(QTextDocument& document) const;
    };

    // What one page costs the view's thread, each measured.
    struct Costs
    {
        // The first use of its fonts, on a thread new to them.
        std::chrono::nanoseconds firstUse{0};
        // One layout, its fonts warm: the page read into a document and
        // laid out.
        std::chrono::nanoseconds layout{0};
    };

    // The page to show, and what finding it took.
    struct Measured
    {
        // The page to show of what was received, in UTF-8; empty when the
        // measurement was cancelled before it was done, or failed without
        // room for even the closing line.
        QByteArray page;
        // What the page answered costs, as far as it was measured.
        Costs costs;
        // The passes over the page's fonts and the trial layouts, and the
        // processor time of the threads that made them and rebuilt the
        // page, from what was received to the answer.
        int trials = 0;
        std::chrono::nanoseconds measuring{0};
        // The page answered fitted only widening as plain text does, which
        // it was measured to do.
        bool widensAsPlainText = false;
        // The error that ended the measurement, if one did: the page is then
        // its closing line alone, or empty where not even that could be made.
        std::exception_ptr failure;
    };

    // Called after each block of a trial layout and of a pass over the
    // page's fonts, within its time: tests make the layout slow with it.
    using Step = std::function<void(const QTextBlock& block)>;

    explicit MeasuredPageLayout(View view);
    MeasuredPageLayout(View view, Bounds bounds)
        : m_view(std::move(view))
        , m_bounds(bounds)
    {}

    void SetStep(Step step)
    {
        m_step = std::move(step);
    }

    const Bounds& Allowed() const
    {
        return m_bounds;
    }

    // The page to show of `received` (as it came, UTF-8); ends early, with
    // no page, once `cancelled` is set. Throws nothing.
    Measured Measure(QByteArrayView received, const std::atomic<bool>& cancelled) const noexcept;
    QByteArray PageToShow(QByteArrayView received, const std::atomic<bool>& cancelled) const
    {
        return Measure(received, cancelled).page;
    }

    // What a rebuilt page costs, laid out whole as the trials lay it out,
    // whatever it costs (for the benchmark).
    Costs CostsOf(const QByteArray& page) const;

private:
    // A point in a trial layout: after a step of it.
    struct Checkpoint
    {
        qsizetype characters = 0;         // of text shown (PageTextCharacters::IsShown) up to here
        std::chrono::nanoseconds time{0}; // since the trial began
    };

    // What a trial layout found, up to the checkpoint at which it was told
    // to stop (included), or to the end of the page.
    struct Trial
    {
        std::vector<Checkpoint> checkpoints;
        bool whole = false;
        // Laid out to its end, it was laid out again at the widest and a
        // screen of it painted, in no more than ordinaryWidening of its
        // layout: it widens as plain text does.
        bool widensAsPlainText = false;
    };

    // What the first use of a page's fonts costs, up to each piece of its
    // text; beyond the last, unknown unless the page ends there.
    struct FirstUse
    {
        std::vector<PageFontPass::Mark> marks;
        bool whole = false;
        // The characters of the page's first block with text.
        qsizetype firstBlock = 0;

        // Up to the end of the piece that holds that many characters.
        std::chrono::nanoseconds UpTo(qsizetype characters) const;
        // The least, line by line, of samples of the same page.
        static FirstUse Least(const std::vector<FirstUse>& samples);
    };

    // The processor time spent on one page, by the threads that measure it
    // in turn (one works at a time).
    class Spending;

    using Stop = std::function<bool(const Checkpoint& checkpoint)>;
    // Asked of a trial stopped after the page's last block: whether to widen it.
    using Widen = std::function<bool(const Trial& trial)>;

    // Lays the document out as its layout steps, `each` told after each
    // block whether it ended a step; false once `each` says so or the flag
    // is set, before the end.
    bool EachBlockLaidOut(QTextDocument& document, const std::atomic<bool>& cancelled,
                          const std::function<bool(const QTextBlock& block, bool stepEnds)>& each) const;
    Trial LayOut(const QByteArray& page, const std::atomic<bool>& cancelled, const Stop& stop,
                 const Widen& widen = {}) const;
    // Whether the document, laid out again at the widest and a screen of it
    // painted, takes no more than `most` (stopped once it does, or once the
    // flag is set).
    bool WidensWithin(QTextDocument& document, const std::atomic<bool>& cancelled,
                      std::chrono::nanoseconds most) const;
    // Lays the page out a short line at a time, its fonts looked for on this thread.
    PageFontPass::Pass FontPass(const QByteArray& page, const std::atomic<bool>& cancelled,
                                const PageFontPass::Stop& stop) const;
    // The fonts' first use, cold and then warm on this thread, until the
    // first use and shaping pass `most`, the lines `marksAtMost`, or the
    // spending its bound.
    FirstUse FirstUseOn(const QByteArray& page, const std::atomic<bool>& cancelled,
                        std::chrono::nanoseconds most, std::size_t marksAtMost,
                        const std::function<bool()>& spent) const;
    // What the view's thread spends showing the page up to the checkpoint,
    // the page cut after `shown` characters (none when negative).
    std::chrono::nanoseconds ViewCost(const FirstUse& firstUse, const Checkpoint& checkpoint,
                                      qsizetype shown) const
    {
        return ViewCost(firstUse, checkpoint, shown, m_bounds.viewPerLayout);
    }
    // The same, the view paying so many layouts.
    std::chrono::nanoseconds ViewCost(const FirstUse& firstUse, const Checkpoint& checkpoint, qsizetype shown,
                                      double perLayout) const;
    // Does the work on a thread new to every font, or here where the system
    // refuses one; its processor time is spent. An error it throws is thrown
    // here. Answers whether it ran on a new thread.
    static bool OnAFreshThread(const std::function<void(bool fresh)>& work, Spending& spending);
    // Everything Measure does, errors thrown.
    void MeasureInto(QByteArrayView received, const std::atomic<bool>& cancelled, Spending& spending,
                     Measured& measured) const;
    // The trials, cut after cut, on a thread that knows the page's fonts.
    void Search(QByteArrayView received, QByteArray page, const FirstUse& firstUse,
                const std::atomic<bool>& cancelled, Spending& spending, Measured& measured) const;
    // What the page a trial laid out costs, by its last checkpoint, the page
    // cut after `shown` characters (none when negative).
    static Costs CostsAtTheEnd(const Trial& trial, const FirstUse& firstUse, qsizetype shown);
    // Where to cut a page that did not fit, in characters of text shown.
    struct Cut
    {
        qsizetype fitted = 0; // what laid out within the bound
        qsizetype guess = 0;  // and of what overran, what seems to fit
    };
    Cut CutAfter(const Trial& trial, const FirstUse& firstUse, qsizetype shown) const;

    const View m_view;
    const Bounds m_bounds;
    Step m_step;
};

} // namespace krax::controls
