#include "controls/networkpage/PageFontLoads.h"

#include "ChildTestRun.h"
#include "FontCacheSweep.h"
#include "FontSearches.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "ShownPage.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/text/HTMLViewerTVX.h"
#include "platform/InstalledFonts.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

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

// What showing a page cost the view's thread in fonts matched by the font
// configuration, turn by turn of the event loop: from the answer handed over
// until the page is laid out whole and painted.
struct Turns
{
    int count = 0;
    int mostMatches = 0; // in one turn
    int matches = 0;     // in all
    int untilShown = 0;  // turns until the view showed the page
    int fromShown = 0;   // matches in the turn that showed it, and after
};

Turns showTurnByTurn(HTMLViewerTVX& view, const QString& page)
{
    const krax::test::FontSearches searches;
    Turns turns;
    int before = 0;
    const auto turnEnded = [&] {
        ++turns.count;
        turns.mostMatches = std::max(turns.mostMatches, searches.Matches() - before);
        before = searches.Matches();
    };
    const krax::test::HangWatchdog watchdog("the page shown", std::chrono::seconds(120));
    view.LoadTemporaryPageTVX(page);
    turnEnded();
    int beforeShown = 0;
    while (view.PagePending()) {
        beforeShown = searches.Matches();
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
    turns.fromShown = turns.matches - beforeShown;
    return turns;
}

// Runs the event loop until the page given last to the view is rebuilt, and
// the thread that rebuilt it gone: a page whose fonts are loaded ahead is
// then still pending.
void waitUntilRebuilt(const HTMLViewerTVX& view)
{
    const krax::test::HangWatchdog watchdog("the page rebuilt", std::chrono::seconds(120));
    while (view.PagePending() && !krax::test::rebuildingThreads().isEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The fonts the font configuration matched to lay the page shown out again
// at the width, once the text engine has given up the fonts no one holds.
// Laid out and painted within the call, without a turn of the event loop: a
// page whose fonts are loaded meanwhile stays pending.
int relayoutMatches(HTMLViewerTVX& view, int width)
{
    krax::test::sweepFontCache();
    const krax::test::FontSearches searches;
    view.resize(width, view.height());
    view.grab();
    return searches.Matches();
}

// The fonts the font configuration matched to lay a word out in the default
// family at a size no page takes, nothing of it held after.
int wordMatches()
{
    const krax::test::FontSearches searches;
    QFont font(InstalledFonts::DefaultFamily());
    font.setPixelSize(37);
    QTextLayout layout(QStringLiteral("KRAX"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return searches.Matches();
}

void print(const char* name, const Turns& turns)
{
    std::printf("%s turns: %d\n%s until shown: %d\n%s most matches: %d\n%s matches: %d\n%s from shown: %d\n",
                name, turns.count, name, turns.untilShown, name, turns.mostMatches, name, turns.matches, name,
                turns.fromShown);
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
    // each, subscripts among them (whose font the engine takes at two sizes).
    for (const auto& [name, page] : {std::pair("headings", "headings-no-font.html"),
                                     std::pair("variants", "many-variants-no-font.html")}) {
        const QString text = hardPage(page);
        ASSERT_FALSE(text.isEmpty()) << page;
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
        waitUntilRebuilt(view);
        std::printf("replaced while loading: %d\n", int(view.PagePending()));
        view.LoadTemporaryPageTVX(QStringLiteral("<p>Second page.</p>"));
        while (view.PagePending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("replaced by: %s\n", qPrintable(view.document()->toPlainText().trimmed()));
    }
    std::fflush(stdout);
}

// A page shown holds the fonts loaded for it while it is shown: laid out
// again at another width after the engine gave up the fonts no one holds,
// it loads none of them again; and so while the next page's fonts are
// loaded, until that page replaces it.
TEST(PageFontLoadsChild, HoldsThePageShownsFontsUntilTheNextIsShown)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    // Tall enough for the page to be laid out whole as it is painted.
    view.resize(800, 1600);
    const QString variants = hardPage("many-variants-no-font.html");
    ASSERT_FALSE(variants.isEmpty());
    view.LoadTemporaryPageTVX(variants);
    ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
    const QString shown = view.document()->toPlainText();
    std::printf("relayout matches: %d\n", relayoutMatches(view, 700));
    std::printf("relayout whole: %d\n", int(LayoutSteps::LaidOutWhole(*view.document())));
    view.LoadTemporaryPageTVX(hardPage("headings-no-font.html"));
    waitUntilRebuilt(view);
    std::printf("next loading: %d\n", int(view.PagePending()));
    std::printf("relayout while the next loads matches: %d\n", relayoutMatches(view, 600));
    std::printf("still shown: %d\n", int(view.document()->toPlainText() == shown));
    std::printf("still loading: %d\n", int(view.PagePending()));
    // What the engine gives up, it loads again.
    wordMatches();
    krax::test::sweepFontCache();
    std::printf("word given up matches: %d\n", wordMatches());
    std::fflush(stdout);
}

// Going back, forward or to a page while a page's fonts are loaded gives
// that page up: the page gone to stays shown.
TEST(PageFontLoadsChild, ThePageAskedForLastIsShown)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    const struct
    {
        const char* name;
        std::function<void(HTMLViewerTVX&)> before; // before the page is given
        std::function<void(HTMLViewerTVX&, const QUrl& first)> go;
    } ways[] = {
        {"back", {}, [](HTMLViewerTVX& view, const QUrl&) { view.backward(); }},
        {"forward", [](HTMLViewerTVX& view) { view.backward(); },
         [](HTMLViewerTVX& view, const QUrl&) { view.forward(); }},
        {"to a page", {}, [](HTMLViewerTVX& view, const QUrl& first) { view.setSource(first); }},
    };
    const QString headings = hardPage("headings-no-font.html");
    ASSERT_FALSE(headings.isEmpty());
    for (const auto& way : ways) {
        HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
        view.resize(800, 600);
        view.LoadTemporaryPageTVX(QStringLiteral("<p>First page.</p>"));
        ASSERT_TRUE(krax::test::waitForPage(view));
        const QUrl first = view.source();
        view.LoadTemporaryPageTVX(QStringLiteral("<p>Second page.</p>"));
        ASSERT_TRUE(krax::test::waitForPage(view));
        if (way.before)
            way.before(view);
        view.LoadTemporaryPageTVX(headings);
        waitUntilRebuilt(view);
        std::printf("%s loading: %d\n", way.name, int(view.PagePending()));
        way.go(view, first);
        std::printf("%s pending: %d\n", way.name, int(view.PagePending()));
        ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
        // Turns enough for the fonts given up to have been loaded.
        for (int turn = 0; turn < 64; ++turn)
            QCoreApplication::processEvents();
        std::printf("%s shows: %s\n", way.name, qPrintable(view.document()->toPlainText().trimmed()));
    }
    std::fflush(stdout);
}

// Runs a child test of this file with the desktop's font set, and reads
// the figures it printed.
class PageFontLoadsTest : public ::testing::Test
{
protected:
    void RunChild(const char* test)
    {
        m_child = krax::test::runChildTestsWithDesktopFonts(
            QStringLiteral("PageFontLoadsChild.") + QLatin1String(test), kChild, 300000);
        std::printf("%s", qPrintable(m_child.output));
        ASSERT_TRUE(m_child.finished) << m_child.output.toStdString();
        ASSERT_EQ(m_child.exitCode, 0) << m_child.output.toStdString();
    }
    int Figure(const QString& name) const { return m_child.Value(name).toInt(); }
    QString Text(const QString& name) const { return m_child.Value(name); }

private:
    krax::test::ChildTestRun m_child;
};

TEST_F(PageFontLoadsTest, ADesktopsFontsAreLoadedAFewAtEachTurn)
{
    ASSERT_NO_FATAL_FAILURE(RunChild("LoadsAPagesFontsAFewAtEachTurn"));
    ASSERT_GT(Figure(QStringLiteral("faces")), 2000);
    const int perTurn = Figure(QStringLiteral("per turn"));
    // Loaded over turns before the page was shown; no turn matched more than
    // two fonts (a subscript's takes two sizes) for each it may load.
    for (const QString& name : {QStringLiteral("headings"), QStringLiteral("variants")}) {
        const auto of = [&](const char* figure) {
            return Figure(name + QChar(u' ') + QString::fromLatin1(figure));
        };
        EXPECT_GT(of("until shown"), 3) << name.toStdString();
        EXPECT_LE(of("most matches"), 2 * perTurn) << name.toStdString();
        EXPECT_GT(of("matches"), 4 * perTurn) << name.toStdString();
        // And they were the fonts the page's layout takes: it loaded none.
        EXPECT_EQ(of("from shown"), 0) << name.toStdString();
        EXPECT_EQ(of("whole"), 1) << name.toStdString();
    }
    // A plain notice: shown at the turn its rebuild arrives.
    EXPECT_LE(Figure(QStringLiteral("plain until shown")), 3);
    EXPECT_EQ(Figure(QStringLiteral("replaced while loading")), 1);
    EXPECT_EQ(Text(QStringLiteral("replaced by")), QStringLiteral("Second page."));
}

TEST_F(PageFontLoadsTest, ThePageShownHoldsItsFontsUntilTheNextIsShown)
{
    ASSERT_NO_FATAL_FAILURE(RunChild("HoldsThePageShownsFontsUntilTheNextIsShown"));
    // Held while the page is shown, the next page's fonts loaded meanwhile.
    EXPECT_EQ(Figure(QStringLiteral("relayout whole")), 1);
    EXPECT_EQ(Figure(QStringLiteral("relayout matches")), 0);
    EXPECT_EQ(Figure(QStringLiteral("next loading")), 1);
    EXPECT_EQ(Figure(QStringLiteral("relayout while the next loads matches")), 0);
    EXPECT_EQ(Figure(QStringLiteral("still shown")), 1);
    EXPECT_EQ(Figure(QStringLiteral("still loading")), 1);
    // The fonts no one held were given up.
    EXPECT_GT(Figure(QStringLiteral("word given up matches")), 0);
}

TEST_F(PageFontLoadsTest, GoingToAPageWhileAnothersFontsLoadShowsThePageGoneTo)
{
    ASSERT_NO_FATAL_FAILURE(RunChild("ThePageAskedForLastIsShown"));
    // The page gone to stays, and the one whose fonts were loaded is given up.
    for (const auto& [way, shows] : {std::pair("back", "First page."), std::pair("forward", "Second page."),
                                     std::pair("to a page", "First page.")}) {
        const QString name = QString::fromLatin1(way);
        EXPECT_EQ(Figure(name + QStringLiteral(" loading")), 1) << way;
        EXPECT_EQ(Figure(name + QStringLiteral(" pending")), 0) << way;
        EXPECT_EQ(Text(name + QStringLiteral(" shows")), QString::fromLatin1(shows)) << way;
    }
}
