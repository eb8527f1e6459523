#include "controls/networkpage/PageFontLoads.h"

#include "ChildTestRun.h"
#include "FontSearches.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "ShownPage.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/text/HTMLViewerTVX.h"
#include "platform/InstalledFonts.h"

#include <QCoreApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
    // Loaded over turns before the page was shown; no turn matched more than
    // two fonts (a subscript's takes two sizes) for each it may load.
    for (const QString& name : {QStringLiteral("headings"), QStringLiteral("variants")}) {
        const auto of = [&](const char* figure) {
            return value(name + QChar(u' ') + QString::fromLatin1(figure));
        };
        EXPECT_GT(of("until shown"), 3) << name.toStdString();
        EXPECT_LE(of("most matches"), 2 * perTurn) << name.toStdString();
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
