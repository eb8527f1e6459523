// What showing a page from the maker's server costs, in the view that shows
// it, as each window that holds one gives it its size and the page (the web
// notice; the release notes of an available update, within the program's
// page and style), on the offscreen platform. Each page is shown three
// times in each window, and each figure is the worst of the three: the first
// meets the page's fonts new to the GUI thread, as far as it has let them go
// since the page before. Per page and window:
//
// the GUI thread's processor time (other work on the machine does not count)
//   paint      from the answer's bytes to the view's first paint: the page
//              handed to the thread that measures it, the event loop while
//              it is measured, then the measured page written, read back and
//              laid out as far as it is seen, then painted;
//   narrower   the view made 60 px narrower and laid out again;
//   widened    the view widened to 1920x1080 (a window maximised on a common
//              screen) and laid out again;
//   scroll     the page scrolled to its end and painted there, the larger of
//              that at the narrower size and at 1920x1080;
//   busiest    the longest of these, and of each turn of the event loop after
//              the first paint until the text engine has laid out the whole
//              page in the steps it takes of its own accord;
// what the measurement took (the view's LastMeasured and PageShown)
//   wall       the wall time from the page given to the view to its PageShown;
//   measuring  the processor time of the threads that measured the page,
//              its rebuild included;
//   trials     the trial layouts it made;
// what the page shown costs (MeasuredPageLayout::CostsOf: laid out whole on a
// thread new to its fonts)
//   1st use    the first use of its fonts;
//   layout     one layout, its fonts warm;
// and the GUI thread's stretch beyond the painting of a screen
// (Bounds::viewPaint) per such layout, which the measurement's
// Bounds::viewPerLayout must cover, each of a run with the page it showed:
// for the first paint, what it took beyond the fonts' first use,
// (paint - 1st use - viewPaint) / layout; for the relayouts, the larger of
// narrower and widened, less viewPaint, per layout; and the larger of the
// two for a page answered because it widens as plain text does, which
// Bounds::viewPerOrdinaryLayout must cover.
//
// And what was shown: the page whole, or cut (its last line says how much of
// it is not shown), and how many characters of text it showed.
//
// The pages: the ordinary notice, every hostile page of the tests, the pages
// whose measurement is hard (tests/e2e/measured-pages/), plain English pages
// of 64 KB and 256 KB, then those given as arguments: files, or folders whose
// every file is a page.
//
// The program exits with 1 when a page fails one of these, each said beside
// its figures:
//   TOO SLOW   a GUI column passes a quarter of a second, or the measuring
//              passes Bounds::measuring and one last trial after it;
//   CUT        the ordinary notice or a plain English page was cut, which
//              the measurement can afford to show whole;
//   UNSTABLE   its runs in one window did not show the same: some whole and
//              some cut, or cut at places more than 10 % apart. A hostile
//              page, cut where its layout runs out of time, and a page made
//              to hold its measurement (its file says "Slow to measure"),
//              cut where its fonts' first use does, are only said to vary:
//              where that falls moves with what the machine is doing.
// At the end it prints the table, the worst of each column beside its bound
// and the ordinary notice's own figure, and the largest ratios over the pages
// whose layout takes 20 ms or more beside Bounds::viewPerLayout.
//
// --busy=N keeps N processes spinning on the processors for the whole run
// (ended with it, however it ends), to see the measurement under load: run
// it at rest and with --busy=8.
//
//   build/bench/network_page_bench [--busy=N] [benchmark options] [page or folder...]

#include "HostilePages.h"
#include "MeasuredPages.h"
#include "RebuiltPageShape.h"
#include "TempHome.h"
#include "ThreadTime.h"
#include "controls/networkpage/MeasuredPageLayout.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVX.h"
#include "update/TarvioUpdates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using krax::controls::HTMLViewerTVX;
using krax::controls::MeasuredPageLayout;
using krax::controls::NetworkPageRebuilder;
using krax::update::TarvioUpdates;

