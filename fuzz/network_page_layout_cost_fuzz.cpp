// Feeds arbitrary bytes to the rebuilder of pages from the network, as the
// notice window's view hands it a page, and holds the rebuilt page to what
// the view counts on: the rebuilt form, within its caps, the same page each
// time; and a layout and first paint that, done by a view of the notice
// window's size with its own code (HTMLViewerTVXTesting reads the page in
// as the view reads the page its thread rebuilt), stay within the GUI
// thread's bound for a stretch. The caps count what the
// layout is given, and nothing else decides where a page is cut: a page
// within them whose layout overruns the bound is the fault this target is
// for. Rebuilding and that layout together must take well under a second.
// Both bounds are the program's, in its release build, made good for this
// slower one (kFuzzBuildSlowdown).
//
// The thread's own CPU time is what counts, so that a loaded machine does
// not fail the run; and Qt is warmed up before the first input (an
// application, the fonts of many scripts, a first layout and paint), so
// that its set-up is not charged to whichever input comes first. Whatever
// fault is seen is printed before the run stops.

#include "RebuiltPageShape.h"
#include "ThreadTime.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/HTMLViewerTVXTesting.h"
#include "network_page_fuzz_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QByteArrayView>
#include <QDir>
#include <QSize>
#include <QString>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using krax::controls::HTMLViewerTVX;
using krax::controls::NetworkPageRebuilder;
using namespace std::chrono_literals;

[[noreturn]] void fault(const char* what, const QString& detail)
{
    krax::fuzz::fault("network_page_layout_cost_fuzz", what, detail);
}

// The notice window's view; its first paint is of this much of the page.
constexpr QSize kViewSize(522, 341);

// How much longer a layout and first paint take in this build than in the
// program's release build. Everything compiled here carries
// AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage
// counters (KRAX_FUZZ, at the release build's -O2), and every block Qt
// allocates goes through the sanitizer's allocator; Qt's own layout and
// painting, most of the work, are not instrumented. So the slowdown depends
// on the page's shape: least for long runs of text that Qt shapes by
// itself, most for text whose script, direction or font changes often, and
// for tables whose cells hold such text, where the layout allocates a
// little for each of many runs, again for each pass over a table. Found by
// laying out and painting the same rebuilt pages (the hostile seeds, the
// whole hostile pages, an ordinary notice, the pages the runs found
// slowest) in both builds, the best of a few layouts of each in each build,
// as the retry below takes the best of three: this is the slowdown of
// those shapes whose layout comes near the bound, with a margin for the
// shapes not tried. Small pages show more, in fixed costs far from the bound. A larger
// factor would hide the overruns of the shapes that slow down least; a
// smaller one would fail pages that keep the bound in the program.
constexpr double kFuzzBuildSlowdown = 3.5;

template <typename Duration>
constexpr std::chrono::nanoseconds inThisBuild(Duration inTheProgram)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(inTheProgram * kFuzzBuildSlowdown);
}

// The GUI thread's bound for any one stretch, at rest in the program's
// release build; here, for the whole layout and first paint of a page.
constexpr std::chrono::milliseconds kStretchInTheProgram = 250ms;
constexpr std::chrono::nanoseconds kStretch = inThisBuild(kStretchInTheProgram);
// Rebuilding an input and laying the rebuilt page out and painting it, well
// under a second in the program. The rebuilder is this project's code
// through and through, and slows down here more than the layout does; but
// for the inputs the runs try it takes a small share of this.
constexpr std::chrono::nanoseconds kMostForAnInput = inThisBuild(1s);

// A page rebuilt as the view's thread rebuilds it, with the fonts the text
// engine loads for it.
struct Rebuilt
{
    QByteArray page;
    qsizetype fontLoads = 0;
};

Rebuilt rebuild(QByteArrayView input)
{
    static const std::atomic<bool> never = false;
    NetworkPageRebuilder::Spent spent;
    std::optional<QByteArray> page =
        NetworkPageRebuilder::Rebuild(input, never, NetworkPageRebuilder::Limits(), spent);
    return {page.value_or(QByteArray()), spent.fontLoads};
}

