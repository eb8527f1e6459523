// What showing a page from the maker's server costs the GUI thread, in the
// view that shows it, and what of the page the view shows, as each window
// that holds one gives it its size and the page (the web notice; the release
// notes of an available update, within the program's page and style), on the
// offscreen platform. The caps that decide where a page is cut
// (LayoutBudget) are set by what this shows: no stretch of the GUI thread
// past the bound (--bound-ms, a quarter of a second unless given), and every
// ordinary page shown whole.
//
// Each page is shown three times (--runs) in each window, and each figure is
// the worst of the runs: the first meets the page's fonts new to the GUI
// thread, as far as it has let them go since the page before. Per page and
// window, in ms of the GUI thread's processor time (other work on the machine
// does not count):
//   paint      the view made and shown as its window makes it, then the
//              longest stretch from the answer's bytes to the view's first
//              paint: the page handed to the thread that rebuilds it, each
//              turn of the event loop while it is rebuilt and, where the
//              view loads its fonts ahead (PageFontLoads), while it loads
//              them, then the rebuilt page written, read back with its text
//              that no installed font has marked, laid out as far as it is
//              seen, and painted;
//   narrower   the view made 60 px narrower, laid out again and painted;
//   widened    the view widened to 1920x1080 (a window maximised on a common
//              screen), laid out again and painted;
//   scroll     the page scrolled to its end and painted there, the larger of
//              that at the narrower size and at 1920x1080, and of the
//              scrolls to its middle below;
//   mid-narrow the page scrolled to its middle at 1920x1080, then the view
//              made 60 px narrower than its window (the window restored
//              while the page is read there), laid out again and painted:
//              the layout reaches the place read before it can paint;
//   mid-widen  the page scrolled to its middle again, then the view widened
//              to 1920x1080, laid out again and painted;
//   busiest    the longest of these, and of each turn of the event loop after
//              the first paint until the view has laid out the whole page in
//              the steps it takes after what is seen (LayoutSteps);
// each relayout being the stretch of the resize and its paint, or the
// longest of the turns that follow it until the page is laid out whole;
// and what was shown:
//   shown      whole, or cut (its last line says how much of it is not
//              shown) and the characters of text shown;
// and what the budget charged for it: the layout units the rebuild spent on
// the page as the window gives it, and the busiest stretch in ms per 1000 of
// them, to set the budget's weights against what they stand for.
//
// The pages: the ordinary notice, every hostile page of the tests, the pages
// of tests/e2e/hard-pages/ and of its may-be-cut/, a word of 30 KB under one
// to twenty levels of lists, quotations and definitions, paragraphs of a
// letter and a character that draws nothing (a direction mark, a joiner, a
// selector...) in turn, joined and spaced, letters spaced a line each (in a
// cell a pixel wide, and under lists and quotations) in three scripts, the
// notices of tests/e2e/notices/, plain English pages of 64 KB and 256 KB,
// then those given as arguments: files, or folders whose every file is a page. All but
// the hostile pages, those of may-be-cut/, the long words, the letters and
// marks, the letters a line and those given as arguments must be shown
// whole.
//
// The program exits with 1 when a page fails one of these, each said beside
// its figures and listed by fault at the end:
//   TOO SLOW   a GUI column passes the bound;
//   NO BOUND   under --relative-bound, the run has no figures of the page
//              that sets the bound of the page's window;
//   CUT        a page that must be whole was cut;
//   UNSTABLE   its runs in one window did not show the same: the page written
//              for the view, byte for byte, the text the view holds, or the
//              height it lays that out to at the window's width differ in
//              any way. What a view shows follows from the page's bytes and
//              the installed fonts alone, so there is no tolerance. The two
//              windows may show a page differently (their pages and widths
//              differ): that is no fault.
// The table ends with the worst of each column beside the bound and the
// ordinary notice's own figures. The rebuild alone of each page is timed too
// (BM_Rebuild), on the benchmark's thread.
//
// It says first the locale it runs in: what it shows must not depend on it
// (bench/in-locales.sh runs it in several and compares); then the fonts it
// shows the pages with, and at the end how many families they hold, and
// how often they were read and on which thread. As the program does, it has
// the fonts read on a thread of their own before the first page
// (InstalledFonts::ReadAhead): the GUI thread never reads them, nor waits
// for them, which the processor time could not show.
//
// --fonts=desktop shows the pages with a desktop's font set (some 480
// families, `make desktop-fonts`), through the font configuration that set
// names, which names none of the machine's fonts, and --fonts=noto with the
// base set's and the Noto packages alone (some 230, `make
// desktop-fonts-noto`); either is refused, and the program ends, where its
// configuration is missing, its folder holds fewer than 100 families (its
// packages not all unpacked) or it leaves out a rule its packages install.
// --fonts=machine, the default, shows them with the fonts the environment's
// configuration names: the machine's own, which the bench measures, unless
// FONTCONFIG_FILE names others (as ctest does, the tests' base set).
//
// --relative-bound judges the run against itself, for a machine slower than
// the one the bound was set on: a GUI column fails when it passes twice the
// median busiest stretch of the `1 MiB of words` page (plain text that fills
// the layout budget) in the same window of the same run, in place of
// --bound-ms. That page is measured five times in every shard, with
// --classes too: before the first page, after the last and evenly between,
// each a row of its own ("reference", judged against no bound), and the
// table says how its measurements spread (min, median, max, count) in each
// window. One measurement moves with the machine's load (between 54 and
// 130 ms from one process to the next on one machine), by more than the
// bound's margin; the median of several stands for the run.
//
// --given-only shows only the pages given (and the reference under
// --relative-bound); --slow-paint-ms=X makes each paint of the view take X
// ms more of the GUI thread, but the reference's: a page made slow on
// purpose, which the bench's own test checks it calls TOO SLOW. Under
// --relative-bound, --slow-paint-times=N makes each take N times the longest
// busiest stretch of the reference measured so far in its window: with N
// over 2, a page shown after the reference's third measurement is past the
// bound in every stretch however the machine's load moves, as each stretch
// holds a paint slowed so, and the median of the five measurements is no
// longer than the longest of any three. Each row says how many of its
// paints were slowed, and by how much each.
//
// --busy=N keeps N processes spinning on the processors for the whole run
// (ended with it, however it ends): run it at rest and with --busy=8, to see
// that load changes nothing of what is shown, and how little it moves the
// GUI thread's figures.
//
// --classes[=REGEX] shows the pages of the table of classes of input
// (CharacterClassPages) in place of the others: those of the whole table
// whose name REGEX finds, or without one the sweep's default set. They need
// not be shown whole, but must keep within the bound; the table ends with
// the 20 worst of them. The table is large: --shard=I/N shows the I-th of
// every N pages (I from 0), so that N processes share a sweep; --runs=K
// shows each K times (3 unless given); --list names the pages it would
// show, and how many, and shows none; --write-seeds=DIR writes the start of
// each (as much as the layout cost's fuzz target reads) to a file of DIR,
// and shows none.
//
//   build/bench/network_page_bench [--fonts=machine|desktop|noto] [--busy=N]
//       [--bound-ms=X | --relative-bound] [--runs=K] [--shard=I/N]
//       [--slow-paint-ms=X | --slow-paint-times=N]
//       [--classes[=REGEX] [--list | --write-seeds=DIR]] [benchmark options]
//       [--given-only] [page or folder...]