namespace {

constexpr double kBudgetMilliseconds = 250;
// A page still being laid out after this long has failed anyway; the
// benchmark stops waiting for it.
constexpr qint64 kLayoutWatchdogMilliseconds = 120'000;
// A window maximised on a common screen.
constexpr QSize kWidened(1920, 1080);
// The ratio that matters is that of pages near the measurement's bound: the
// fixed costs of a small page make its own large.
constexpr double kLayoutWorthARatio = 20;
// Each page is shown so many times in each window; its figures are the worst.
constexpr int kRunsPerPage = 3;
// The runs of a page that was cut show the same when they cut it no further
// apart than this share of the most characters shown.
constexpr double kSameCut = 0.1;

struct Page
{
    std::string name;
    QByteArray bytes;
    // A plain page that the measurement can afford to show whole.
    bool mustBeWhole = false;
    // A hostile page, made to hold the view for ever, or one made to hold
    // its measurement: it is cut where its layout, or its fonts' first use,
    // runs out of time, which moves with what the machine is doing.
    bool cutByTime = false;
};

// A window that shows pages from the maker's server, as its view is given them.
struct Window
{
    const char* name;
    QSize viewSize;
    // The release notes are shown in a page and style of the program's.
    bool releaseNotes;
};

constexpr Window kWindows[] = {{"web notice", {522, 341}, false}, {"release notes", {426, 215}, true}};

constexpr char kOrdinaryNoticeName[] = "an ordinary notice";
const char kOrdinaryNotice[] =
    "<html><head><title>News</title></head><body><h1>Version 2.1 is out</h1>"
    "<p>This release opens large level sets faster and fixes a crash when saving.</p>"
    "<p>Read the <a href=\"https://www.tarvio.example/notes\">release notes</a> for more.</p>"
    "<ul><li>Faster opening</li><li>Safer saving</li><li>New level sizes</li></ul>"
    "<table border=\"1\"><tr><th>Version</th><th>Date</th></tr><tr><td>2.1</td><td>May</td></tr>"
    "<tr><td>2.0</td><td>March</td></tr></table></body></html>";

// The figures of one page in one window, in the table's order.
enum Figure
{
    Paint,
    Narrower,
    Widened,
    Scroll,
    Busiest,
    Wall,
    Measuring,
    Trials,
    FirstUse,
    Layout,
    PaintPerLayout,
    RelayoutPerLayout,
    kFigureCount
};

// What a column is held to.
enum class Budget
{
    None,
    // One of the GUI thread's stretches, each within kBudgetMilliseconds.
    Stretch,
    // The measuring threads' time, within measuringBudget().
    Measuring,
};

struct Column
{
    const char* counter; // Google Benchmark's
    const char* heading; // the table's
    const char* unit;    // in the comparison at the end
    Budget budget;
};

constexpr std::array<Column, kFigureCount> kColumns = {{
    {"paint_ms", "paint", " ms", Budget::Stretch},
    {"narrower_ms", "narrower", " ms", Budget::Stretch},
    {"widened_ms", "widened", " ms", Budget::Stretch},
    {"scroll_ms", "scroll", " ms", Budget::Stretch},
    {"busiest_ms", "busiest", " ms", Budget::Stretch},
    {"wall_ms", "wall", " ms", Budget::None},
    {"measuring_ms", "measuring", " ms", Budget::Measuring},
    {"trials", "trials", "", Budget::None},
    {"first_use_ms", "1st use", " ms", Budget::None},
    {"layout_ms", "layout", " ms", Budget::None},
    {"paint_per_layout", "paint/lay", "", Budget::None},
    {"relayout_per_layout", "relay/lay", "", Budget::None},
}};

using Figures = std::array<double, kFigureCount>;

// The worst ratios of a page's runs, each beside what the measurement
// assumes: the first paint's and the relayouts' of the runs whose layout
// takes kLayoutWorthARatio or more, and the larger of the two of the runs
// whose page was answered because it widens as plain text does; kNoRatio
// when no run has one.
struct Ratio
{
    const char* counter;
    const char* what; // in the summary at the end
};
constexpr std::array<Ratio, 3> kRatios = {{
    {"paint_per_layout_worth", "first paint, (paint - 1st use - screen) / layout"},
    {"relayout_per_layout_worth", "relayouts, (max(narrower, widened) - screen) / layout"},
    {"plain_text_per_layout", "either, of pages shown as widening as plain text"},
}};
using Ratios = std::array<double, kRatios.size()>;
constexpr double kNoRatio = -std::numeric_limits<double>::infinity();

// What fails a page, as the table says it beside its figures.
constexpr std::array<const char*, 3> kFaults = {"TOO SLOW", "CUT", "UNSTABLE"};

double threadMilliseconds()
{
    return std::chrono::duration<double, std::milli>(krax::test::threadTime()).count();
}

double inMilliseconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration<double, std::milli>(time).count();
}

