// What showing a page from the maker's server costs the GUI thread, in the
// view that shows it, as each window that holds one gives it its size and
// the page (the web notice; the release notes of an available update, within
// the program's page and style), on the offscreen platform:
//   - from the answer's bytes to the view's first paint: the page rebuilt,
//     written, read back and laid out as far as it is seen, then painted;
//   - the longest stretch the thread is busy while the page is shown: that
//     load, that paint, and each turn of the event loop after it until the
//     text engine has laid out the whole page in the steps it takes of its
//     own accord.
// Both are the thread's processor time, so that other work on the machine
// does not count; the wall time of the first paint is shown beside it.
//
// Every page must stay within a quarter of a second in both, and the program
// exits with 1 when one does not, printing the pages beside the ordinary
// notice measured in the same run. Further pages are given as arguments:
// files, or folders whose every file is a page.
//
//   build/bench/network_page_bench [benchmark options] [page or folder...]

#include "HostilePages.h"
#include "TempHome.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "update/TarvioUpdates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using krax::controls::HTMLViewerTVX;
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

// The processor time of the calling thread, in milliseconds.
double threadMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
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

// From the bytes to the first paint, then the page shown until laid out.
void BM_ShowPage(benchmark::State& state, const Page& page, const Window& window)
{
    double firstPaint = 0;
    double longest = 0;
    double wall = 0;
    double afterwards = 0;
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
        view->viewport()->repaint();
        const double painted = threadMilliseconds();
        const qint64 wallTaken = clock.nsecsElapsed();

        state.PauseTiming();
        if (counter.paints == 0) {
            state.SkipWithError("the view was not painted");
            break;
        }
        firstPaint += painted - start;
        wall += double(wallTaken) / 1e6;
        const double later = longestTurnUntilLaidOut(*view);
        afterwards += later;
        longest += std::max({loaded - start, painted - loaded, later});
        if (!laidOutWhole(*view->document())) {
            state.SkipWithError("the page was still being laid out when the watchdog ran out");
            break;
        }
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["first_paint_ms"] = benchmark::Counter(firstPaint, benchmark::Counter::kAvgIterations);
    state.counters["first_paint_wall_ms"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["longest_busy_ms"] = benchmark::Counter(longest, benchmark::Counter::kAvgIterations);
    state.counters["busiest_turn_after_ms"] =
        benchmark::Counter(afterwards, benchmark::Counter::kAvgIterations);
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
            if (run.error_occurred) {
                m_passed = false;
                m_rows.push_back({run.run_name.function_name, {}, run.error_message});
                continue;
            }
            const auto firstPaint = run.counters.find("first_paint_ms");
            const auto wall = run.counters.find("first_paint_wall_ms");
            const auto longest = run.counters.find("longest_busy_ms");
            if (firstPaint == run.counters.end() || wall == run.counters.end() ||
                longest == run.counters.end())
                continue;
            const bool within = firstPaint->second.value <= kBudgetMilliseconds &&
                                longest->second.value <= kBudgetMilliseconds;
            m_passed = m_passed && within;
            m_rows.push_back({run.run_name.function_name,
                              {firstPaint->second.value, wall->second.value, longest->second.value},
                              within ? "ok" : "TOO SLOW"});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::size_t width = 0;
        for (const Row& row : m_rows)
            width = std::max(width, row.name.size());
        std::printf(
            "\nThe GUI thread's time for each page, in ms (at most %.0f to the first paint and in the "
            "longest busy stretch):\n%-*s %9s %9s %9s\n",
            kBudgetMilliseconds, int(width), "", "paint", "(wall)", "busiest");
        for (const Row& row : m_rows) {
            if (row.milliseconds.empty()) {
                std::printf("%-*s %s\n", int(width), row.name.c_str(), row.verdict.c_str());
                continue;
            }
            std::printf("%-*s %9.1f %9.1f %9.1f  %s\n", int(width), row.name.c_str(), row.milliseconds[0],
                        row.milliseconds[1], row.milliseconds[2], row.verdict.c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Row
    {
        std::string name;
        std::vector<double> milliseconds; // first paint, its wall time, longest busy stretch
        std::string verdict;
    };

    std::vector<Row> m_rows;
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