#include "CharacterClassPages.h"
#include "FontSetFolder.h"
#include "HardPages.h"
#include "HostilePages.h"
#include "OrdinaryNotices.h"
#include "RebuiltPageShape.h"
#include "Spread.h"
#include "StretchBound.h"
#include "TempHome.h"
#include "ThreadTime.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVX.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "platform/ProcessEnd.h"
#include "update/TarvioUpdates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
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
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using krax::bench::CharacterClassPages;
using krax::bench::FontSetFolder;
using krax::bench::Spread;
using krax::bench::StretchBound;
using krax::controls::HTMLViewerTVX;
using krax::controls::NetworkPageRebuilder;
using krax::update::TarvioUpdates;

namespace {

// The bound on each GUI column unless --bound-ms gives another.
constexpr double kBoundMilliseconds = 250;
// A page still being rebuilt or laid out after this long has failed anyway;
// the benchmark stops waiting for it.
constexpr qint64 kLayoutWatchdogMilliseconds = 120'000;
// A window maximised on a common screen.
constexpr QSize kWidened(1920, 1080);
// Each page is shown so many times in each window unless --runs gives
// another; its figures are the worst.
constexpr int kRunsPerPage = 3;
// The class-table rows the table ends with, the worst first.
constexpr std::size_t kWorstClassRows = 20;
constexpr std::string_view kClassPagePrefix = "class/";

struct Page
{
    std::string name;
    QByteArray bytes;
    // An ordinary page, which the caps must leave whole.
    bool mustBeWhole = false;
    // Makes the bytes when the page is shown, for a page of the class table
    // (they are many, and large): its bytes are then empty.
    std::function<QByteArray()> made;
    // A measurement of the page that bounds the others under a relative
    // bound, which is not judged against that bound itself.
    bool reference = false;

    QByteArray Bytes() const { return made ? made() : bytes; }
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

// The figures of one page in one window, in the table's order: each a
// stretch of the GUI thread, within the bound.
enum Figure
{
    Paint,
    Narrower,
    Widened,
    Scroll,
    MidNarrower,
    MidWidened,
    Busiest,
    kFigureCount
};

struct Column
{
    const char* counter; // Google Benchmark's
    const char* heading; // the table's
};

constexpr std::array<Column, kFigureCount> kColumns = {{
    {"paint_ms", "paint"},
    {"narrower_ms", "narrower"},
    {"widened_ms", "widened"},
    {"scroll_ms", "scroll"},
    {"mid_narrower_ms", "mid-narrow"},
    {"mid_widened_ms", "mid-widen"},
    {"busiest_ms", "busiest"},
}};

using Figures = std::array<double, kFigureCount>;

// What fails a page, as the table says it beside its figures.
constexpr std::array<const char*, 4> kFaults = {StretchBound::kTooSlow, StretchBound::kNoBound, "CUT",
                                                "UNSTABLE"};
enum Fault
{
    TooSlow,
    NoBound,
    Cut,
    Unstable
};

// The page whose busiest stretch in a window, twice over, bounds the others
// in that window under --relative-bound: plain text that fills the layout
// budget, as costly as an ordinary page may be. It is measured so many
// times, spread through the process's pages (before the first, between
// them, after the last), and the median of its measurements in a window
// bounds that window's pages.
constexpr char kReferencePageName[] = "1 MiB of words";
constexpr int kReferenceMeasurements = 5;

// What of a shown page may differ between runs, each a counter that tells
// whether it did.
struct Difference
{
    const char* counter;
    const char* what; // in the verdict
};
constexpr std::array<Difference, 3> kDifferences = {{
    {"differing_page", "the page written"},
    {"differing_text", "the text"},
    {"differing_height", "the height"},
}};

double threadMilliseconds()
{
    return std::chrono::duration<double, std::milli>(krax::bench::threadTime()).count();
}

// The page as the window gives it to its view.
QString givenToView(const QString& page, const Window& window)
{
    return window.releaseNotes ? TarvioUpdates::ReleaseNotesPage(page) : page;
}

// The same, in UTF-8 as the view hands it on to be rebuilt.
QByteArray givenToRebuild(const QByteArray& page, const Window& window)
{
    return givenToView(QString::fromUtf8(page), window).toUtf8();
}

// The bytes of the page that the budget leaves out in the window that leaves
// out most, as the closing line counts them: 0 when both show it whole.
qsizetype notShownInEitherWindow(const QByteArray& page)
{
    qsizetype most = 0;
    for (const Window& window : kWindows) {
        const QByteArray rebuilt =
            NetworkPageRebuilder::Rebuild(QByteArrayView(givenToRebuild(page, window)));
        most = std::max(most, qsizetype(krax::test::scanRebuiltPage(rebuilt).notShownKB) * 1024);
    }
    return most;
}

// Every page of a folder's (pagesInFolder), as the bench names and holds them.
void appendFolder(std::vector<Page>& pages, std::vector<krax::test::NamedPage> folder, bool mustBeWhole)
{
    for (krax::test::NamedPage& page : folder)
        pages.push_back({std::move(page.name), std::move(page.page), mustBeWhole, {}});
}

// The ordinary notice, every hostile page the tests know, the pages whose
// layout has been hard, a long word under ever more indents, the notices in
// many scripts, the plain English pages (unless `givenOnly`), then the pages
// the command line names.
std::vector<Page> pagesToShow(const QStringList& extra, bool givenOnly)
{
    std::vector<Page> pages;
    if (!givenOnly) {
        pages.push_back({kOrdinaryNoticeName, QByteArray(kOrdinaryNotice), true, {}});
        for (krax::test::HostilePage& hostile : krax::test::hostilePages())
            pages.push_back({hostile.name, std::move(hostile.page), false, {}});
        appendFolder(pages, krax::test::hardPages(), true);
        appendFolder(pages, krax::test::hardPagesThatMayBeCut(), false);
        appendFolder(pages, krax::test::longWordsUnderIndents(), false);
        appendFolder(pages, krax::test::hiddenMarksBetweenLetters(), false);
        appendFolder(pages, krax::test::lettersALineInThreeScripts(), false);
        appendFolder(pages, krax::test::ordinaryNoticesInManyScripts(), true);
        appendFolder(pages, krax::test::plainEnglishPages(), true);
    }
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
            pages.push_back({QFileInfo(path).fileName().toStdString(), file.readAll(), false, {}});
        }
    }
    return pages;
}