// The most the threads that measure a page may spend on it: the bound, past
// which the measurement makes one last trial of the page cut to what fitted.
// That trial lays out no more than what fits in one stretch of the view's
// thread, so a stretch is its allowance.
double measuringBudget()
{
    const MeasuredPageLayout::Bounds bounds;
    return inMilliseconds(bounds.measuring + bounds.stretch);
}

// The most a column may show, or infinity for a column held to nothing.
double budgetOf(const Column& column)
{
    switch (column.budget) {
    case Budget::Stretch:
        return kBudgetMilliseconds;
    case Budget::Measuring:
        return measuringBudget();
    case Budget::None:
        break;
    }
    return std::numeric_limits<double>::infinity();
}

// The ordinary notice, every hostile page the tests know, the pages whose
// measurement is hard, the plain English pages, then the pages the command
// line names.
std::vector<Page> pagesToShow(const QStringList& extra)
{
    std::vector<Page> pages{{kOrdinaryNoticeName, QByteArray(kOrdinaryNotice), true}};
    for (krax::test::HostilePage& hostile : krax::test::hostilePages())
        pages.push_back({hostile.name, std::move(hostile.page), false, true});
    for (krax::test::MeasuredPage& hard : krax::test::hardMeasuredPages()) {
        const bool madeToHold = krax::test::madeToHoldItsMeasurement(hard);
        pages.push_back({std::move(hard.name), std::move(hard.page), false, madeToHold});
    }
    for (krax::test::MeasuredPage& plain : krax::test::plainEnglishPages())
        pages.push_back({std::move(plain.name), std::move(plain.page), true});
    for (const QString& given : extra) {
        const QFileInfo info(given);
        QStringList files{given};
        if (info.isDir()) {
            files.clear();
            for (const QString& name : QDir(given).entryList(QDir::Files, QDir::Name))
                files.append(QDir(given).filePath(name));
        }
        for (const QString& path : std::as_const(files)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "network_page_bench: cannot read %s\n", qPrintable(path));
                continue;
            }
            pages.push_back({QFileInfo(path).fileName().toStdString(), file.readAll()});
        }
    }
    return pages;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// A network view as its window holds it, shown and exposed, with nothing
