// Feeds arbitrary bytes to the rebuilder of pages from the network, as the
// maker's server could send them. Beyond not crashing, the rebuilt page must
// have the rebuilt form, stay within its caps and keep the page's text in
// order (as a reading of libxml2's events for the whole page gives it, or,
// for a page deeper than the rebuilder parses in one go, at least nothing
// but the page's text and in its order): with the usual
// limits, and with tight ones whose caps are hit at once. Rebuilding a page
// and laying it out as the notice window's view does must take well under a
// second. Whatever fault is seen is printed before the run stops.

#include "HostilePages.h"
#include "NetworkPageDocument.h"
#include "PageTextExtractor.h"
#include "RebuiltPageShape.h"
#include "controls/networkpage/NetworkPageRebuilder.h"

#include <QAbstractTextDocumentLayout>
#include <QByteArrayView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using krax::controls::NetworkPageRebuilder;

// The width of the notice window's view.
constexpr int kViewWidth = 522;
constexpr qint64 kLongestMilliseconds = 1000;

[[noreturn]] void fault(const char* what, const QString& detail)
{
    std::fprintf(stderr, "network_page_rebuilder_fuzz: %s: %s\n", what, qPrintable(detail.left(2000)));
    std::fflush(stderr);
    std::abort();
}

using PageText = krax::test::PageTextExtractor;

struct Expected
{
    QString shown;
    QString all;
    bool exact = false;
};

void check(QByteArrayView input, const Expected& expected, const NetworkPageRebuilder::Limits& limits,
           const krax::test::RebuiltPageCaps& caps, bool timed)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(input, limits);
    if (timed) {
        krax::test::NetworkPageDocument document;
        document.setHtml(QString::fromUtf8(rebuilt));
        document.setTextWidth(kViewWidth);
        document.documentLayout()->documentSize();
        if (clock.elapsed() > kLongestMilliseconds)
            fault("too slow", QStringLiteral("%1 ms to rebuild and lay out").arg(clock.elapsed()));
    }
    const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(rebuilt);
    if (!shape.fault.isEmpty())
        fault("not of the rebuilt form", shape.fault);
    if (const QString exceeded = shape.capExceeded(caps); !exceeded.isEmpty())
        fault("beyond a cap", exceeded);
    const QString shown = PageText::Comparable(shape.text);
    if (expected.exact && !krax::test::isShownInOrder(shown, expected.shown, shape.notShownKB > 0))
        fault("text not kept", QStringLiteral("shown \"%1\" of \"%2\"").arg(shown, expected.shown));
    if (!expected.exact && !PageText::IsInOrderWithin(shown, expected.all))
        fault("text not the page's in order",
              QStringLiteral("shown \"%1\" of \"%2\"").arg(shown, expected.all));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Seeds: the start of each page of the tests' hostile shapes, as long as
    // the runs take them, written to the folder named.
    if (const QString seeds = qEnvironmentVariable("KRAX_FUZZ_WRITE_SEEDS"); !seeds.isEmpty()) {
        QDir().mkpath(seeds);
        int index = 0;
        for (const krax::test::HostilePage& hostile : krax::test::hostilePages()) {
            QFile seed(QDir(seeds).filePath(QStringLiteral("hostile-%1").arg(++index)));
            if (seed.open(QIODevice::WriteOnly))
                seed.write(hostile.page.left(16384));
        }
    }
    // The layout needs fonts, and fonts an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "network_page_rebuilder_fuzz";
    static char* argv[] = {name, nullptr};
    static const auto application = std::make_unique<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    // The page as the rebuilder reads it: UTF-8, without zero bytes.
    QString page = QString::fromUtf8(input);
    page.remove(QChar(u'\0'));
    const PageText::Text text = PageText::PlainText(page.toUtf8());
    // The depth at which the rebuilder cuts the parse, beside html and body.
    constexpr int kParsedInOneGo = 64;
    const Expected expected{PageText::Comparable(text.shown), PageText::Comparable(text.all),
                            text.deepest <= kParsedInOneGo};
    check(input, expected, NetworkPageRebuilder::Limits(), krax::test::RebuiltPageCaps(), true);
    const NetworkPageRebuilder::Limits tight{8, 3, 1, 1, 1};
    check(input, expected, tight, krax::test::RebuiltPageCaps::with(tight), false);
    return 0;
}
