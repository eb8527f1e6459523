// Feeds arbitrary bytes to the rebuilder of pages from the network and lays
// the rebuilt page out as the notice window's view does: rebuilding and
// laying out any page must take this thread well under a second of its CPU.
// The thread's own CPU time is what counts, so that a loaded machine does
// not fail the run; and Qt is warmed up before the first input (an
// application, the first fonts, a first layout), so that its set-up is not
// charged to whichever input comes first. Whatever fault is seen is printed
// before the run stops.

#include "NetworkPageDocument.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "network_page_fuzz_support.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArrayView>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>

namespace {

using krax::controls::NetworkPageRebuilder;

// The width of the notice window's view.
constexpr int kViewWidth = 522;
constexpr double kMostSeconds = 1.0;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void layOut(const QByteArray& rebuilt)
{
    krax::test::NetworkPageDocument document;
    document.setHtml(QString::fromUtf8(rebuilt));
    document.setTextWidth(kViewWidth);
    document.documentLayout()->documentSize();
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
    layOut(NetworkPageRebuilder::Rebuild(QByteArrayView("<h1>Warm</h1><p>up <b>the</b> <i>fonts</i></p>")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const double start = threadSeconds();
    const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(QByteArrayView(data, qsizetype(size)));
    layOut(rebuilt);
    // The measured layout's cut of the rebuilt page belongs here too, once
    // the view lays a page out under a deadline before it shows it: what it
    // keeps must lay out within that deadline.
    const double spent = threadSeconds() - start;
    if (spent > kMostSeconds)
        krax::fuzz::fault("network_page_layout_cost_fuzz", "too slow",
                          QStringLiteral("%1 ms of CPU to rebuild and lay out").arg(int(spent * 1000)));
    return 0;
}