// left for the event loop to do.
std::unique_ptr<HTMLViewerTVX> shownView(QSize size)
{
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view->setFrameStyle(QFrame::NoFrame);
    view->resize(size);
    view->show();
    QElapsedTimer waited;
    waited.start();
    while (!(view->windowHandle() && view->windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return view;
}

// Whether the text engine has laid out the page to its end.
bool laidOutWhole(const QTextDocument& document)
{
    const QTextLayout* last = document.lastBlock().layout();
    return last && last->lineCount() > 0;
}

// Runs the event loop until the view has laid out the whole page, then for a
// few turns more for what follows (the scroll bars set, the page painted
// again); answers the longest single turn, in thread milliseconds.
double longestTurnUntilLaidOut(const HTMLViewerTVX& view)
{
    constexpr int kTurnsAfterLayout = 3;
    double longest = 0;
    QElapsedTimer watchdog;
    watchdog.start();
    int turnsAfterLayout = 0;
    while (turnsAfterLayout < kTurnsAfterLayout && watchdog.elapsed() < kLayoutWatchdogMilliseconds) {
        const double start = threadMilliseconds();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, threadMilliseconds() - start);
        if (laidOutWhole(*view.document()))
            ++turnsAfterLayout;
    }
    return longest;
}

// Runs the event loop once, and paints the view unless that painted it: a
// window resized or scrolled paints once.
void paintOnce(HTMLViewerTVX& view, const PaintCounter& counter)
{
    const int paintsBefore = counter.paints;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (counter.paints == paintsBefore)
        view.viewport()->repaint();
}

// The view resized, as its window is, laid out again and painted.
double relayoutAt(HTMLViewerTVX& view, const PaintCounter& counter, QSize size)
{
    const double start = threadMilliseconds();
    view.resize(size);
    paintOnce(view, counter);
    return std::max(threadMilliseconds() - start, longestTurnUntilLaidOut(view));
}

// The view scrolled to the end of its page, and painted there.
double scrollToTheEnd(HTMLViewerTVX& view, const PaintCounter& counter)
{
    const double start = threadMilliseconds();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    paintOnce(view, counter);
    return threadMilliseconds() - start;
}

// The page the view shows, as it wrote it.
QByteArray pageShown(const HTMLViewerTVX& view)
{
    QFile shown(view.TemporaryPages().last().path());
    return shown.open(QIODevice::ReadOnly) ? shown.readAll() : QByteArray();
}

// From the bytes to the first paint, then the page shown until laid out,
// laid out again narrower and widened, and scrolled.
void BM_ShowPage(benchmark::State& state, const Page& page, const Window& window)
{
    // The worst of the runs, each figure apart; and the ratios of the runs
    // whose page is worth one.
    Figures worst{};
    worst.fill(-std::numeric_limits<double>::infinity());
    Ratios worstRatios;
    worstRatios.fill(kNoRatio);
    // What the runs showed: how many cut the page, and the fewest and most
    // characters of text shown.
    int runs = 0;
    int cutRuns = 0;
    int fewestShown = std::numeric_limits<int>::max();
    int mostShown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HTMLViewerTVX> view = shownView(window.viewSize);
        if (window.releaseNotes)
            view->SetPageStyleSheet(TarvioUpdates::ReleaseNotesViewStyle());
        PaintCounter counter;
        view->viewport()->installEventFilter(&counter);
        // The event loop runs, as the program's does, until the view shows
        // the page it is given (which it may do before it answers, should
        // the system refuse the measuring thread).
        QElapsedTimer clock;
        qint64 untilShown = -1;
        QEventLoop waiting;
        QObject::connect(view.get(), &HTMLViewerTVX::PageShown, &waiting, [&] {
            untilShown = clock.nsecsElapsed();
            waiting.quit();
        });
        QTimer::singleShot(kLayoutWatchdogMilliseconds, &waiting, &QEventLoop::quit);
        state.ResumeTiming();

        const double start = threadMilliseconds();
        // The text of the answer, as its reader hands it on.
        const QString text = QString::fromUtf8(page.bytes);
        clock.start();
        view->LoadTemporaryPageTVX(window.releaseNotes ? TarvioUpdates::ReleaseNotesPage(text) : text);
        // The wait's last turn takes the page over, writes, reads and lays it out.
        if (untilShown < 0)
            waiting.exec();
        view->viewport()->repaint();
        const double painted = threadMilliseconds();

        state.PauseTiming();
        if (untilShown < 0 || counter.paints == 0) {
            state.SkipWithError("the view was not given its page, or not painted");
            break;
        }
        const double later = longestTurnUntilLaidOut(*view);
        if (!laidOutWhole(*view->document())) {
            state.SkipWithError("the page was still being laid out when the watchdog ran out");
            break;
        }
        // What the page shown costs, measured whole, at the window's size.
        const QByteArray shown = pageShown(*view);
        const MeasuredPageLayout::Costs costs = MeasuredPageLayout(view->PageLayout()).CostsOf(shown);
        // Cut, its last line says how much of the page is not shown.
        const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(shown);
        const int characters = shape.characters;
        ++runs;
        cutRuns += shape.notShownKB > 0 ? 1 : 0;
        fewestShown = std::min(fewestShown, characters);
        mostShown = std::max(mostShown, characters);
        const MeasuredPageLayout::Measured& measured = view->LastMeasured();

        Figures figures{};
        figures[Paint] = painted - start;
        figures[Narrower] = relayoutAt(*view, counter, window.viewSize - QSize(60, 0));
        const double scrolledNarrower = scrollToTheEnd(*view, counter);
        figures[Widened] = relayoutAt(*view, counter, kWidened);
        if (view->size() != kWidened) {
            state.SkipWithError("the view could not be widened");
            break;
        }
        // From the top, so that the scroll paints the page's end afresh.
        view->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        figures[Scroll] = std::max(scrolledNarrower, scrollToTheEnd(*view, counter));
        // The first paint's stretch and the steps of layout after it.
        const double firstPaint = std::max(figures[Paint], later);
        figures[Busiest] = std::max({firstPaint, figures[Narrower], figures[Widened], figures[Scroll]});
        figures[Wall] = double(untilShown) / 1e6;
        figures[Measuring] = inMilliseconds(measured.measuring);
        figures[Trials] = measured.trials;
        figures[FirstUse] = inMilliseconds(costs.firstUse);
        figures[Layout] = inMilliseconds(costs.layout);
        const double layout = std::max(figures[Layout], 0.001);
        const double screen = inMilliseconds(MeasuredPageLayout::Bounds().viewPaint);
        figures[PaintPerLayout] = (firstPaint - figures[FirstUse] - screen) / layout;
        figures[RelayoutPerLayout] = (std::max(figures[Narrower], figures[Widened]) - screen) / layout;
        for (std::size_t figure = 0; figure < worst.size(); ++figure)
            worst[figure] = std::max(worst[figure], figures[figure]);
        if (figures[Layout] >= kLayoutWorthARatio) {
            worstRatios[0] = std::max(worstRatios[0], figures[PaintPerLayout]);
            worstRatios[1] = std::max(worstRatios[1], figures[RelayoutPerLayout]);
        }
        if (measured.widensAsPlainText)
            worstRatios[2] = std::max({worstRatios[2], figures[PaintPerLayout], figures[RelayoutPerLayout]});

        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    for (std::size_t figure = 0; figure < worst.size(); ++figure)
        state.counters[kColumns[figure].counter] = worst[figure];
    for (std::size_t ratio = 0; ratio < kRatios.size(); ++ratio)
        state.counters[kRatios[ratio].counter] = worstRatios[ratio];
    state.counters["runs"] = runs;
    state.counters["cut_runs"] = cutRuns;
    state.counters["fewest_shown"] = runs > 0 ? fewestShown : 0;
    state.counters["most_shown"] = mostShown;
    state.counters["must_be_whole"] = page.mustBeWhole ? 1 : 0;
    state.counters["cut_by_time"] = page.cutByTime ? 1 : 0;
}

// The rebuilding alone.
void BM_Rebuild(benchmark::State& state, const Page& page)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(QByteArrayView(page.bytes));
        bytes = rebuilt.size();
        benchmark::DoNotOptimize(rebuilt.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.bytes.size());
    state.counters["rebuilt_bytes"] = double(bytes);
}

