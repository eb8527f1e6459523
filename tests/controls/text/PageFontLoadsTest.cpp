#include "controls/networkpage/PageFontLoads.h"

#include "ChildTestRun.h"
#include "FontSearches.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "ShownPage.h"
#include "controls/networkpage/EngineFontLoads.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/text/HTMLViewerTVX.h"
#include "platform/InstalledFonts.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>

using krax::controls::EngineFontLoads;
using krax::controls::HTMLViewerTVX;
using krax::controls::LayoutSteps;
using krax::controls::PageFontLoads;
using krax::platform::InstalledFonts;

namespace {

constexpr char kChild[] = "KRAX_PAGE_FONT_LOADS_CHILD";

QString hardPage(const std::string& name)
{
    for (const krax::test::HardPage& page : krax::test::hardPages()) {
        if (page.name == name)
            return QString::fromUtf8(page.page);
    }
    return {};
}

// A word of each of forty scripts (two letters from the start of its
// block), each joined to symbols that the script's families mostly lack:
// each such join is drawn from a pair of families, the script's and one
// that has the symbol, in each style.
const std::vector<char32_t> kScriptLetters = {0x0710, 0x0780, 0x0915, 0x0995, 0x0A15, 0x0A95, 0x0B15, 0x0B95,
                                              0x0C15, 0x0C95, 0x0D15, 0x0D9A, 0x1780, 0x07CA, 0x03B1, 0x0431,
                                              0x0561, 0x05D0, 0x0628, 0x0E01, 0x0E81, 0x0F40, 0x1000, 0x10D0,
                                              0xAC00, 0x1200, 0x13A0, 0x1401, 0x1820, 0x4E00, 0x3042, 0x30A2,
                                              0xA000, 0x2D30, 0xA500, 0xA984, 0x1B05, 0x1C5A, 0x1A20, 0xA6A0};
const std::u32string kJoinedSymbols = U"\u2190\u2200\u2300\u2713\u2605\u260e\u266b\u26a0\u2211\u221e"
                                      U"\u2248\u2260\u2295\u2318\u23ce\u2600\u2602\u2660\u2665\u2666";

// Each script's word joined to each of `symbols` symbols, a line of them
// for each script, in each of the styles.
QString pairsPage(int symbols, const std::vector<std::pair<QString, QString>>& styles)
{
    QString body;
    for (const auto& [open, close] : styles) {
        for (const char32_t first : kScriptLetters) {
            const char32_t letters[] = {first, first + 1};
            body += open;
            for (int symbol = 0; symbol < symbols; ++symbol)
                body += QString::fromUcs4(letters, 2) +
                        QString::fromUcs4(&kJoinedSymbols[std::size_t(symbol)], 1) + QChar(u' ');
            body += close;
        }
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// What showing a page cost the view's thread in fonts matched by the font
// configuration, and sorts of every font, turn by turn of the event loop:
// from the answer handed over until the page is laid out whole and painted.
struct Turns
{
    int count = 0;
    int mostMatches = 0; // in one turn
    int mostLoads = 0;   // in one turn, the matches and the sorts counted as EngineFontLoads counts them
    int matches = 0;     // in all
    int sorts = 0;       // in all
    int untilShown = 0;  // turns until the view showed the page
    int fromShown = 0;   // matches and sorts in the turn that showed it, and after
};

Turns showTurnByTurn(HTMLViewerTVX& view, const QString& page)
{
    const krax::test::FontSearches searches;
    Turns turns;
    int before = 0;
    int sortsBefore = 0;
    const auto turnEnded = [&] {
        ++turns.count;
        const int matches = searches.Matches() - before;
        const int sorts = searches.Sorts() - sortsBefore;
        turns.mostMatches = std::max(turns.mostMatches, matches);
        turns.mostLoads = std::max(turns.mostLoads, matches + int(EngineFontLoads::kSortLoads) * sorts);
        before = searches.Matches();
        sortsBefore = searches.Sorts();
    };
    const krax::test::HangWatchdog watchdog("the page shown", std::chrono::seconds(120));
    view.LoadTemporaryPageTVX(page);
    turnEnded();
    int beforeShown = 0;
    while (view.PagePending()) {
        beforeShown = searches.Matches() + searches.Sorts();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turnEnded();
    }
    turns.untilShown = turns.count;
    while (!LayoutSteps::LaidOutWhole(*view.document())) {
        QCoreApplication::processEvents();
        turnEnded();
    }
    view.grab();
    turnEnded();
    turns.matches = searches.Matches();
    turns.sorts = searches.Sorts();
    turns.fromShown = turns.matches + turns.sorts - beforeShown;
    return turns;
}

void print(const char* name, const Turns& turns)
{
    std::printf("%s turns: %d\n%s until shown: %d\n%s most matches: %d\n%s most loads: %d\n%s matches: %d\n"
                "%s sorts: %d\n%s from shown: %d\n",
                name, turns.count, name, turns.untilShown, name, turns.mostMatches, name, turns.mostLoads,
                name, turns.matches, name, turns.sorts, name, turns.fromShown);
}

} // namespace

// With a desktop's fonts, a notice of headings in thirteen scripts needs some
// eighty fonts, each of which has the font configuration weigh all 3,000
// faces: they are loaded ahead, a few at each turn, and the page is shown
// whole once they are, in a turn that loads none. A plain notice is shown
// at the turn it arrives; and a page given while another's fonts are loaded
// replaces it.
TEST(PageFontLoadsChild, LoadsAPagesFontsAFewAtEachTurn)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    std::printf("faces: %d\nper turn: %lld\n", InstalledFonts::FaceCount(),
                qlonglong(PageFontLoads::PerTurn()));
    // Headings in thirteen scripts, and words in ten in a style of their own
    // each, subscripts among them (whose font the engine takes at two sizes);
    // and words of forty scripts joined to symbols, each join drawn from a
    // pair of families, in a paragraph, a heading, bold, italic and
    // preformatted text, and in a subscript.
    const QString pairs = pairsPage(4, {{QStringLiteral("<p>"), QStringLiteral("</p>")},
                                        {QStringLiteral("<h2>"), QStringLiteral("</h2>")},
                                        {QStringLiteral("<p><b>"), QStringLiteral("</b></p>")},
                                        {QStringLiteral("<p><i>"), QStringLiteral("</i></p>")},
                                        {QStringLiteral("<pre>"), QStringLiteral("</pre>")},
                                        {QStringLiteral("<p>x<sub>"), QStringLiteral("</sub></p>")}});
    for (const auto& [name, text] :
         {std::pair("headings", hardPage("headings-no-font.html")),
          std::pair("variants", hardPage("many-variants-no-font.html")), std::pair("pairs", pairs)}) {
        ASSERT_FALSE(text.isEmpty()) << name;
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view.resize(800, 600);
        print(name, showTurnByTurn(view, text));
        const QString shown = view.document()->toPlainText();
        std::printf("%s whole: %d\n", name, int(!shown.contains(u"not shown")));
    }
    {
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view.resize(800, 600);
        print("plain", showTurnByTurn(view, QStringLiteral("<h1>KRAX 2.1</h1><p>Levels load faster.</p>")));
    }
    {
        // The second page arrives while the first one's fonts are loaded.
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view.resize(800, 600);
        view.LoadTemporaryPageTVX(hardPage("many-variants-no-font.html"));
        const krax::test::HangWatchdog watchdog("the first page's fonts", std::chrono::seconds(120));
        // Rebuilt, and the thread that rebuilt it gone: its fonts are loaded.
        while (view.PagePending() && !krax::test::rebuildingThreads().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("replaced while loading: %d\n", int(view.PagePending()));
        view.LoadTemporaryPageTVX(QStringLiteral("<p>Second page.</p>"));
        while (view.PagePending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("replaced by: %s\n", qPrintable(view.document()->toPlainText().trimmed()));
    }
    std::fflush(stdout);
}

TEST(PageFontLoadsTest, ADesktopsFontsAreLoadedAFewAtEachTurn)
{
    const krax::test::ChildTestRun child =
        krax::test::runChildTestsWithDesktopFonts(QStringLiteral("PageFontLoadsChild.*"), kChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const QString& name) { return child.Value(name).toInt(); };
    std::printf("%s", qPrintable(child.output));
    ASSERT_GT(value(QStringLiteral("faces")), 2000);
    const int perTurn = value(QStringLiteral("per turn"));
    // Loaded over turns before the page was shown; no turn had the faces
    // weighed more often than it may (a pair of families has them weighed
    // for each, and sorted), but for what a font may need beyond the
    // turn's share.
    for (const QString& name :
         {QStringLiteral("headings"), QStringLiteral("variants"), QStringLiteral("pairs")}) {
        const auto of = [&](const char* figure) {
            return value(name + QChar(u' ') + QString::fromLatin1(figure));
        };
        EXPECT_GT(of("until shown"), 3) << name.toStdString();
        EXPECT_LE(of("most loads"), perTurn + EngineFontLoads::kSortLoads) << name.toStdString();
        EXPECT_GT(of("matches"), 4 * perTurn) << name.toStdString();
        // And they were the fonts the page's layout takes: it loaded none.
        EXPECT_EQ(of("from shown"), 0) << name.toStdString();
        EXPECT_EQ(of("whole"), 1) << name.toStdString();
    }
    // A plain notice: shown at the turn its rebuild arrives.
    EXPECT_LE(value(QStringLiteral("plain until shown")), 3);
    EXPECT_EQ(value(QStringLiteral("replaced while loading")), 1);
    EXPECT_EQ(child.Value(QStringLiteral("replaced by")), QStringLiteral("Second page."));
}