// Spins the calling thread until it has spent so many more milliseconds.
void spinFor(double milliseconds)
{
    const double until = threadMilliseconds() + milliseconds;
    while (threadMilliseconds() < until) {
    }
}

// What each paint of a page's view takes more, for a page made slow on
// purpose: a number of milliseconds (--slow-paint-ms), or so many times the
// longest busiest stretch the reference has had so far in the page's window
// (--slow-paint-times), which keeps the page as slow beside the reference
// whatever the machine's pace.
struct Slowing
{
    double milliseconds = 0;
    double timesReference = 0;
};

// The longest busiest stretch of the reference in each window, of its
// measurements taken so far in the run.
using LongestReference = std::map<std::string, double>;

// Counts the paints of a widget; each takes `slowMilliseconds` more of its
// thread, for a page made slow on purpose, and those are counted apart.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(double slowMilliseconds = 0)
        : m_slowMilliseconds(slowMilliseconds)
    {}

    int paints = 0;
    int slowed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (m_slowMilliseconds > 0) {
                ++slowed;
                spinFor(m_slowMilliseconds);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const double m_slowMilliseconds;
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
    return krax::controls::LayoutSteps::LaidOutWhole(document);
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
    // Read before the turns that follow are run: each is a stretch apart.
    const double painted = threadMilliseconds() - start;
    return std::max(painted, longestTurnUntilLaidOut(view));
}

// Where in its page a view is scrolled to.
enum class Place
{
    Middle,
    End
};

// The view scrolled to the place in its page, and painted there.
double scrollTo(HTMLViewerTVX& view, const PaintCounter& counter, Place place)
{
    const double start = threadMilliseconds();
    QScrollBar& bar = *view.verticalScrollBar();
    bar.setValue(place == Place::End ? bar.maximum() : bar.maximum() / 2);
    paintOnce(view, counter);
    return threadMilliseconds() - start;
}

// The page the view shows, as it wrote it.
QByteArray pageShown(const HTMLViewerTVX& view)
{
    const QList<krax::platform::FolderItem> pages = view.TemporaryPages();
    if (pages.isEmpty())
        return {};
    QFile shown(pages.last().path());
    return shown.open(QIODevice::ReadOnly) ? shown.readAll() : QByteArray();
}

// What a view showed of a page, compared whole from one run to the next.
struct Shown
{
    QByteArray page;
    QString text;
    qreal height = 0; // laid out at the window's width

    bool operator==(const Shown&) const = default;
};

