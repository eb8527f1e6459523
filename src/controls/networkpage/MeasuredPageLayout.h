#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <QTextOption>

#include <atomic>
#include <chrono>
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
// script's letters, which for a script no installed font has runs through
// every font) is paid once, by the first page that meets them. Its layout is
// paid each time the view lays it out: for its first paint, and again for
// each size the window is given. So each page tried is laid out twice on a
// thread new to every font: first with its fonts new (their first use and
// the layout), then again with them warm (the layout alone); reading the
// page in, which the view does once, is timed apart. The page fits when its
// fonts' first use, reading it in and what the view spends for each layout,
// as found by the benchmark, stay within the most one stretch of the view's
// thread may take, at every step of the layout it reaches.
//
// Part of a font's first use is paid once for the whole program, by the
// first thread that looks for it; the view, which shows the page after it
// was measured, never pays that part. So the page is laid out once before,
// on a thread of its own, and the trials' first use is that of any later
// thread: what the view's thread pays.
//
// The rebuilder's caps are a cheap first cut, by a model of what the layout
// costs; this is what holds, whatever the page's shape: the page answered is
// the one that was measured to fit, ending, when cut, with the rebuilder's
// line that says how much of the page is not shown. The document lays its
// blocks out in steps of a block or more, so the clock is read between them;
// a page that overruns is cut inside the step that overran, by as much of it
// as what was left seems to allow, then by halves, until the page fits. A
// page cut to no text at all is answered as it is: its closing line alone.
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
        // What the view's thread spends in such a stretch, in layouts of the
        // page with warm fonts on the measuring thread: it reads the page
        // from its file, parses and lays it out, and paints it; at a new
        // size it lays it out again at that width, up to a screen's
        // (1920 px, where mixed scripts take up to three times as long as
        // at the window's), and paints the whole screen. Found with
        // bench/network_page_bench, which prints that ratio for the first
        // paint and for relayouts, the largest over the pages whose layout
        // takes 20 ms or more: up to 3.9 for the first paint (4.8 on a
        // machine at load 17), and for a widening up to 4.5 on pages whose
        // layout takes 30-40 ms, and up to 7 on those whose layout takes
        // less, where painting the screen weighs most.
        double viewPerLayout = 5;
        // The view reads a page in once, to show it, and lays it out again
        // at each size: the time a trial took to read the page in is
        // charged so many times, and the rest of its time viewPerLayout
        // times. Twice for the page's file read and the parse of the view's
        // own, a little slower than the trial's.
        double viewPerParse = 2;
        // The most the threads that measure one page may spend on it, trial
        // after trial. Past it the page is tried once more, cut to what its
        // last trial found to fit, and else to its closing line alone.
        std::chrono::nanoseconds measuring = std::chrono::milliseconds(1200) * kSlowdown;

        // The most one layout of a page may take once its fonts are warm.
        std::chrono::nanoseconds MostLayout() const
        {
            return std::chrono::nanoseconds(qint64(double(stretch.count()) / viewPerLayout));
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
        // One layout, its fonts warm.
        std::chrono::nanoseconds layout{0};
    };

    // The page to show, and what finding it took.
    struct Measured
    {
        // The page to show of what was received, in UTF-8; empty when the
        // measurement was cancelled before it was done.
        QByteArray page;
        // What the page answered costs, as far as it was measured.
        Costs costs;
        // The trial layouts, and the processor time of the threads that made
        // them and rebuilt the page, from what was received to the answer.
        int trials = 0;
        std::chrono::nanoseconds measuring{0};
    };

    // Called after each block of a trial layout, within its time: tests make
    // the layout slow with it.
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
    // no page, once `cancelled` is set.
    Measured Measure(QByteArrayView received, const std::atomic<bool>& cancelled) const;
    QByteArray PageToShow(QByteArrayView received, const std::atomic<bool>& cancelled) const
    {
        return Measure(received, cancelled).page;
    }

    // What a rebuilt page costs, laid out whole as the trials lay it out,
    // whatever it costs (for the benchmark).
    Costs CostsOf(const QByteArray& page) const;

private:
    // A point in a trial layout: after a block.
    struct Checkpoint
    {
        qsizetype characters = 0;         // of text laid out up to here
        std::chrono::nanoseconds time{0}; // since the trial began
    };

    // What a trial layout found, up to the checkpoint at which it was told
    // to stop (included), or to the end of the page.
    struct Trial
    {
        std::vector<Checkpoint> checkpoints;
        bool whole = false;
    };

    // Both trial layouts of one page, on one thread.
    struct Round
    {
        Trial fontsNew;
        Trial fontsWarm;
        // The part of each checkpoint's time that goes to reading the page
        // in, before any layout, its fonts warm.
        std::chrono::nanoseconds parse{0};
        int trials = 0;
        std::chrono::nanoseconds time{0}; // the thread's, both trials together
    };

    // Whether a trial is to stop at its checkpoint `index`.
    using Stop = std::function<bool(std::size_t index, std::chrono::nanoseconds time)>;

    Trial LayOut(const QByteArray& page, const std::atomic<bool>& cancelled, const Stop& stop) const;
    // How long reading the page in takes, in a document that lays nothing out.
    std::chrono::nanoseconds ReadingTime(const QByteArray& page) const;
    // What the page a whole round laid out costs, by its last checkpoints.
    static Costs CostsAtTheEnd(const Round& round);
    // Both trials, the second stopping where the view's cost passes its bound.
    Round Try(const QByteArray& page, const std::atomic<bool>& cancelled, bool bounded) const;
    // Tries the page on a thread new to every font.
    Round TryAfresh(const QByteArray& page, const std::atomic<bool>& cancelled, bool bounded) const;
    // Lays the page out once, on a thread new to every font, so that the
    // fonts for its scripts are found for the process; answers the thread's time.
    std::chrono::nanoseconds FindFonts(const QByteArray& page, const std::atomic<bool>& cancelled,
                                       bool bounded) const;
    // Does the work on a new thread, or here where the system refuses one;
    // answers the processor time it took.
    static std::chrono::nanoseconds OnAFreshThread(const std::function<void()>& work);
    // What showing the page up to checkpoint `index` of a round costs the view's thread.
    std::chrono::nanoseconds ViewCost(const Round& round, std::size_t index) const;
    // Where to cut a page that did not fit, in characters of text.
    struct Cut
    {
        qsizetype fitted = 0; // what laid out within the bound
        qsizetype guess = 0;  // and of what overran, what seems to fit
    };
    Cut CutAfter(const Round& round) const;

    const View m_view;
    const Bounds m_bounds;
    Step m_step;
};

} // namespace krax::controls
