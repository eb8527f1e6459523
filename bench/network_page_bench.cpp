// What showing a page from the maker's server costs the GUI thread, in the
// view that shows it, as each window that holds one gives it its size and
// the page (the web notice; the release notes of an available update, within
// the program's page and style), on the offscreen platform:
//   - from the answer's bytes to the view's first paint: the page handed to
//     the thread that measures it, the event loop while it is measured, then
//     the measured page written, read back and laid out as far as it is
//     seen, then painted;
//   - the longest stretch the thread is busy while the page is shown: that
//     load, the wait with its turn that takes the page, that paint, and each turn of the event loop
//     after it until the text engine has laid out the whole page in the steps
//     it takes of its own accord; then the view made 60 px narrower and laid
//     out again, and scrolled to the end of the page.
// Both are the thread's processor time, so that other work on the machine
// does not count; the wall time of the first paint is shown beside it. The
// measuring thread's time (the page measured, trial after trial, until a cut
// of it fits) is shown apart, as is the ratio of the GUI thread's longest
// stretch to what one trial layout of the page shown costs: the deadline of
// the measurement is chosen by it.
//
// Every page must stay within a quarter of a second in both, and the program
// exits with 1 when one does not, printing the pages beside the ordinary
// notice measured in the same run. Further pages are given as arguments:
// files, or folders whose every file is a page.
//
//   build/bench/network_page_bench [benchmark options] [page or folder...]

#include "HostilePages.h"
#include "TempHome.h"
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
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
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

