#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QString>
#include <QTextOption>

#include <atomic>
#include <chrono>
#include <functional>

class QTextBlock;
class QTextDocument;

namespace krax::controls {

// Answers the page a view is to show of a page received from the network:
// rebuilt (NetworkPageRebuilder), then laid out in a document of its own as
// the view would lay it out, under a deadline in the calling thread's
// processor time, and cut to the part that laid out within it.
//
// The rebuilder's caps are a cheap first cut, by a model of what the layout
// costs; this is what holds, whatever the page's shape: the page answered is
// the one that was measured to fit, ending, when cut, with the rebuilder's
// line that says how much of the page is not shown. The document lays its
// blocks out in steps of a block or more, so the clock is read between them;
// a step that overruns the deadline is cut inside, by as much of it as the
// time left seems to allow, then by halves, until the page fits. A page cut
// to no text at all is answered as it is: its closing line alone.
//
// Lays out text only, in documents and threads of its own: it may run on any
// thread. Each trial runs on a thread new to every font, so that what their
// first use costs (the view's thread pays it for a page of scripts it has
// not shown lately) counts: a page of many scripts is cut shorter for it.
class MeasuredPageLayout
{
public:
    // The time a page's layout may take. The view's thread spends about two
    // to four times what one trial layout of the same page costs (it lays the
    // page out at two widths as its scroll bar comes, reads it from its file
    // and paints it; a relayout at a narrower width costs about two to three
    // times), up to six times in runs on a busy machine, and must stay within
    // a quarter of a second. Found with bench/network_page_bench, which prints
    // that ratio for every page, and its largest over the pages whose trial
    // takes 20 ms or more.
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build (unoptimised, with the address sanitizer) lays
    // text out many times slower, the view's thread as much as a trial: the
    // same pages fit as in the program's own build only with as many times
    // the time. The fuzz targets' optimised build keeps the program's.
    static constexpr std::chrono::milliseconds kDeadline{400};
#else
    static constexpr std::chrono::milliseconds kDeadline{40};
#endif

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

    // Called after each block of a trial layout, within its time: tests make
    // the layout slow with it.
    using Step = std::function<void(const QTextBlock& block)>;

    explicit MeasuredPageLayout(View view, std::chrono::nanoseconds deadline = kDeadline)
        : m_view(std::move(view))
        , m_deadline(deadline)
    {}

    void SetStep(Step step)
    {
        m_step = std::move(step);
    }

    // The page to show of `received` (as it came, UTF-8), in UTF-8; empty
    // when `cancelled` was set before it was done.
    QByteArray PageToShow(QByteArrayView received, const std::atomic<bool>& cancelled) const;

    // The thread time a trial layout of a rebuilt page takes, up to the
    // deadline (the benchmark sets the deadline far off to time a page whole),
    // as the trials of PageToShow take it.
    std::chrono::nanoseconds TrialTime(const QByteArray& page) const;

private:
    // What a trial layout of a page found.
    struct Trial
    {
        bool fits = false;
        // Characters of text in the blocks laid out within the deadline,
        // before the block that overran it, and in that block; and the share
        // of that block that the time left before it would seem to allow.
        qsizetype charactersBefore = 0;
        qsizetype overrunCharacters = 0;
        double shareLeft = 0;
        std::chrono::nanoseconds time{0}; // spent, up to the last block laid out
    };

    Trial Measure(const QByteArray& page, const std::atomic<bool>& cancelled) const;
    // Measures on a thread of its own.
    Trial MeasureAfresh(const QByteArray& page, const std::atomic<bool>& cancelled) const;

    const View m_view;
    const std::chrono::nanoseconds m_deadline;
    Step m_step;
};

} // namespace krax::controls
