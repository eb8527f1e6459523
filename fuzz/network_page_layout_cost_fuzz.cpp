// Feeds arbitrary bytes to the measured layout of pages from the network,
// as the notice window's view hands it a page, and holds its answer to what
// the view counts on: a page of the rebuilt form; its text the rebuilt
// page's, or a start of it that ends with the line saying the rest is not
// shown; and a layout that, done again here as the view does it, stays
// within a few deadlines of this thread's CPU. Rebuilding (as often as the
// measurement cuts) and that layout together must take this thread well
// under a second of its CPU.
//
// The thread's own CPU time is what counts, so that a loaded machine does
// not fail the run; and Qt is warmed up before the first input (an
// application, the first fonts, a first layout), so that its set-up is not
// charged to whichever input comes first. The measurement's trials run on
// threads of their own, as they do in the program. Whatever fault is seen is
// printed before the run stops.

#include "RebuiltPageShape.h"
#include "ThreadTime.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/MeasuredPageLayout.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "network_page_fuzz_support.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using krax::controls::MeasuredPageLayout;
using krax::controls::NetworkPageRebuilder;
using namespace std::chrono_literals;

[[noreturn]] void fault(const char* what, const QString& detail)
{
    krax::fuzz::fault("network_page_layout_cost_fuzz", what, detail);
}

// The width of the notice window's view.
constexpr int kViewWidth = 522;
constexpr std::chrono::nanoseconds kMostForAnInput = 1s;
// The measured page's layout here, in the most one layout of it may take
// with its fonts warm (the deadline). The trial that found it to
// fit ran under the same sanitizers, so that what they cost is in both; and
// it paid besides for the first use of the fonts on a thread new to them,
// which this warm thread does not. What the bound leaves room for is the
// noise of one layout's CPU time against another's: the sanitizer's
// allocator mapping and unmapping now and then, page faults, the caches of a
// busy machine. Here the layout of a measured page took up to 1.3 times what
// a trial of it did and 1.1 deadlines; the rebuilt pages that the measurement
// cuts cost up to 11 deadlines, half of them past 4.
constexpr int kMostDeadlines = 4;
const std::chrono::nanoseconds kDeadline = MeasuredPageLayout::Bounds().MostLayout();

MeasuredPageLayout::View noticeView()
{
    MeasuredPageLayout::View view;
    view.textWidth = kViewWidth;
    view.font = QGuiApplication::font();
    view.textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return view;
}

// Lays the page out whole, in one go, in a document set up and read in as the
// view's: apart from the measurement's steps and clock, which it checks.
std::chrono::nanoseconds layOut(const QByteArray& page, const MeasuredPageLayout::View& view)
{
    const std::chrono::nanoseconds start = krax::test::threadTime();
    QTextDocument document;
    view.SetUp(document);
    krax::controls::FontlessText::ReadIn(document, [&] { document.setHtml(QString::fromUtf8(page)); });
    document.documentLayout()->documentSize();
    return krax::test::threadTime() - start;
}

void checkText(const QByteArray& shown, const QByteArray& rebuilt)
{
    const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(shown);
    if (!shape.fault.isEmpty())
        fault("the measured page is not of the rebuilt form", shape.fault);
    if (const QString exceeded = shape.capExceeded(); !exceeded.isEmpty())
        fault("the measured page is beyond a cap", exceeded);
    if (shown == rebuilt)
        return;
    if (shape.notShownKB == 0)
        fault("a cut page does not say so", QString::fromUtf8(shown.right(200)));
    const QString text = krax::test::normalisedText(shape.text);
    const QString whole = krax::test::normalisedText(krax::test::scanRebuiltPage(rebuilt).text);
    if (!krax::test::isShownInOrder(text, whole, true))
        fault("a cut page's text is no start of the rebuilt page's",
              QStringLiteral("shown \"%1\" of \"%2\"").arg(text, whole));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    krax::fuzz::writeHostileSeeds();
    // The layout needs fonts, and fonts an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "network_page_layout_cost_fuzz";
    static char* argv[] = {name, nullptr};
    static const auto application = std::make_unique<QGuiApplication>(argc, argv);
    layOut(NetworkPageRebuilder::Rebuild(QByteArrayView("<h1>Warm</h1><p>up <b>the</b> <i>fonts</i></p>")),
           noticeView());
    return 0;
}

namespace {

// One measurement of an input, and what it cost this thread.
struct Measured
{
    QByteArray shown;
    std::chrono::nanoseconds layout{};
    std::chrono::nanoseconds whole{};

    bool overBounds() const { return layout > kMostDeadlines * kDeadline || whole > kMostForAnInput; }
};

Measured measure(QByteArrayView input)
{
    static const MeasuredPageLayout measured(noticeView());
    static const std::atomic<bool> cancelled = false;
    const std::chrono::nanoseconds start = krax::test::threadTime();
    Measured result;
    result.shown = measured.PageToShow(input, cancelled);
    result.layout = layOut(result.shown, noticeView());
    result.whole = krax::test::threadTime() - start;
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    // A thread's CPU time still varies with what else the machine runs (its
    // caches, the sanitizer's allocator, page faults): seen once past four
    // deadlines where the same page took one alone. What is slow is slow
    // every time, so an input is over its bounds only when three
    // measurements of it are.
    Measured measured = measure(input);
    for (int retry = 0; retry < 2 && measured.overBounds(); ++retry)
        measured = measure(input);
    if (measured.layout > kMostDeadlines * kDeadline)
        fault("the measured page is too slow to lay out",
              QStringLiteral("%1 ms of CPU, the deadline being %2 ms")
                  .arg(std::chrono::duration_cast<std::chrono::milliseconds>(measured.layout).count())
                  .arg(std::chrono::duration_cast<std::chrono::milliseconds>(kDeadline).count()));
    if (measured.whole > kMostForAnInput)
        fault("too slow",
              QStringLiteral("%1 ms of CPU to rebuild and lay out")
                  .arg(std::chrono::duration_cast<std::chrono::milliseconds>(measured.whole).count()));
    checkText(measured.shown, NetworkPageRebuilder::Rebuild(input));
    return 0;
}