// The console's report, and at its end each shown page's figures against the
// budget; remembers whether every page kept it.
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    BudgetReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
    {}

    bool passed() const { return m_passed; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string& name = run.run_name.function_name;
            const bool shown = name.starts_with("BM_ShowPage/");
            if (!shown && !run.error_occurred)
                continue;
            // "BM_ShowPage/<page>/<window>"
            Row row{name.substr(name.find('/') + 1), {}, {}, {}, {}};
            if (run.error_occurred) {
                m_passed = false;
                row.verdict = run.error_message;
                m_failed.push_back(std::move(row));
                continue;
            }
            std::string over;
            for (std::size_t figure = 0; figure < kColumns.size(); ++figure) {
                row.figures[figure] = run.counters.at(kColumns[figure].counter).value;
                if (row.figures[figure] > budgetOf(kColumns[figure]))
                    over += std::string(over.empty() ? "" : ", ") + kColumns[figure].heading;
            }
            for (std::size_t ratio = 0; ratio < kRatios.size(); ++ratio)
                row.ratiosWorth[ratio] = run.counters.at(kRatios[ratio].counter).value;
            const int runs = int(run.counters.at("runs").value);
            const int cutRuns = int(run.counters.at("cut_runs").value);
            const int fewest = int(run.counters.at("fewest_shown").value);
            const int most = int(run.counters.at("most_shown").value);
            const bool mustBeWhole = run.counters.at("must_be_whole").value != 0;
            const bool unstable = (cutRuns > 0 && cutRuns < runs) ||
                                  (cutRuns == runs && double(most - fewest) > kSameCut * double(most));
            row.shown = cutRuns == 0      ? "whole"
                        : cutRuns == runs ? "cut"
                                          : std::to_string(cutRuns) + " of " + std::to_string(runs) + " cut";
            row.shown += ", " + (fewest == most ? std::to_string(most)
                                                : std::to_string(fewest) + "-" + std::to_string(most));
            std::vector<std::string> faults;
            if (!over.empty())
                faults.push_back(std::string(kFaults[0]) + ": " + over);
            if (mustBeWhole && cutRuns > 0)
                faults.push_back(kFaults[1]);
            if (unstable && run.counters.at("cut_by_time").value == 0)
                faults.push_back(kFaults[2]);
            else if (unstable)
                row.shown += " (varies)";
            for (const std::string& fault : faults)
                row.verdict += (row.verdict.empty() ? "" : "; ") + fault;
            if (faults.empty())
                row.verdict = "ok";
            m_passed = m_passed && faults.empty();
            m_rows.push_back(std::move(row));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_rows.empty() && m_failed.empty())
            return;
        int width = 0;
        for (const Row& row : m_rows)
            width = std::max(width, int(row.name.size()));
        const MeasuredPageLayout::Bounds bounds;
        std::printf(
            "\nEach page in each window, the worst of %d runs, in ms but for trials and ratios; the "
            "GUI thread's paint, narrower, widened, scroll and busiest each at most %.0f ms; the "
            "measuring at most %.0f ms (the bound of %.0f ms and one last trial of %.0f ms); what was "
            "shown (whole or cut, and the characters of text shown):\n%-*s",
            kRunsPerPage, kBudgetMilliseconds, measuringBudget(), inMilliseconds(bounds.measuring),
            inMilliseconds(bounds.stretch), width, "");
        int shownWidth = 0;
        for (const Row& row : m_rows)
            shownWidth = std::max(shownWidth, int(row.shown.size()));
        for (const Column& column : kColumns)
            std::printf(" %9s", column.heading);
        std::printf("  %-*s\n", shownWidth, "shown");
        for (const Row& row : m_rows) {
            std::printf("%-*s", width, row.name.c_str());
            for (std::size_t figure = 0; figure < kColumns.size(); ++figure)
                std::printf(figure >= PaintPerLayout ? " %9.2f" : " %9.1f", row.figures[figure]);
            std::printf("  %-*s  %s\n", shownWidth, row.shown.c_str(), row.verdict.c_str());
        }
        for (const Row& row : m_failed)
            std::printf("%-*s  %s\n", width, row.name.c_str(), row.verdict.c_str());
        if (m_rows.empty()) {
            std::fflush(stdout);
            return;
        }

        std::printf("\nThe worst of each column, and the ordinary notice's own figure:\n");
        for (std::size_t figure = 0; figure < PaintPerLayout; ++figure) {
            const Column& column = kColumns[figure];
            const Row& worst =
                *std::max_element(m_rows.begin(), m_rows.end(), [figure](const Row& a, const Row& b) {
                    return a.figures[figure] < b.figures[figure];
                });
            std::printf("  %-10s worst %.1f%s (%s);", column.heading, worst.figures[figure], column.unit,
                        worst.name.c_str());
            if (column.budget != Budget::None)
                std::printf(" at most %.0f%s;", budgetOf(column), column.unit);
            std::printf(" ordinary notice");
            const char* separator = "";
            for (const Row& row : m_rows) {
                if (row.name.starts_with(std::string(kOrdinaryNoticeName) + "/")) {
                    std::printf("%s %.1f%s (%s)", separator, row.figures[figure], column.unit,
                                row.name.c_str() + sizeof kOrdinaryNoticeName);
                    separator = ",";
                }
            }
            std::printf("\n");
        }

        std::printf("\nThe GUI thread's stretch per warm layout, at most, over the pages whose layout takes "
                    "%.0f ms or more, and over those shown as widening as plain text:\n",
                    kLayoutWorthARatio);
        for (std::size_t ratio = 0; ratio < kRatios.size(); ++ratio) {
            const Row* largest = nullptr;
            for (const Row& row : m_rows) {
                if (row.ratiosWorth[ratio] != kNoRatio &&
                    (!largest || row.ratiosWorth[ratio] > largest->ratiosWorth[ratio]))
                    largest = &row;
            }
            const char* what = kRatios[ratio].what;
            if (largest)
                std::printf("  %-52s %.2f (%s)\n", what, largest->ratiosWorth[ratio], largest->name.c_str());
            else
                std::printf("  %-52s no such page\n", what);
        }
        std::printf(
            "  Bounds::viewPerLayout is %.2f and the screen (Bounds::viewPaint) %.0f ms: a warm layout of "
            "at most %.1f ms within %.0f ms;\n"
            "  Bounds::viewPerOrdinaryLayout %.2f for a page measured to widen in %.2f of its layouts or "
            "less.\n",
            bounds.viewPerLayout, inMilliseconds(bounds.viewPaint), inMilliseconds(bounds.MostLayout()),
            inMilliseconds(bounds.stretch), bounds.viewPerOrdinaryLayout, bounds.ordinaryWidening);

        std::printf("\nThe pages that failed, by what failed:\n");
        for (const char* fault : kFaults) {
            std::printf("  %-9s", fault);
            const char* separator = " ";
            for (const Row& row : m_rows) {
                if (row.verdict.find(fault) != std::string::npos) {
                    std::printf("%s%s", separator, row.name.c_str());
                    separator = ", ";
                }
            }
            std::printf("%s\n", *separator == ' ' ? " none" : "");
        }
        std::fflush(stdout);
    }