// Shows the page in a view of the notice window's, made for it: its fonts
// loaded ahead a few at each turn where the view loads them so (with many
// fonts installed), read in, laid out whole in one go at the view's own
// width, and the view's first screen painted as its first paint does;
// answers what that cost this thread. The view lays a page out in steps,
// each a stretch of its own: the whole of them together bounds each one.
std::chrono::nanoseconds layOutAndPaint(const Rebuilt& rebuilt)
{
    // One view for the whole run, as the notice window keeps its view for
    // every page it is given: what Qt keeps of a view once shown (its
    // window, the fonts and glyphs it met) is made once, not for each input.
    static HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    if (!view.isVisible()) {
        view.resize(kViewSize);
        view.show();
        // Its showing handled, as the turns that load a page's fonts ahead
        // handle events: what Qt makes for that is made now, before the
        // view's hiding at exit is arranged, and so still stands then.
        QCoreApplication::processEvents();
        // Hidden at exit while what Qt made as it showed it still stands;
        // its page given up first, so that no text of it is laid out again as
        // it loses the focus (the fonts Qt made for a page whose fonts were
        // loaded ahead may be gone by then).
        std::atexit([] {
            view.clear();
            view.hide();
        });
    }
    const std::chrono::nanoseconds start = krax::bench::threadTime();
    if (!krax::controls::HTMLViewerTVXTesting::ShowRebuiltPage(view, rebuilt.page, rebuilt.fontLoads))
        fault("no temporary file for the page", QDir::tempPath());
    view.document()->documentLayout()->documentSize();
    view.grab();
    return krax::bench::threadTime() - start;
}

// The rebuilt page is the page shown: of the rebuilt form, within its caps,
// and the same for the same input, as the caps count and time nothing.
void checkShape(const QByteArray& shown, const QByteArray& again)
{
    const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(shown);
    if (!shape.fault.isEmpty())
        fault("the rebuilt page is not of the rebuilt form", shape.fault);
    if (const QString exceeded = shape.capExceeded(); !exceeded.isEmpty())
        fault("the rebuilt page is beyond a cap", exceeded);
    if (shown != again)
        fault("the same input was rebuilt into another page",
              QStringLiteral("\"%1\" then \"%2\"")
                  .arg(QString::fromUtf8(shown.right(200)), QString::fromUtf8(again.right(200))));
}

qint64 inMilliseconds(std::chrono::nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    krax::fuzz::writeHostileSeeds();
    // The view needs an application of widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "network_page_layout_cost_fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: libFuzzer ends the process with exit(), by when Qt's
    // own globals that the application's destructor needs (the font cache,
    // to let the program's application font go) are gone.
    static QApplication* const application = new QApplication(argc, argv);
    Q_UNUSED(application);
    // Text of many scripts, too: the tables of what the installed fonts have,
    // which the rebuilder and the view read once for the program's run, are
    // built here rather than on the first input beyond ASCII, and so is what
    // Qt keeps of each script's fonts: neither is then charged to an input,
    // nor taken for its leak (fontconfig's own tables are never freed).
    const QString warm = QStringLiteral("<h1>Warm</h1><p>up <b>the</b> <i>fonts</i></p><p>%1</p>")
                             .arg(krax::test::hostile::manyScriptsText());
    layOutAndPaint(rebuild(QByteArrayView(warm.toUtf8())));
    return 0;
}

namespace {

// One rebuild and layout of an input, and what it cost this thread.
struct Shown
{
    QByteArray page;
    std::chrono::nanoseconds layout{};
    std::chrono::nanoseconds whole{};

    bool overBounds() const { return layout > kStretch || whole > kMostForAnInput; }
};

Shown show(QByteArrayView input)
{
    const std::chrono::nanoseconds start = krax::bench::threadTime();
    Shown shown;
    const Rebuilt rebuilt = rebuild(input);
    shown.page = rebuilt.page;
    shown.layout = layOutAndPaint(rebuilt);
    shown.whole = krax::bench::threadTime() - start;
    return shown;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    // Its shape before its cost: a page beyond a cap is the rebuilder's
    // fault, whatever its layout costs.
    Shown shown = show(input);
    checkShape(shown.page, NetworkPageRebuilder::Rebuild(input));
    // A thread's CPU time still varies with what else the machine runs (its
    // caches, the sanitizer's allocator, page faults). What is slow is slow
    // every time, so an input is over its bounds only when three layouts of
    // it are. A machine kept busy for minutes (several sanitized runs side
    // by side) can stretch all three: a page found then is to be tried
    // again alone before it is taken for slow.
    for (int retry = 0; retry < 2 && shown.overBounds(); ++retry)
        shown = show(input);
    if (shown.layout > kStretch)
        fault("the rebuilt page is too slow to lay out and paint",
              QStringLiteral("%1 ms of CPU, the bound being %2 ms (%3 ms in the program, %4 times that here)")
                  .arg(inMilliseconds(shown.layout))
                  .arg(inMilliseconds(kStretch))
                  .arg(kStretchInTheProgram.count())
                  .arg(kFuzzBuildSlowdown));
    if (shown.whole > kMostForAnInput)
        fault("too slow", QStringLiteral("%1 ms of CPU to rebuild, lay out and paint, of at most %2 ms")
                              .arg(inMilliseconds(shown.whole))
                              .arg(inMilliseconds(kMostForAnInput)));
    return 0;
}