struct Page
{
    std::string name;
    QByteArray bytes;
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

const char kOrdinaryNotice[] =
    "<html><head><title>News</title></head><body><h1>Version 2.1 is out</h1>"
    "<p>This release opens large level sets faster and fixes a crash when saving.</p>"
    "<p>Read the <a href=\"https://www.tarvio.example/notes\">release notes</a> for more.</p>"
    "<ul><li>Faster opening</li><li>Safer saving</li><li>New level sizes</li></ul>"
    "<table border=\"1\"><tr><th>Version</th><th>Date</th></tr><tr><td>2.1</td><td>May</td></tr>"
    "<tr><td>2.0</td><td>March</td></tr></table></body></html>";

// The processor time of the calling thread, or of the whole process, in milliseconds.
double milliseconds(clockid_t clock)
{
    timespec now = {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double threadMilliseconds()
{
    return milliseconds(CLOCK_THREAD_CPUTIME_ID);
}

// The ordinary notice, every hostile page the tests know, then the pages the
// command line names.
std::vector<Page> pagesToShow(const QStringList& extra)
{
    std::vector<Page> pages{{"an ordinary notice", QByteArray(kOrdinaryNotice)}};
    for (krax::test::HostilePage& hostile : krax::test::hostilePages())
        pages.push_back({hostile.name, std::move(hostile.page)});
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

// Runs the event loop, waiting as the program's does, until the view has
// its page from the measuring thread.
void waitUntilShown(HTMLViewerTVX& view)
{
    QEventLoop loop;
    QObject::connect(&view, &HTMLViewerTVX::PageShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(kLayoutWatchdogMilliseconds, &loop, &QEventLoop::quit);
    if (view.PagePending())
        loop.exec();
}

// The view made 60 px narrower, as a window resized, and laid out again.
double narrowerRelayout(HTMLViewerTVX& view)
{
    const double start = threadMilliseconds();
    view.resize(view.width() - 60, view.height());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    view.viewport()->repaint();
    return std::max(threadMilliseconds() - start, longestTurnUntilLaidOut(view));
}

// The view scrolled to the end of its page, and painted there.
double scrollToTheEnd(HTMLViewerTVX& view)
{
    const double start = threadMilliseconds();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.viewport()->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return threadMilliseconds() - start;
}

// The page the view shows, as it wrote it.
QByteArray pageShown(const HTMLViewerTVX& view)
{
    QFile shown(view.TemporaryPages().last().path());
    return shown.open(QIODevice::ReadOnly) ? shown.readAll() : QByteArray();
}

// From the bytes to the first paint, then the page shown until laid out,
// laid out again narrower, and scrolled.
void BM_ShowPage(benchmark::State& state, const Page& page, const Window& window)
{
    double firstPaint = 0;
    double longest = 0;
    double wall = 0;
    double afterwards = 0;
    double narrower = 0;
    double scrolled = 0;
    double ratio = 0;
    double measured = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HTMLViewerTVX> view = shownView(window.viewSize);
        if (window.releaseNotes)
            view->SetPageStyleSheet(TarvioUpdates::ReleaseNotesStyle());
        PaintCounter counter;
        view->viewport()->installEventFilter(&counter);
        QElapsedTimer clock;
        state.ResumeTiming();

        clock.start();
        const double start = threadMilliseconds();
        // The text of the answer, as its reader hands it on.
        const QString text = QString::fromUtf8(page.bytes);
        view->LoadTemporaryPageTVX(window.releaseNotes ? TarvioUpdates::ReleaseNotesPage(text) : text);
        const double loaded = threadMilliseconds();
        waitUntilShown(*view);
        // The page handed over, written, read and laid out, in one turn.
        const double shown = threadMilliseconds();
        view->viewport()->repaint();
        const double painted = threadMilliseconds();
        const qint64 wallTaken = clock.nsecsElapsed();

        state.PauseTiming();
        if (view->PagePending() || counter.paints == 0) {
            state.SkipWithError("the view was not given its page, or not painted");
            break;
        }
        firstPaint += painted - start;
        wall += double(wallTaken) / 1e6;
        const double later = longestTurnUntilLaidOut(*view);
        afterwards += later;
        if (!laidOutWhole(*view->document())) {
            state.SkipWithError("the page was still being laid out when the watchdog ran out");
            break;
        }
        // What one trial layout of the page shown costs, measured whole.
        const MeasuredPageLayout trial(view->PageLayout());
        const double trialTime =
            std::chrono::duration<double, std::milli>(trial.CostsOf(pageShown(*view)).layout).count();
        const double narrowerTime = narrowerRelayout(*view);
        const double scrollTime = scrollToTheEnd(*view);
        narrower += narrowerTime;
        scrolled += scrollTime;
        const double busiest =
            std::max({loaded - start, shown - loaded, painted - shown, later, narrowerTime, scrollTime});
        longest += busiest;
        measured += trialTime;
        ratio += busiest / std::max(trialTime, 0.001);
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const auto average = [](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["first_paint_ms"] = average(firstPaint);
    state.counters["first_paint_wall_ms"] = average(wall);
    state.counters["longest_busy_ms"] = average(longest);
    state.counters["busiest_turn_after_ms"] = average(afterwards);
    state.counters["narrower_ms"] = average(narrower);
    state.counters["scroll_ms"] = average(scrolled);
    state.counters["trial_layout_ms"] = average(measured);
    state.counters["gui_per_trial"] = average(ratio);
}

// What the measuring threads spend on the page, from the answer's bytes to
// the page answered: rebuilt, laid out trial after trial (each on a thread of
// its own) until a cut fits. The process's time: this thread only waits.
void BM_MeasurePage(benchmark::State& state, const Page& page, const Window& window)
{
    std::unique_ptr<HTMLViewerTVX> view = shownView(window.viewSize);
    if (window.releaseNotes)
        view->SetPageStyleSheet(TarvioUpdates::ReleaseNotesStyle());
    const MeasuredPageLayout layout(view->PageLayout());
    const std::atomic<bool> cancelled = false;
    const QString text = QString::fromUtf8(page.bytes);
    const QByteArray given = (window.releaseNotes ? TarvioUpdates::ReleaseNotesPage(text) : text).toUtf8();
    double spent = 0;
    for (auto _ : state) {
        const double start = milliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const QByteArray shown = layout.PageToShow(given, cancelled);
        spent += milliseconds(CLOCK_PROCESS_CPUTIME_ID) - start;
        benchmark::DoNotOptimize(shown.constData());
    }
    state.counters["worker_ms"] = benchmark::Counter(spent, benchmark::Counter::kAvgIterations);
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

// The console's report, and at its end each shown page's costs against the
// budget; remembers whether any page passed it.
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
            // "BM_ShowPage/<page>/<window>" and "BM_MeasurePage/<page>/<window>" share a row.
            const std::string shown = name.substr(name.find('/') + 1);
            if (run.error_occurred) {
                m_passed = false;
                m_rows[shown].verdict = run.error_message;
                continue;
            }
            if (const auto worker = run.counters.find("worker_ms"); worker != run.counters.end()) {
                m_rows[shown].worker = worker->second.value;
                continue;
            }
            if (run.counters.find("first_paint_ms") == run.counters.end())
                continue;
            Row& row = m_rows[shown];
            const auto value = [&run](const char* counter) { return run.counters.at(counter).value; };
            row.milliseconds = {value("first_paint_ms"),  value("first_paint_wall_ms"),
                                value("longest_busy_ms"), value("narrower_ms"),
                                value("scroll_ms"),       value("trial_layout_ms")};
            row.guiPerTrial = value("gui_per_trial");
            const bool within =
                row.milliseconds[0] <= kBudgetMilliseconds && row.milliseconds[2] <= kBudgetMilliseconds;
            m_passed = m_passed && within;
            row.verdict = within ? "ok" : "TOO SLOW";
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::size_t width = 0;
        for (const auto& [name, row] : m_rows)
            width = std::max(width, name.size());
        std::printf(
            "\nThe GUI thread's time for each page, in ms (at most %.0f to the first paint and in the "
            "longest busy stretch, narrower and scroll among them); the time of one trial layout of "
            "the page shown, the GUI's busiest stretch per that, and the measuring thread's time:\n"
            "%-*s %9s %9s %9s %9s %9s %9s %9s %9s\n",
            kBudgetMilliseconds, int(width), "", "paint", "(wall)", "busiest", "narrower", "scroll", "trial",
            "gui/trial", "worker");
        // The ratio that matters is that of pages near the deadline: the
        // fixed costs of a small page make its own large.
        constexpr double kTrialsWorthARatio = 20;
        double largestRatio = 0;
        for (const auto& [name, row] : m_rows) {
            if (row.milliseconds.empty()) {
                std::printf("%-*s %s\n", int(width), name.c_str(), row.verdict.c_str());
                continue;
            }
            std::printf("%-*s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.2f %9.1f  %s\n", int(width),
                        name.c_str(), row.milliseconds[0], row.milliseconds[1], row.milliseconds[2],
                        row.milliseconds[3], row.milliseconds[4], row.milliseconds[5], row.guiPerTrial,
                        row.worker, row.verdict.c_str());
            if (row.milliseconds[5] >= kTrialsWorthARatio)
                largestRatio = std::max(largestRatio, row.guiPerTrial);
        }
        std::printf(
            "\nThe GUI's busiest stretch per trial layout, at most (pages whose trial takes %.0f ms or "
            "more): %.2f; the measurement's deadline of %lld ms allows %.2f within %.0f ms.\n",
            kTrialsWorthARatio, largestRatio,
            static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       MeasuredPageLayout::Bounds().MostLayout())
                                       .count()),
            MeasuredPageLayout::Bounds().viewPerLayout, kBudgetMilliseconds);
        std::fflush(stdout);
    }

private:
    struct Row
    {
        // First paint, its wall time, longest busy stretch, narrower relayout,
        // scroll to the end, one trial layout of the page shown.
        std::vector<double> milliseconds;
        double guiPerTrial = 0;
        double worker = 0;
        std::string verdict;
    };

    std::map<std::string, Row> m_rows;
    bool m_passed = true;
};

} // namespace

int main(int argc, char** argv)
{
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
                // Each run also waits, untimed, for a view and for the layout that follows.
                ->MinTime(0.2);
            benchmark::RegisterBenchmark(("BM_MeasurePage/" + page.name + "/" + window.name).c_str(),
                                         BM_MeasurePage, page, window)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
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