private:
    struct Row
    {
        std::string name; // "<page>/<window>"
        Figures figures;
        // The worst ratios of its runs (kRatios).
        Ratios ratiosWorth;
        // Whole or cut, and the characters of text shown.
        std::string shown;
        std::string verdict;
    };

    // In the order they ran.
    std::vector<Row> m_rows;
    std::vector<Row> m_failed;
    bool m_passed = true;
};

// Processes that keep processors busy while they live: children that spin,
// killed when this ends, and by the system when the benchmark dies anyhow.
class BusyProcesses
{
public:
    explicit BusyProcesses(int count)
    {
        const pid_t parent = ::getpid();
        for (int started = 0; started < count; ++started) {
            const pid_t child = ::fork();
            if (child < 0) {
                std::perror("network_page_bench: fork");
                break;
            }
            if (child == 0)
                spin(parent);
            m_children.push_back(child);
        }
    }
    ~BusyProcesses()
    {
        for (const pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (const pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

    int Started() const { return int(m_children.size()); }

private:
    [[noreturn]] static void spin(pid_t parent)
    {
        // Killed with the benchmark, however it ends; it may have ended
        // before this was asked.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(0);
        volatile unsigned long turns = 0;
        for (;;)
            turns = turns + 1;
    }

    std::vector<pid_t> m_children;
};

// Takes --busy=N out of the arguments: N, 0 when it is not given, -1 when
// it is not a number of processes.
int busyProcessesAsked(int& argc, char** argv)
{
    constexpr std::string_view kOption = "--busy=";
    int busy = 0;
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (!argument.starts_with(kOption)) {
            argv[kept++] = argv[index];
            continue;
        }
        const std::string_view value = argument.substr(kOption.size());
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), busy);
        if (error != std::errc() || end != value.data() + value.size() || busy < 0 || busy > 1024)
            return -1;
    }
    argc = kept;
    argv[argc] = nullptr;
    return busy;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: each child is a copy of the one thread that forks it.
    const int busy = busyProcessesAsked(argc, argv);
    if (busy < 0) {
        std::fprintf(stderr, "network_page_bench: --busy takes a number of processes\n");
        return 1;
    }
    const BusyProcesses busyProcesses(busy);
    if (busyProcesses.Started() < busy)
        return 1;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The view writes each page to a temporary file: those stay in a throw-away home.
    krax::test::TempHome home;
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    QApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    QStringList extra;
    for (int index = 1; index < argc; ++index) {
        if (argv[index][0] == '-') {
            std::fprintf(stderr, "network_page_bench: unknown option %s\n", argv[index]);
            return 1;
        }
        extra.append(QFile::decodeName(argv[index]));
    }

    const std::vector<Page> pages = pagesToShow(extra);
    for (const Page& page : pages) {
        for (const Window& window : kWindows) {
            benchmark::RegisterBenchmark(("BM_ShowPage/" + page.name + "/" + window.name).c_str(),
                                         BM_ShowPage, page, window)
                ->Unit(benchmark::kMillisecond)
                // A set number of runs: the wait for the measurement is most
                // of a run's time, and each also waits, untimed, for a view,
                // the layouts that follow and the page's costs.
                ->Iterations(kRunsPerPage);
        }
    }
    for (const Page& page : pages) {
        benchmark::RegisterBenchmark(("BM_Rebuild/" + page.name).c_str(), BM_Rebuild, page)
            ->Unit(benchmark::kMillisecond);
    }

    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.passed() ? 0 : 1;
}
