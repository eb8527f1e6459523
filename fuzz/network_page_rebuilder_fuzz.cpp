// Feeds arbitrary bytes to the rebuilder of pages from the network, as the
// maker's server could send them. Beyond not crashing, the rebuilt page must
// have the rebuilt form, stay within its caps and keep the page's text in
// order (as a reading of libxml2's events for the whole page gives it, or,
// for a page deeper than the rebuilder parses in one go, at least nothing
// but the page's text and in its order): with the usual limits, and with
// tight ones whose caps are hit at once. Nothing is laid out here, so that
// the run tries many inputs; what a page costs the layout is
// network_page_layout_cost_fuzz's to find. Whatever fault is seen is printed
// before the run stops.

#include "PageTextExtractor.h"
#include "RebuiltPageShape.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "network_page_fuzz_support.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using krax::controls::NetworkPageRebuilder;
using PageText = krax::test::PageTextExtractor;

[[noreturn]] void fault(const char* what, const QString& detail)
{
    krax::fuzz::fault("network_page_rebuilder_fuzz", what, detail);
}

// The page's text, as PageText::Comparable() gives it.
struct Expected
{
    // What a reader is to see: as much as a rebuilt page may show, and what
    // it must keep, less what follows a joiner, which the rebuilder may
    // leave out (or keep, where it writes a block's edge the page has not).
    QString mayShow;
    QString mustKeep;
    // Of a page deeper than the rebuilder parses in one go, all it may show.
    QString all;
    bool exact = false;
};

void check(QByteArrayView input, const Expected& expected, const NetworkPageRebuilder::Limits& limits,
           const krax::test::RebuiltPageCaps& caps)
{
    const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(input, limits);
    const krax::test::RebuiltPageShape shape = krax::test::scanRebuiltPage(rebuilt);
    if (!shape.fault.isEmpty())
        fault("not of the rebuilt form", shape.fault);
    if (const QString exceeded = shape.capExceeded(caps); !exceeded.isEmpty())
        fault("beyond a cap", exceeded);
    const QString shown = PageText::Comparable(shape.text);
    const QString others = expected.exact ? expected.mayShow : expected.all;
    if (!PageText::IsInOrderWithin(shown, others))
        fault("text not the page's in order", QStringLiteral("shown \"%1\" of \"%2\"").arg(shown, others));
    if (!expected.exact)
        return;
    // All that must be kept, or of a cut page as much of its start as the
    // page shows, less what it may leave out.
    const QString shownWhole = PageText::Comparable(shape.text, PageText::Joined::ByThemselves);
    const qsizetype mayLeaveOut = expected.mayShow.size() - expected.mustKeep.size();
    const qsizetype kept = shape.notShownKB > 0 ? std::max<qsizetype>(shownWhole.size() - mayLeaveOut, 0)
                                                : expected.mustKeep.size();
    if (!PageText::IsInOrderWithin(expected.mustKeep.left(kept), shownWhole))
        fault("text not kept", QStringLiteral("shown \"%1\" of \"%2\"").arg(shownWhole, expected.mustKeep));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    krax::fuzz::writeHostileSeeds();
    // The budget looks each character up among the installed fonts, read
    // once for the run: read here, they are charged to no input (whose
    // allocations would otherwise be taken for its leaks).
    NetworkPageRebuilder::Rebuild(
        QByteArrayView(("<p>" + krax::test::hostile::manyScriptsText() + "</p>").toUtf8()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    // The page as the rebuilder reads it: UTF-8, without zero bytes.
    QString page = QString::fromUtf8(input);
    page.remove(QChar(u'\0'));
    const QByteArray given = page.toUtf8();
    const PageText::Text text = PageText::PlainText(given);
    // The depth at which the rebuilder cuts the parse, beside html and body,
    // and begins it again holding some of the elements open.
    constexpr int kParsedInOneGo = 64;
    const bool exact = text.deepest <= kParsedInOneGo;
    // What follows a joiner stays in what may be shown: the rebuilder may
    // read no joiner before it (one in a dropped element, say).
    const Expected expected{
        PageText::Comparable(text.shown, PageText::Joined::ByThemselves), PageText::Comparable(text.shown),
        exact ? QString() : PageText::Comparable(PageText::AllOf(given), PageText::Joined::ByThemselves),
        exact};
    check(input, expected, NetworkPageRebuilder::Limits(), krax::test::RebuiltPageCaps());
    const NetworkPageRebuilder::Limits tight{8, 3, 1, 1, 1};
    check(input, expected, tight, krax::test::RebuiltPageCaps::with(tight));
    return 0;
}