// From the bytes to the first paint, then the page shown until laid out,
// laid out again narrower and widened, and scrolled; each paint of the view
// takes more as `slowing` says, but the reference's, whose busiest stretch
// goes into `longestReference`.
void BM_ShowPage(benchmark::State& state, const Page& page, const Window& window, const Slowing& slowing,
                 LongestReference& longestReference)
{
    // The reference is not slowed: it bounds the others.
    const double slowPaint =
        page.reference ? 0 : slowing.milliseconds + slowing.timesReference * longestReference[window.name];
    // The worst of the runs, each figure apart.
    Figures worst{};
    worst.fill(-std::numeric_limits<double>::infinity());
    // What the runs showed: each different show once, how many cut the
    // page, and the fewest and most characters of text shown.
    std::vector<Shown> different;
    int runs = 0;
    int cutRuns = 0;
    int fewestShown = std::numeric_limits<int>::max();
    int mostShown = 0;
    int slowedPaints = 0;
    const QByteArray bytes = page.Bytes();
    for (auto _ : state) {
        state.PauseTiming();
        // The view is made as its window makes it, before the answer comes:
        // what that asks of the fonts counts with the page.
        const double making = threadMilliseconds();
        std::unique_ptr<HTMLViewerTVX> view = shownView(window.viewSize);
        if (window.releaseNotes)
            view->SetPageStyleSheet(TarvioUpdates::ReleaseNotesViewStyle());
        const double made = threadMilliseconds() - making;
        PaintCounter counter(slowPaint);
        view->viewport()->installEventFilter(&counter);
        // The event loop runs, as the program's does, until the view shows
        // the page it is given (which it may do before it answers, should
        // the system refuse the rebuilding thread).
        bool shown = false;
        QObject waiting;
        QObject::connect(view.get(), &HTMLViewerTVX::PageShown, &waiting, [&] { shown = true; });
        // Wakes a wait for the page that would never end.
        QTimer::singleShot(kLayoutWatchdogMilliseconds, &waiting, [] {});
        state.ResumeTiming();

        // Each a stretch of its own: the answer handed over, then each turn
        // of the event loop while the page is rebuilt and its fonts loaded
        // (should the view load them ahead, PageFontLoads), the last of them,
        // which takes the page over, writes, reads and lays it out, with
        // the first paint.
        double stretchStart = threadMilliseconds();
        // The text of the answer, as its reader hands it on.
        view->LoadTemporaryPageTVX(givenToView(QString::fromUtf8(bytes), window));
        double longestStretch = 0;
        QElapsedTimer watchdog;
        watchdog.start();
        while (!shown && watchdog.elapsed() < kLayoutWatchdogMilliseconds) {
            longestStretch = std::max(longestStretch, threadMilliseconds() - stretchStart);
            stretchStart = threadMilliseconds();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        view->viewport()->repaint();
        longestStretch = std::max(longestStretch, threadMilliseconds() - stretchStart);

        state.PauseTiming();
        if (!shown || view->PagePending() || counter.paints == 0) {
            state.SkipWithError("the view did not show its page, or did not paint it");
            break;
        }
        const double later = longestTurnUntilLaidOut(*view);
        if (!laidOutWhole(*view->document())) {
            state.SkipWithError("the page was still being laid out when the watchdog ran out");
            break;
        }
        Shown showing{pageShown(*view), view->document()->toPlainText(), view->document()->size().height()};
        // Cut, its last line says how much of the page is not shown.
        const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(showing.page);
        ++runs;
        cutRuns += shape.notShownKB > 0 ? 1 : 0;
        fewestShown = std::min(fewestShown, shape.characters);
        mostShown = std::max(mostShown, shape.characters);
        if (std::find(different.begin(), different.end(), showing) == different.end())
            different.push_back(std::move(showing));

        Figures figures{};
        figures[Paint] = made + longestStretch;
        figures[Narrower] = relayoutAt(*view, counter, window.viewSize - QSize(60, 0));
        const double scrolledNarrower = scrollTo(*view, counter, Place::End);
        figures[Widened] = relayoutAt(*view, counter, kWidened);
        if (view->size() != kWidened) {
            state.SkipWithError("the view could not be widened");
            break;
        }
        // From the top, so that the scroll paints the page's end afresh.
        view->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        const double scrolledWidened = scrollTo(*view, counter, Place::End);
        // Read in the middle of the page: a relayout lays out all the page
        // before that place before it paints. The scroll bar keeps its value
        // through a resize, as the view's own does for a user: widened, the
        // shorter page may end before it, and is then shown at its end.
        const double toTheMiddle = scrollTo(*view, counter, Place::Middle);
        figures[MidNarrower] = relayoutAt(*view, counter, window.viewSize - QSize(60, 0));
        const double backToTheMiddle = scrollTo(*view, counter, Place::Middle);
        figures[MidWidened] = relayoutAt(*view, counter, kWidened);
        figures[Scroll] = std::max({scrolledNarrower, scrolledWidened, toTheMiddle, backToTheMiddle});
        // The first paint's stretch and the steps of layout after it.
        figures[Busiest] = std::max(later, *std::max_element(figures.begin(), figures.begin() + Busiest));
        for (std::size_t figure = 0; figure < worst.size(); ++figure)
            worst[figure] = std::max(worst[figure], figures[figure]);
        slowedPaints += counter.slowed;

        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    for (std::size_t figure = 0; figure < worst.size(); ++figure)
        state.counters[kColumns[figure].counter] = worst[figure];
    state.counters["runs"] = runs;
    state.counters["cut_runs"] = cutRuns;
    state.counters["fewest_shown"] = runs > 0 ? fewestShown : 0;
    state.counters["most_shown"] = mostShown;
    state.counters["different_shown"] = double(different.size());
    const auto differ = [&](auto part) {
        return std::any_of(different.begin(), different.end(),
                           [&](const Shown& shown) { return part(shown) != part(different.front()); });
    };
    state.counters[kDifferences[0].counter] = differ([](const Shown& shown) { return shown.page; });
    state.counters[kDifferences[1].counter] = differ([](const Shown& shown) { return shown.text; });
    state.counters[kDifferences[2].counter] = differ([](const Shown& shown) { return shown.height; });
    state.counters["must_be_whole"] = page.mustBeWhole ? 1 : 0;
    state.counters["reference"] = page.reference ? 1 : 0;
    state.counters["slowed_paints"] = slowedPaints;
    state.counters["slowed_by_ms"] = slowPaint;
    if (page.reference && runs > 0) {
        double& longest = longestReference[window.name];
        longest = std::max(longest, worst[Busiest]);
    }
    // What the budget charged, the page rebuilt once more as the view was given it.
    qsizetype units = 0;
    NetworkPageRebuilder::Rebuild(QByteArrayView(givenToRebuild(bytes, window)),
                                  NetworkPageRebuilder::Limits(), units);
    state.counters["units"] = double(units);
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
// budget and what it showed; remembers whether every page passed.
class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    // `fonts` says which font set the pages were shown with.
    BudgetReporter(StretchBound bound, int runs, std::string fonts)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
        , m_bound(bound)
        , m_runs(runs)
        , m_fonts(std::move(fonts))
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
            // "BM_ShowPage/<page>/<window>": a page's name may hold slashes,
            // a window's holds none.
            Row row;
            row.name = name.substr(name.find('/') + 1);
            row.page = row.name.substr(0, row.name.rfind('/'));
            row.window = row.name.substr(row.name.rfind('/') + 1);
            if (run.error_occurred) {
                m_passed = false;
                row.verdict = run.error_message;
                m_failed.push_back(std::move(row));
                continue;
            }
            const auto counter = [&run](const char* name) { return run.counters.at(name).value; };
            for (std::size_t figure = 0; figure < kColumns.size(); ++figure)
                row.figures[figure] = counter(kColumns[figure].counter);
            row.units = qsizetype(counter("units"));
            row.slowedPaints = int(counter("slowed_paints"));
            row.slowedBy = counter("slowed_by_ms");
            const int runCount = int(counter("runs"));
            const int cutRuns = int(counter("cut_runs"));
            const int fewest = int(counter("fewest_shown"));
            const int most = int(counter("most_shown"));
            const int different = int(counter("different_shown"));
            row.shown = cutRuns == 0 ? "whole"
                        : cutRuns == runCount
                            ? "cut"
                            : std::to_string(cutRuns) + " of " + std::to_string(runCount) + " cut";
            if (cutRuns > 0 || fewest != most)
                row.shown += ", " + (fewest == most ? std::to_string(most)
                                                    : std::to_string(fewest) + "-" + std::to_string(most));
            row.reference = counter("reference") != 0;
            if (counter("must_be_whole") != 0 && cutRuns > 0)
                row.faults.push_back(kFaults[Cut]);
            if (different > 1) {
                std::string parts;
                for (const Difference& difference : kDifferences) {
                    if (counter(difference.counter) != 0)
                        parts += std::string(parts.empty() ? "" : ", ") + difference.what;
                }
                row.faults.push_back(std::string(kFaults[Unstable]) + ": " + std::to_string(different) +
                                     " different in " + std::to_string(runCount) + " runs (" + parts + ")");
            }
            m_rows.push_back(std::move(row));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_rows.empty() && m_failed.empty())
            return;
        // Only now are the figures that a relative bound is read from all in.
        JudgeAgainstTheBound();
        int width = 0;
        for (const Row& row : m_rows)
            width = std::max(width, int(row.name.size()));
        int shownWidth = int(std::string_view("shown").size());
        for (const Row& row : m_rows)
            shownWidth = std::max(shownWidth, int(row.shown.size()));
        std::printf("\nWith %s, %d families.\n", m_fonts.c_str(), krax::fonts::InstalledFonts::FamilyCount());
        PrintTheBound();
        std::printf("\nEach page in each window, the worst of %d runs in ms of the GUI thread, each %s; the "
                    "layout units the rebuild spent on it, and the busiest ms per 1000 of them; the paints "
                    "slowed on purpose in its runs, and the ms each took more; what was shown (whole, or cut "
                    "and the characters of text shown):\n%-*s",
                    m_runs, m_bound.Said().c_str(), width, "");
        for (const Column& column : kColumns)
            std::printf(" %*s", kFigureWidth, column.heading);
        std::printf(" %9s %9s %7s %9s  %-*s\n", "units", "ms/kunit", "slowed", "ms more", shownWidth,
                    "shown");
        for (const Row& row : m_rows) {
            std::printf("%-*s", width, row.name.c_str());
            for (const double figure : row.figures)
                std::printf(" %*.1f", kFigureWidth, figure);
            std::printf(" %9lld %9.3f %7d %9.1f  %-*s  %s\n", static_cast<long long>(row.units),
                        row.PerKiloUnit(), row.slowedPaints, row.slowedBy, shownWidth, row.shown.c_str(),
                        row.verdict.c_str());
        }
        for (const Row& row : m_failed)
            std::printf("%-*s  %s\n", width, row.name.c_str(), row.verdict.c_str());

        PrintWorstClassRows(width);
        if (!m_rows.empty()) {
            std::printf("\nThe worst of each column, each %s, and the ordinary notice's own figure:\n",
                        m_bound.Said().c_str());
            for (std::size_t figure = 0; figure < kColumns.size(); ++figure) {
                const Row& worst =
                    *std::max_element(m_rows.begin(), m_rows.end(), [figure](const Row& a, const Row& b) {
                        return a.figures[figure] < b.figures[figure];
                    });
                std::printf("  %-10s worst %.1f ms (%s)", kColumns[figure].heading, worst.figures[figure],
                            worst.name.c_str());
                const char* separator = "; ordinary notice";
                for (const Row& row : m_rows) {
                    if (row.page == kOrdinaryNoticeName) {
                        std::printf("%s %.1f ms (%s)", separator, row.figures[figure], row.window.c_str());
                        separator = ",";
                    }
                }
                std::printf("\n");
            }
        }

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
        if (!m_failed.empty()) {
            std::printf("  %-9s", "NO FIGURES");
            const char* separator = " ";
            for (const Row& row : m_failed) {
                std::printf("%s%s", separator, row.name.c_str());
                separator = ", ";
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    // Wide enough for each column's heading.
    static constexpr int kFigureWidth = 10;

    struct Row
    {
        std::string name; // "<page>/<window>"
        std::string page;
        std::string window;
        Figures figures{};
        qsizetype units = 0; // spent of the layout budget
        // The paints slowed on purpose in the page's runs, and the ms each took more.
        int slowedPaints = 0;
        double slowedBy = 0;
        // Whole or cut, and the characters of text shown.
        std::string shown;
        // What failed but the bound, which is known only once every row is in.
        std::vector<std::string> faults;
        // A measurement of the reference page under a relative bound.
        bool reference = false;
        std::string verdict;

        double Worst() const { return *std::max_element(figures.begin(), figures.end()); }
        // The busiest stretch, the longest of them all, per 1000 units.
        double PerKiloUnit() const { return units > 0 ? figures[Busiest] * 1000 / double(units) : 0; }
    };

    void JudgeAgainstTheBound()
    {
        // The reference's measurements, all in before any page is judged.
        for (const Row& row : m_rows) {
            if (row.reference)
                m_bound.AddReference(row.window, row.figures[Busiest]);
        }
        for (Row& row : m_rows) {
            std::vector<std::string> faults;
            if (!row.reference) {
                std::vector<StretchBound::Stretch> stretches;
                for (std::size_t figure = 0; figure < kColumns.size(); ++figure)
                    stretches.push_back({kColumns[figure].heading, row.figures[figure]});
                if (std::optional<std::string> fault = m_bound.Fault(row.window, stretches))
                    faults.push_back(std::move(*fault));
            }
            faults.insert(faults.end(), row.faults.begin(), row.faults.end());
            row.verdict.clear();
            for (const std::string& fault : faults)
                row.verdict += (row.verdict.empty() ? "" : "; ") + fault;
            if (faults.empty())
                row.verdict = row.reference ? "reference" : "ok";
            m_passed = m_passed && faults.empty();
        }
    }

    // Under a relative bound, how the reference's measurements in each
    // window spread, and the bound their median sets.
    void PrintTheBound() const
    {
        if (!m_bound.IsRelative())
            return;
        std::printf("The bound, twice the median busiest stretch of `%s` in the same window of this run, "
                    "measured through it:",
                    m_bound.Reference().c_str());
        const char* separator = " ";
        for (const Window& window : kWindows) {
            const Spread spread = m_bound.ReferenceIn(window.name);
            if (const std::optional<double> bound = m_bound.In(window.name)) {
                std::printf("%s%s min %.1f, median %.1f, max %.1f ms of %d, bound %.1f ms", separator,
                            window.name, spread.min, spread.median, spread.max, spread.count, *bound);
            } else {
                std::printf("%s%s no figures, no bound", separator, window.name);
            }
            separator = "; ";
        }
        std::printf("\n");
    }

    // The class-table rows whose worst GUI column is longest, the worst first.
    void PrintWorstClassRows(int width) const
    {
        std::vector<const Row*> rows;
        for (const Row& row : m_rows) {
            if (row.name.starts_with(kClassPagePrefix))
                rows.push_back(&row);
        }
        if (rows.empty())
            return;
        const std::size_t shown = std::min(rows.size(), kWorstClassRows);
        std::partial_sort(rows.begin(), rows.begin() + std::ptrdiff_t(shown), rows.end(),
                          [](const Row* a, const Row* b) { return a->Worst() > b->Worst(); });
        std::printf("\nThe %zu worst of the %zu class-table rows, by their worst GUI column (ms), with the "
                    "units spent on them:\n%-*s %-10s %9s %9s %9s\n",
                    shown, rows.size(), width, "", "column", "ms", "units", "ms/kunit");
        for (std::size_t at = 0; at < shown; ++at) {
            const Row& row = *rows[at];
            const auto worst = std::max_element(row.figures.begin(), row.figures.end());
            std::printf("%-*s %-10s %9.1f %9lld %9.3f\n", width, row.name.c_str(),
                        kColumns[std::size_t(worst - row.figures.begin())].heading, *worst,
                        static_cast<long long>(row.units), row.PerKiloUnit());
        }
    }

    // Takes the reference's measurements once every row is in.
    StretchBound m_bound;
    const int m_runs;
    const std::string m_fonts;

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

// Whether the text is a number, all of it.
template <typename Number>
bool parsedNumber(std::string_view text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// Takes each `<option><value>` out of the arguments: the last value given,
// or none.
std::optional<std::string_view> takenOption(int& argc, char** argv, std::string_view option)
{
    std::optional<std::string_view> value;
    int kept = 1;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument.starts_with(option))
            value = argument.substr(option.size());
        else
            argv[kept++] = argv[index];
    }
    argc = kept;
    argv[argc] = nullptr;
    return value;
}

// Takes --busy=N out of the arguments: N, 0 when it is not given, -1 when
// it is not a number of processes.
int busyProcessesAsked(int& argc, char** argv)
{
    int busy = 0;
    const std::optional<std::string_view> value = takenOption(argc, argv, "--busy=");
    if (value && (!parsedNumber(*value, busy) || busy < 0 || busy > 1024))
        return -1;
    return busy;
}

// A font set of the project's, as --fonts names it.
struct FontSetNamed
{
    std::string_view option;
    const char* configuration;
    const char* said;
    const char* makeTarget;
};

constexpr std::array<FontSetNamed, 2> kFontSets = {{
    {"desktop", KRAX_DESKTOP_FONTS_CONFIG, "a desktop's font set", "desktop-fonts"},
    {"noto", KRAX_NOTO_FONTS_CONFIG, "the Noto set", "desktop-fonts-noto"},
}};

// Takes --fonts=machine|desktop|noto out of the arguments and, for a set of
// its own, names its font configuration in FONTCONFIG_FILE, which
// fontconfig reads once, when Qt or the program first asks it for fonts: so
// before either does. Answers the fonts as the output says them, or none
// when the option is wrong or the set is missing or hollow (its folder
// holds fewer than FontSetFolder::kFewestFamilies families): the pages
// would then be shown with few of the set's fonts, which is not what was
// asked.
std::optional<std::string> fontsChosen(int& argc, char** argv)
{
    const std::optional<std::string_view> value = takenOption(argc, argv, "--fonts=");
    if (!value || *value == "machine") {
        const QByteArray named = qgetenv("FONTCONFIG_FILE");
        return named.isEmpty() ? std::string("the machine's own fonts")
                               : "the fonts FONTCONFIG_FILE=" + named.toStdString() + " names";
    }
    const auto set = std::find_if(kFontSets.begin(), kFontSets.end(),
                                  [&](const FontSetNamed& named) { return named.option == *value; });
    if (set == kFontSets.end()) {
        std::fprintf(stderr, "network_page_bench: --fonts takes machine, desktop or noto: %.*s\n",
                     int(value->size()), value->data());
        return std::nullopt;
    }
    // Named first: whatever fontconfig reads of its own while the set's
    // folder is counted is then the set's.
    qputenv("FONTCONFIG_FILE", set->configuration);
    const std::optional<int> families = FontSetFolder::Families(QString::fromUtf8(set->configuration));
    if (!families) {
        std::fprintf(stderr, "network_page_bench: %s is missing (%s): run make %s\n", set->said,
                     set->configuration, set->makeTarget);
        return std::nullopt;
    }
    if (*families < FontSetFolder::kFewestFamilies) {
        std::fprintf(stderr,
                     "network_page_bench: %s is hollow: its folder holds %d families, fewer than %d: "
                     "remove %s and run make %s\n",
                     set->said, *families, FontSetFolder::kFewestFamilies,
                     qPrintable(QFileInfo(QString::fromUtf8(set->configuration)).absolutePath()),
                     set->makeTarget);
        return std::nullopt;
    }
    // Without the rules of its packages, the set's fonts would be chosen
    // for a script by an order no desktop has.
    const std::optional<QStringList> leftOut =
        FontSetFolder::RulesLeftOut(QString::fromUtf8(set->configuration));
    if (!leftOut || !leftOut->isEmpty()) {
        std::fprintf(stderr,
                     "network_page_bench: %s is configured without the rules its packages install (%s): "
                     "remove %s and run make %s\n",
                     set->said,
                     leftOut ? qPrintable(QString::number(leftOut->size()) + QStringLiteral(", such as ") +
                                          leftOut->mid(0, 3).join(QStringLiteral(", ")))
                             : "its configuration unread",
                     qPrintable(QFileInfo(QString::fromUtf8(set->configuration)).absolutePath()),
                     set->makeTarget);
        return std::nullopt;
    }
    return std::string(set->said) + " (FONTCONFIG_FILE=" + set->configuration + ", " +
           std::to_string(*families) + " families of its own)";
}

// The options of this program's own, after the benchmark has taken its.
struct Options
{
    double boundMilliseconds = kBoundMilliseconds;
    bool relativeBound = false;
    int runs = kRunsPerPage;
    int shard = 0;
    int shards = 1;
    // The class-table pages in place of the others: those the expression
    // finds in their names, or the default sweep without one.
    bool classes = false;
    std::optional<QRegularExpression> classFilter;
    bool list = false;
    // A folder to write the start of each page to, as seeds of the layout
    // cost's fuzz target, in place of showing them.
    QString seedFolder;
    QStringList extra;
    // Only the pages given, none of the bench's own.
    bool givenOnly = false;
    // What each paint of the view takes more, for a page made slow on purpose.
    Slowing slowing;

    StretchBound Bound() const
    {
        return relativeBound ? StretchBound::Relative(kReferencePageName) : StretchBound(boundMilliseconds);
    }
};

// The options and the pages given, or the error that ends the program.
std::optional<Options> parsedOptions(int argc, char** argv)
{
    Options options;
    const auto fail = [](const char* message, std::string_view argument) {
        std::fprintf(stderr, "network_page_bench: %s: %.*s\n", message, int(argument.size()),
                     argument.data());
        return std::nullopt;
    };
    bool boundGiven = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const std::size_t equals = argument.find('=');
        const std::string_view option = argument.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : argument.substr(equals + 1);
        if (option == "--bound-ms") {
            if (!parsedNumber(value, options.boundMilliseconds) || options.boundMilliseconds <= 0)
                return fail("--bound-ms takes a number of milliseconds", argument);
            boundGiven = true;
        } else if (argument == "--relative-bound") {
            options.relativeBound = true;
        } else if (option == "--runs") {
            if (!parsedNumber(value, options.runs) || options.runs < 1)
                return fail("--runs takes a number of runs", argument);
        } else if (option == "--shard") {
            const std::size_t slash = value.find('/');
            if (slash == std::string_view::npos || !parsedNumber(value.substr(0, slash), options.shard) ||
                !parsedNumber(value.substr(slash + 1), options.shards) || options.shards < 1 ||
                options.shard < 0 || options.shard >= options.shards)
                return fail("--shard takes I/N, 0 <= I < N", argument);
        } else if (option == "--classes") {
            options.classes = true;
            if (equals != std::string_view::npos) {
                QRegularExpression filter(QString::fromUtf8(value.data(), qsizetype(value.size())));
                if (!filter.isValid())
                    return fail("--classes takes a regular expression", argument);
                options.classFilter = std::move(filter);
            }
        } else if (argument == "--given-only") {
            options.givenOnly = true;
        } else if (option == "--slow-paint-ms") {
            if (!parsedNumber(value, options.slowing.milliseconds) || options.slowing.milliseconds < 0)
                return fail("--slow-paint-ms takes a number of milliseconds", argument);
        } else if (option == "--slow-paint-times") {
            if (!parsedNumber(value, options.slowing.timesReference) || options.slowing.timesReference < 0)
                return fail("--slow-paint-times takes a number of times", argument);
        } else if (argument == "--list") {
            options.list = true;
        } else if (option == "--write-seeds") {
            if (value.empty())
                return fail("--write-seeds takes a folder", argument);
            options.seedFolder = QFile::decodeName(QByteArray(value.data(), qsizetype(value.size())));
        } else if (argument.starts_with('-')) {
            return fail("unknown option", argument);
        } else {
            options.extra.append(QFile::decodeName(argv[index]));
        }
    }
    if (boundGiven && options.relativeBound)
        return fail("one bound at a time", "--bound-ms and --relative-bound");
    if (options.slowing.milliseconds > 0 && options.slowing.timesReference > 0)
        return fail("one slowing at a time", "--slow-paint-ms and --slow-paint-times");
    if (options.slowing.timesReference > 0 && !options.relativeBound)
        return fail("the reference is measured only under --relative-bound", "--slow-paint-times");
    if (options.givenOnly && (options.classes || options.extra.isEmpty()))
        return fail("--given-only shows the pages given, and takes no --classes", "--given-only");
    return options;
}

// The class-table pages the options ask for, each made when it is shown:
// one at a time, the page shown last kept for the next window.
std::vector<Page> classPages(const CharacterClassPages& table, const Options& options)
{
    struct Latest
    {
        std::string name;
        QByteArray bytes;
    };
    const auto latest = std::make_shared<Latest>();
    std::vector<Page> pages;
    for (CharacterClassPages::Page& page : options.classFilter ? table.All() : table.Default()) {
        if (options.classFilter && !options.classFilter->match(QString::fromStdString(page.name)).hasMatch())
            continue;
        std::string name = page.name;
        pages.push_back({std::move(name), {}, false, [&table, page = std::move(page), latest] {
                             if (latest->name != page.name) {
                                 latest->bytes = table.Bytes(page, notShownInEitherWindow);
                                 latest->name = page.name;
                             }
                             return latest->bytes;
                         }});
    }
    return pages;
}

// The bytes of an input that the layout cost's fuzz target reads at most
// (its -max_len in the Makefile).
constexpr qsizetype kSeedBytes = 16 * 1024;

// Writes the start of each page, as much as the fuzz target reads, to a file
// of the folder named after the page; false, and why said, on a failure.
bool writeSeeds(const std::vector<Page>& pages, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "network_page_bench: cannot make %s\n", qPrintable(folder));
        return false;
    }
    for (const Page& page : pages) {
        // A measurement of the reference page is one of the hostile pages.
        if (page.reference)
            continue;
        const QString name = QString::fromStdString(page.name).replace(u'/', u'-').replace(u'+', u'_');
        QFile seed(QDir(folder).filePath(name));
        const QByteArray bytes = page.Bytes();
        if (!seed.open(QIODevice::WriteOnly) ||
            seed.write(bytes.first(std::min(bytes.size(), kSeedBytes))) < 0) {
            std::fprintf(stderr, "network_page_bench: cannot write %s\n", qPrintable(seed.fileName()));
            return false;
        }
    }
    return true;
}

// Every N-th of the pages, from the I-th.
std::vector<Page> shardOf(std::vector<Page> pages, const Options& options)
{
    std::vector<Page> shard;
    for (std::size_t index = std::size_t(options.shard); index < pages.size();
         index += std::size_t(options.shards))
        shard.push_back(std::move(pages[index]));
    return shard;
}

// The page whose figures bound the others under a relative bound.
std::optional<Page> referencePage()
{
    for (krax::test::HostilePage& hostile : krax::test::hostilePages()) {
        if (std::string_view(hostile.name) == kReferencePageName)
            return Page{hostile.name, std::move(hostile.page), false, {}};
    }
    return std::nullopt;
}

// The pages this process shows: its shard of those asked for, and under a
// relative bound the reference page kReferenceMeasurements times, in every
// shard, whatever else is asked for (a bound from another process's run
// would not be this run's): before the first page, after the last, and
// evenly between, so that its median stands for the whole run however the
// machine's load changes through it.
std::optional<std::vector<Page>> pagesOfThisProcess(std::vector<Page> asked, const Options& options)
{
    if (!options.relativeBound)
        return shardOf(std::move(asked), options);
    std::optional<Page> reference = referencePage();
    if (!reference) {
        std::fprintf(stderr,
                     "network_page_bench: no page `%s` among the hostile pages to bound the others by\n",
                     kReferencePageName);
        return std::nullopt;
    }
    std::erase_if(asked, [](const Page& page) { return page.name == kReferencePageName; });
    std::vector<Page> shard = shardOf(std::move(asked), options);
    std::vector<Page> pages;
    std::size_t shown = 0;
    for (int measurement = 0; measurement < kReferenceMeasurements; ++measurement) {
        // The shard's pages that come before this measurement.
        const std::size_t before = shard.size() * std::size_t(measurement) / (kReferenceMeasurements - 1);
        for (; shown < before; ++shown)
            pages.push_back(std::move(shard[shown]));
        Page copy = *reference;
        copy.name += " (reference " + std::to_string(measurement + 1) + " of " +
                     std::to_string(kReferenceMeasurements) + ")";
        copy.reference = true;
        pages.push_back(std::move(copy));
    }
    return pages;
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
    const std::optional<std::string> fonts = fontsChosen(argc, argv);
    if (!fonts)
        return 1;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The view writes each page to a temporary file: those stay in a throw-away home.
    krax::test::TempHome home;
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    QApplication application(argc, argv);

    benchmark::Initialize(&argc, argv);
    const std::optional<Options> options = parsedOptions(argc, argv);
    if (!options)
        return 1;

    // Made of the fonts, which it reads on the GUI thread: only where its
    // pages are shown or listed.
    std::optional<CharacterClassPages> table;
    if (options->classes || options->list)
        table.emplace();
    const std::optional<std::vector<Page>> shown = pagesOfThisProcess(
        table ? classPages(*table, *options) : pagesToShow(options->extra, options->givenOnly), *options);
    if (!shown)
        return 1;
    const std::vector<Page>& pages = *shown;
    if (options->list) {
        for (const Page& page : pages)
            std::printf("%s\n", page.name.c_str());
        std::printf("%zu pages\n", pages.size());
        return 0;
    }
    if (!options->seedFolder.isEmpty())
        return writeSeeds(pages, options->seedFolder) ? 0 : 1;
    // As the program does as it launches: the pages find the fonts read, or
    // being read, off the GUI thread.
    krax::fonts::InstalledFonts::ReadAhead();

    const char* const lang = std::getenv("LANG");
    const char* const all = std::getenv("LC_ALL");
    std::printf("Locale: LANG=%s LC_ALL=%s; the C library's %s; Qt's %s\n", lang ? lang : "(unset)",
                all ? all : "(unset)", std::setlocale(LC_ALL, nullptr), qPrintable(QLocale().name()));
    // Their families are counted once the pages are shown: asked here, the
    // GUI thread would read the fonts, or wait for them, before the first
    // page, which the program's never does.
    std::printf("Fonts: %s\n", fonts->c_str());
    if (options->classes) {
        for (const QString& leftOut : table->LeftOut())
            std::printf("Left out of the class table: %s\n", qPrintable(leftOut));
    }
    std::fflush(stdout);

    // Filled as the reference is measured, read as the pages after it are
    // slowed: the benchmarks run in the order they are registered.
    LongestReference longestReference;
    for (const Page& page : pages) {
        for (const Window& window : kWindows) {
            benchmark::RegisterBenchmark(
                ("BM_ShowPage/" + page.name + "/" + window.name).c_str(),
                [&page, &window, &options, &longestReference](benchmark::State& state) {
                    BM_ShowPage(state, page, window, options->slowing, longestReference);
                })
                ->Unit(benchmark::kMillisecond)
                // A set number of runs: each also waits, untimed, for a view
                // and for the layouts that follow its first paint.
                ->Iterations(options->runs);
        }
    }
    // The class table is shown alone: the units each page was charged stand
    // for its rebuild there.
    // The reference's rebuild is timed once.
    if (!options->classes) {
        bool referenceRebuilt = false;
        for (const Page& page : pages) {
            if (page.reference && std::exchange(referenceRebuilt, true))
                continue;
            benchmark::RegisterBenchmark(("BM_Rebuild/" + page.name).c_str(), BM_Rebuild, page)
                ->Unit(benchmark::kMillisecond);
        }
    }

    BudgetReporter reporter(options->Bound(), options->runs, *fonts);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    krax::platform::ProcessEnd::WaitForThreads();
    // The processor time above leaves out a wait of the GUI thread for the
    // fonts: said apart.
    const krax::fonts::FontReads::Counts read = krax::fonts::FontReads::SoFar();
    std::printf("The fonts were read %d time(s), %d faces' tables, %d of those on the GUI thread; the GUI "
                "thread asked of the fonts before they were read %d time(s).\n",
                read.fonts, read.faces, read.facesOnInterfaceThread, read.interfaceThreadAskedUnread);
    return reporter.passed() ? 0 : 1;
}
