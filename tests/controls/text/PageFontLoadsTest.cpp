#include "controls/networkpage/PageFontLoads.h"

#include "CharacterNoFontHas.h"
#include "ChildTestRun.h"
#include "EveryStyle.h"
#include "FontCacheSweep.h"
#include "FontSearches.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "ShownPage.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/HTMLViewerTVXTesting.h"
#include "controls/text/PageFontsAhead.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"
#include "fonts/ScriptTable.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QSet>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using krax::controls::FontlessText;
using krax::controls::HTMLViewerTVX;
using krax::controls::LayoutSteps;
using krax::controls::PageFontLoads;
using krax::controls::PageFontsAhead;
using krax::fonts::InstalledFonts;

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
// the word is drawn from the script's family and the symbol from one that
// has it, alone, within the item of the word's script, in each style.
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
    int mostLoads = 0;   // in one turn, the matches and the sorts
    int matches = 0;     // in all
    int sorts = 0;       // in all
    int untilShown = 0;  // turns until the view showed the page
    int fromShown = 0;   // matches and sorts in the turn that showed it, and after
    int loadTurns = 0;   // turns the loads ahead ran, the one that showed the page among them
    int pauses = 0;      // of those, the ones that came after a pause
};

// The turns of the loads ahead as their timer runs them, and those of them
// that came after a pause: the timer is started anew at each turn, with no
// interval for the next turn in a row and with the pause's before the turn
// after a pause, so its interval as it fires tells which. Every timer of
// the application is watched; the loads' is the one that paused, else the
// one that fired most.
class LoadTurns : public QObject
{
public:
    LoadTurns() { QCoreApplication::instance()->installEventFilter(this); }
    ~LoadTurns() override { QCoreApplication::instance()->removeEventFilter(this); }
    LoadTurns(const LoadTurns&) = delete;
    LoadTurns& operator=(const LoadTurns&) = delete;

    // Whether each turn of the loads' timer came after a pause, in order.
    std::vector<bool> AfterPauses() const
    {
        std::vector<bool> loads;
        const auto weight = [](const std::vector<bool>& turns) {
            return std::pair(std::count(turns.begin(), turns.end(), true), turns.size());
        };
        for (const auto& [timer, turns] : m_fired) {
            if (weight(turns) > weight(loads))
                loads = turns;
        }
        return loads;
    }

    // The turns and the pauses of the loads' timer.
    std::pair<int, int> TurnsAndPauses() const
    {
        const std::vector<bool> turns = AfterPauses();
        return {int(turns.size()), int(std::count(turns.begin(), turns.end(), true))};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            if (const QTimer* timer = qobject_cast<QTimer*>(watched))
                m_fired[timer].push_back(timer->intervalAsDuration() >= PageFontsAhead::kPause);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::map<const QTimer*, std::vector<bool>> m_fired;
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
        turns.mostLoads = std::max(turns.mostLoads, matches + sorts);
        before = searches.Matches();
        sortsBefore = searches.Sorts();
    };
    const krax::test::HangWatchdog watchdog("the page shown", std::chrono::seconds(120));
    std::optional<LoadTurns> loadTurns(std::in_place);
    view.LoadTemporaryPageTVX(page);
    turnEnded();
    int beforeShown = 0;
    while (view.PagePending()) {
        beforeShown = searches.Matches() + searches.Sorts();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turnEnded();
    }
    turns.untilShown = turns.count;
    std::tie(turns.loadTurns, turns.pauses) = loadTurns->TurnsAndPauses();
    loadTurns.reset();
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
    std::printf("%s turns: %d\n%s until shown: %d\n%s most matches: %d\n%s most loads: %d\n%s matches: %d\n"
                "%s sorts: %d\n%s from shown: %d\n%s load turns: %d\n%s pauses: %d\n",
                name, turns.count, name, turns.untilShown, name, turns.mostMatches, name, turns.mostLoads,
                name, turns.matches, name, turns.sorts, name, turns.fromShown, name, turns.loadTurns, name,
                turns.pauses);
}

// A letter of each of `count` scripts that the default family lacks, each
// drawn from a family of its own; fewer where the fonts have fewer.
QStringList lettersOfOtherFamilies(int count)
{
    QStringList letters;
    std::set<int> scripts;
    std::set<int> families;
    for (char32_t c = 0x0370; c < 0x20000 && letters.size() < count; ++c) {
        const int family = InstalledFonts::FirstWith(c);
        const int script = int(QChar::script(c));
        if (!QChar::isLetter(c) || family <= 0 || script <= int(QChar::Script_Common) ||
            scripts.contains(script) || families.contains(family))
            continue;
        scripts.insert(script);
        families.insert(family);
        letters.append(QString::fromUcs4(&c, 1));
    }
    return letters;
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
    // and words of forty scripts joined to symbols, each symbol drawn from
    // a family of its own within the item of its word's script, in a
    // paragraph, a heading, bold, italic and preformatted text, and in a
    // subscript.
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
// loaded, until that page replaces it. Once a page that needs no fonts
// loaded ahead replaces it, they are held no longer: the engine gives them
// up, and shown again the page has them loaded anew.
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
    // The headings shown, then a plain page after them.
    ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
    const QString headings = view.document()->toPlainText();
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Plain page.</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view));
    std::printf("plain shown: %d\n", int(view.document()->toPlainText().trimmed() == u"Plain page."));
    view.grab();
    krax::test::sweepFontCache();
    {
        const krax::test::FontSearches searches;
        view.LoadTemporaryPageTVX(hardPage("headings-no-font.html"));
        ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
        std::printf("shown again matches: %d\n", searches.Matches());
    }
    std::printf("headings shown again: %d\n", int(view.document()->toPlainText() == headings));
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
    // Loaded over turns before the page was shown; no turn had the faces
    // weighed more often than it may: the fonts the page names, each made
    // once, whatever the scripts it draws.
    for (const QString& name :
         {QStringLiteral("headings"), QStringLiteral("variants"), QStringLiteral("pairs")}) {
        const auto of = [&](const char* figure) {
            return Figure(name + QChar(u' ') + QString::fromLatin1(figure));
        };
        EXPECT_GT(of("until shown"), 3) << name.toStdString();
        // A few turns in a row between two pauses, whatever the turns
        // before: each pause puts the page off by as much as a few turns
        // take, and one at every turn would show it many pauses later.
        EXPECT_GT(of("pauses"), 0) << name.toStdString();
        EXPECT_LE(of("pauses") * PageFontsAhead::kTurnsInARow, of("load turns"))
            << name.toStdString() << ": " << of("pauses") << " pauses in " << of("load turns") << " turns";
        // And a pause after each few: the thread is never kept loading for
        // longer, however long the page.
        EXPECT_LE(of("load turns"), (of("pauses") + 1) * PageFontsAhead::kTurnsInARow)
            << name.toStdString() << ": " << of("pauses") << " pauses in " << of("load turns") << " turns";
        EXPECT_LE(of("most loads"), perTurn) << name.toStdString();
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
    // Another page shown, the first one's fonts are no longer held: shown
    // again, it has them loaded anew rather than finding them kept all along.
    EXPECT_EQ(Figure(QStringLiteral("plain shown")), 1);
    EXPECT_EQ(Figure(QStringLiteral("headings shown again")), 1);
    EXPECT_GT(Figure(QStringLiteral("shown again matches")), 0)
        << "the fonts of a page no longer shown were still held";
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

namespace {

// Set, to the name of a page of kPagesToLoad, in the child that shows it.
constexpr char kPageChild[] = "KRAX_PAGE_FONT_LOADS_PAGE_CHILD";

// Small pages, each of which needs a font that loading ahead might miss:
// shown each in a process of its own, as the text engine keeps the fonts it
// loaded for the rest of the process.
const struct
{
    const char* name;
    const char* what;
} kPagesToLoad[] = {
    // A turn that stops within a block goes on from there at the next; what
    // follows a letter there (a space, a digit, a comma) takes the letter's
    // script, and with it a font of its own in another format. Each turn
    // meets a few fonts, so where it stops depends on what comes before:
    // none, one or two words of another format first.
    {"after a letter 0", "letters of many scripts, each followed by a bold space and digit"},
    {"after a letter 1", "the same, after a word of another format"},
    {"after a letter 2", "the same, after two words of another format"},
    {"comma after a letter 0", "letters of many scripts, each followed by a bold comma"},
    {"comma after a letter 1", "the same, after a word of another format"},
    {"comma after a letter 2", "the same, after two words of another format"},
    // The least heading is of normal weight, so a bold one is a font of its
    // own: counted in bold, the two count as one, and the page as having
    // too few fonts to load ahead.
    {"h6 and bold h6", "h6 headings in seven scripts, each again in bold"},
    // Text in the default family, marked with no family, in styles of its own.
    {"default family's styles",
     "letters of many scripts, then bold, italic and headings in the default family"},
};

QString pageToLoad(const QString& name)
{
    const QStringList letters = lettersOfOtherFamilies(16);
    QString page;
    for (const auto& [after, mark] :
         {std::pair("after a letter ", " 1"), std::pair("comma after a letter ", ",")}) {
        for (int words = 0; words < 3; ++words) {
            if (name != QString::fromLatin1(after) + QString::number(words))
                continue;
            page = QStringLiteral("<p>");
            for (int word = 0; word < words; ++word)
                page += QStringLiteral("<i>%1</i>").arg(letters[word]);
            for (const QString& letter : letters)
                page += letter + QStringLiteral("<b>%1</b>").arg(QLatin1String(mark));
            return page + QStringLiteral("</p>");
        }
    }
    if (name == QStringLiteral("h6 and bold h6")) {
        // Of scripts the engine takes any family for: each letter's family
        // alone draws it, a font in each style.
        int headings = 0;
        for (const QString& letter : lettersOfOtherFamilies(32)) {
            if (headings == 7 || krax::fonts::ScriptTable::Needs(letter.at(0).script(),
                                                                 krax::fonts::ScriptTable::Need::TakenByGsub))
                continue;
            page += QStringLiteral("<h6>%1</h6><h6><b>%1</b></h6>").arg(letter.repeated(3));
            ++headings;
        }
    } else if (name == QStringLiteral("default family's styles")) {
        page = QStringLiteral("<p>") + letters.join(u' ') +
               QStringLiteral("</p><p><b>Bold</b></p><p><i>Italic</i></p><p><b><i>Both</i></b></p>");
        for (int level = 1; level <= 6; ++level)
            page += QStringLiteral("<h%1>Heading</h%1>").arg(level);
    }
    return page;
}

} // namespace

TEST(PageFontLoadsPageChild, ShowsThePageNamed)
{
    const QString name = qEnvironmentVariable(kPageChild);
    if (name.isEmpty())
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    const QString page = pageToLoad(name);
    ASSERT_FALSE(page.isEmpty()) << name.toStdString();
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    print("page", showTurnByTurn(view, page));
    std::printf("scripts: %lld\n", qlonglong(lettersOfOtherFamilies(16).size()));
    std::fflush(stdout);
}

// With a desktop's fonts, each of these pages needs fonts enough to have
// them loaded ahead, and once they are, the turn that shows the page, and
// those that lay it out whole and paint it, load none.
TEST_F(PageFontLoadsTest, EveryFontOfAPageIsLoadedAheadWhereverTheTurnsStop)
{
    for (const auto& [name, what] : kPagesToLoad) {
        SCOPED_TRACE(name);
        const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
            QStringLiteral("PageFontLoadsPageChild.*"), kPageChild, 300000, QString::fromLatin1(name));
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        const auto value = [&child](const char* figure) {
            return child.Value(QString::fromLatin1(figure)).toInt();
        };
        ASSERT_EQ(value("scripts"), 16) << child.output.toStdString();
        EXPECT_GT(value("page matches"), 10) << what << "\n" << child.output.toStdString();
        EXPECT_EQ(value("page from shown"), 0) << what << "\n" << child.output.toStdString();
    }
}

// The matches of fonts as each turn of a timer of the object begins.
class MatchesAtTurns : public QObject
{
public:
    explicit MatchesAtTurns(const krax::test::FontSearches& searches)
        : m_searches(searches)
    {}

    std::vector<int> atTurns;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The turns of the loads ahead come from a timer of their own.
        if (event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched))
            atTurns.push_back(m_searches.Matches());
        return QObject::eventFilter(watched, event);
    }

private:
    const krax::test::FontSearches& m_searches;
};

// A page rebuilt elsewhere (as a fuzz target rebuilds pages) and shown as the
// view shows the page its thread rebuilt, with the fonts the rebuild counted:
// they are loaded ahead, a few at each turn, and the turn that shows the
// page, and its layout and first paint after, load none.
TEST(PageFontLoadsRebuiltChild, ShowsAPageRebuiltElsewhereWithItsFontsLoadedAhead)
{
    if (qEnvironmentVariableIsEmpty(kChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    const QString text = hardPage("headings-no-font.html");
    ASSERT_FALSE(text.isEmpty());
    const std::atomic<bool> never = false;
    krax::controls::NetworkPageRebuilder::Spent spent;
    const std::optional<QByteArray> rebuilt = krax::controls::NetworkPageRebuilder::Rebuild(
        QByteArrayView(text.toUtf8()), never, krax::controls::NetworkPageRebuilder::Limits(), spent);
    ASSERT_TRUE(rebuilt);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(522, 341);
    view.show();
    QCoreApplication::processEvents();
    const krax::test::FontSearches searches;
    MatchesAtTurns turns(searches);
    QCoreApplication::instance()->installEventFilter(&turns);
    ASSERT_TRUE(krax::controls::HTMLViewerTVXTesting::ShowRebuiltPage(view, *rebuilt, spent.fontLoads));
    QCoreApplication::instance()->removeEventFilter(&turns);
    EXPECT_FALSE(view.PagePending());
    const int shown = searches.Matches();
    view.document()->documentLayout()->documentSize();
    view.grab();
    std::printf("turns: %zu\nmatches: %d\nmatches to show: %d\nmatches to lay out: %d\n",
                turns.atTurns.size(), shown, shown - (turns.atTurns.empty() ? 0 : turns.atTurns.back()),
                searches.Matches() - shown);
    std::fflush(stdout);
}

TEST_F(PageFontLoadsTest, APageRebuiltElsewhereIsShownWithItsFontsLoadedAhead)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("PageFontLoadsRebuiltChild.*"), kChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* figure) {
        return child.Value(QString::fromLatin1(figure)).toInt();
    };
    // Loaded over turns, and all of them before the page was shown.
    EXPECT_GT(value("turns"), 3) << child.output.toStdString();
    EXPECT_GT(value("matches"), value("turns")) << child.output.toStdString();
    EXPECT_EQ(value("matches to show"), 0) << child.output.toStdString();
    EXPECT_EQ(value("matches to lay out"), 0) << child.output.toStdString();
}

// However few fonts a page needs, a turn of the loads ahead looks through
// no more than its share of the page's characters: a long page of one font
// is looked through over many turns, not in one.
TEST(PageFontLoadsWalkTest, LooksThroughALongPageAFewCharactersAtEachTurn)
{
    QTextDocument view;
    constexpr qsizetype kCharacters = 8 * PageFontLoads::kCharactersPerTurn;
    const QByteArray page =
        "<p>" + QByteArray(kCharacters / 2, 'a') + "</p><p>" + QByteArray(kCharacters / 2, 'b') + "</p>";
    PageFontLoads loads(page, view, view.defaultFont());
    int turns = 0;
    while (!loads.Loaded() && turns < 1000) {
        loads.LoadNext();
        ++turns;
    }
    EXPECT_TRUE(loads.Loaded());
    EXPECT_GE(turns, 8);
    EXPECT_LE(turns, 10);
}

// A page given up in the pause after a few turns in a row leaves the pause
// as it was: the next page given waits for its end, so that giving pages up
// never keeps the thread busy for longer at a stretch.
TEST(PageFontsAheadTest, APageGivenUpDuringAPauseLeavesItToTheNextPage)
{
    QTextDocument view;
    const QByteArray longPage = "<p>" + QByteArray(8 * PageFontLoads::kCharactersPerTurn, 'a') + "</p>";
    PageFontsAhead ahead;
    const LoadTurns turns;
    std::vector<int> shown;
    const krax::test::HangWatchdog watchdog("the loads ahead", std::chrono::seconds(120));
    ahead.Load(longPage, view, view.defaultFont(), [&] {
        shown.push_back(1);
        return true;
    });
    while (turns.AfterPauses().size() < std::size_t(PageFontsAhead::kTurnsInARow))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ASSERT_EQ(turns.AfterPauses().size(), std::size_t(PageFontsAhead::kTurnsInARow));
    ASSERT_TRUE(ahead.Pending());
    ahead.Cancel();
    ahead.Load("<p>The next page.</p>", view, view.defaultFont(), [&] {
        shown.push_back(2);
        return true;
    });
    while (ahead.Pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(shown, std::vector<int>{2});
    const std::vector<bool> afterPauses = turns.AfterPauses();
    ASSERT_GT(afterPauses.size(), std::size_t(PageFontsAhead::kTurnsInARow));
    // The first page's turns in a row, then the next page's first turn at
    // the end of the pause they began.
    EXPECT_EQ(std::count(afterPauses.begin(), afterPauses.begin() + PageFontsAhead::kTurnsInARow, true), 0);
    EXPECT_TRUE(afterPauses[PageFontsAhead::kTurnsInARow]);
}

// Underlined, struck out, overlined or a link, text is drawn from the font
// the same text has without those lines: a page of such text has its fonts
// loaded in as many turns as the same page without them, each turn making
// its share. A page of text in every style names more fonts than a turn
// makes, with any fonts installed.
TEST(PageFontLoadsCountTest, LinesUnderOrThroughTextNameNoFontOfTheirOwn)
{
    int styles = 0;
    const QString plain =
        krax::test::inEveryStyle(QStringLiteral("Levels load faster, under and through."), styles);
    const QString lined = krax::test::inEveryStyle(
        QStringLiteral("Levels <a href=\"#levels\">load</a> <u>faster</u>, <s>under</s> "
                       "<span style=\"text-decoration: overline\">and</span> <u><s>through</s></u>."),
        styles);
    const auto turns = [](const QString& page) {
        QTextDocument view;
        PageFontLoads loads(page.toUtf8(), view, view.defaultFont());
        int turns = 0;
        while (!loads.Loaded() && turns < 100000) {
            loads.LoadNext();
            ++turns;
        }
        return turns;
    };
    const int plainTurns = turns(plain);
    ASSERT_GT(plainTurns, 1);
    EXPECT_EQ(turns(lined), plainTurns);
}

// The view has the fonts its marks name made for text of no script as it
// reads a page in (FontlessText), and the loads ahead make the fonts of the
// same page's formats before: each font the view makes, it finds made,
// with its size as the layout takes it on the device it lays out for (the
// smaller one of a subscript or superscript too). Were one made otherwise,
// the view would make it anew as the page is shown, in the turn that shows
// it. Text no font has is marked on any machine.
TEST(PageFontLoadsCountTest, TheFontsTheViewsMarksNameAreThoseLoadedAhead)
{
    const char32_t box = krax::test::characterNoFontHas();
    ASSERT_NE(box, 0u) << "every character is some installed font's";
    // With Arabic, which DejaVu Sans's oblique faces lack where its upright
    // ones have it: drawn from those, which the marks ask for by name.
    const QString marked = QStringLiteral("KRAX ") + QString::fromUcs4(&box, 1) +
                           QStringLiteral(" 2.1 \u0633\u0644\u0627\u0645");
    QString page;
    for (const char* block : {"p", "h1", "h3", "h6"}) {
        for (const char* inline_ : {"span", "b", "i", "small", "big", "sub", "sup", "tt", "u"})
            page += QStringLiteral("<%1><%2>%3</%2></%1>")
                        .arg(QLatin1String(block), QLatin1String(inline_), marked);
    }
    // In italic monospaced text, a letter DejaVu Sans Mono's oblique face
    // lacks and DejaVu Sans's has, and an Arabic letter neither's oblique
    // face has: DejaVu Sans in one style, from two of its faces.
    page += QStringLiteral("<p><tt><i>\u01c5 \u066e</i></tt></p>");
    // Laid out at a resolution of its own, in a size of its own.
    QImage device(8, 8, QImage::Format_RGB32);
    device.setDotsPerMeterX(5669);
    device.setDotsPerMeterY(5669);
    QTextDocument view;
    view.documentLayout()->setPaintDevice(&device);
    QFont font = view.defaultFont();
    font.setPointSizeF(13.5);
    PageFontLoads loads(page.toUtf8(), view, font);
    while (!loads.Loaded())
        loads.LoadNext();
    // Told apart as the engine tells its fonts apart: a line under text is
    // drawn by the layout, from the same font.
    const auto told = [](QFont made) {
        made.setUnderline(false);
        return made.key() + QStringLiteral(" at ") + QString::number(QFontInfo(made).pixelSize()) +
               QStringLiteral(" px");
    };
    QSet<QString> loaded;
    for (const QFont& made : loads.TakeFormatFonts())
        loaded.insert(told(made));
    QTextDocument shown;
    shown.documentLayout()->setPaintDevice(&device);
    shown.setDefaultFont(font);
    const QList<QFont> made = FontlessText::ReadIn(shown, [&] { shown.setHtml(page); });
    // The marked text in its styles, and in each subscript and superscript
    // at its smaller size besides.
    ASSERT_GE(made.size(), 20);
    for (const QFont& font : made)
        EXPECT_TRUE(loaded.contains(told(font))) << told(font).toStdString();
    // Italic text's in the book face, bold italic text's in the bold one.
    const auto named = std::count_if(made.begin(), made.end(), [](const QFont& font) {
        return !font.styleName().isEmpty() && QFontInfo(font).family() == QStringLiteral("DejaVu Sans");
    });
    EXPECT_GE(named, 3) << "DejaVu Sans's upright faces asked for by name: the base set's";
}

namespace {

// Set in the child that reads pages of monospaced text in.
constexpr char kProbeChild[] = "KRAX_PAGE_FONT_LOADS_PROBE_CHILD";

} // namespace

// Pages of monospaced text rebuilt, each read in for its fonts to be loaded
// ahead, in a size of its own: every font made for it is made there.
TEST(PageFontLoadsProbeChild, ReadsPagesOfMonospacedTextIn)
{
    if (qEnvironmentVariableIsEmpty(kProbeChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsProbeTest";
    const auto madeAsRead = [](const QString& body, qreal size) {
        const QString rebuilt = krax::controls::NetworkPageRebuilder::Rebuild(body);
        QTextDocument view;
        QFont font = view.defaultFont();
        font.setPointSizeF(size);
        const krax::test::FontSearches searches;
        const PageFontLoads loads(rebuilt.toUtf8(), view, font);
        return searches.Matches() + searches.Sorts();
    };
    const QString text = QStringLiteral("KRAX <tt>2.1</tt> loads <code>levels.plist</code> faster");
    // What the first page read makes once for all (the fonts' list, the
    // boxes' font) made first.
    madeAsRead(QStringLiteral("<p>") + text + QStringLiteral("</p>"), 8.5);
    const int oneStyle = madeAsRead(QStringLiteral("<p>") + text + QStringLiteral("</p>"), 9.5);
    int styles = 0;
    const int everyStyle = madeAsRead(krax::test::inEveryStyle(text, styles), 10.5);
    std::printf("every style: %d\none style: %d\n", everyStyle, oneStyle);
    std::fflush(stdout);
}

// The family a list of families resolves to (monospaced text's) is learnt
// from one font as the page is read in, ahead of the turns that load its
// fonts, whatever the sizes, weights and slants the list is drawn in: a page
// of monospaced text in every style has as many fonts made as it is read
// in as one in a single style, and the fonts of its styles are loaded over
// the turns, a few at each.
TEST(PageFontLoadsProbeTest, AFamilyListIsLearntFromOneFontWhateverItsStyles)
{
    const krax::test::ChildTestRun child =
        krax::test::runChildTestsAs(QStringLiteral("PageFontLoadsProbeChild.*"), kProbeChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const int oneStyle = child.Value(QStringLiteral("one style")).toInt();
    EXPECT_GT(oneStyle, 0) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("every style")).toInt(), oneStyle) << child.output.toStdString();
}

namespace {

// Set in the child that shows pages of marked text with the base font set.
constexpr char kMarkedChild[] = "KRAX_PAGE_FONT_LOADS_MARKED_CHILD";

} // namespace

// A page of few fonts, shown at once, whose text no font has is marked: the
// view holds the fonts its marks name while it is shown, and once another
// page is shown, no longer.
TEST(PageFontLoadsMarkedChild, HoldsTheFontsOfTheMarksWhileThePageIsShown)
{
    if (qEnvironmentVariableIsEmpty(kMarkedChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsMarkedTest";
    const char32_t box = krax::test::characterNoFontHas();
    ASSERT_NE(box, 0u) << "every character is some installed font's";
    const QString boxes = QString::fromUcs4(&box, 1).repeated(3);
    const QString marked =
        QStringLiteral("<h2>KRAX %1</h2><p>Levels %1 load <sub>%1</sub> faster.</p>").arg(boxes);
    // The fonts of the boxes the view holds: the program's font of boxes is
    // read from memory, and the font configuration matches nothing to make it.
    const auto boxFonts = [](const HTMLViewerTVX& view) {
        int fonts = 0;
        for (const QFont& font : krax::controls::HTMLViewerTVXTesting::MarkedFonts(view))
            fonts += font.families().contains(krax::fonts::MissingGlyphFont::Family()) ? 1 : 0;
        return fonts;
    };
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    view.LoadTemporaryPageTVX(marked);
    ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
    view.grab();
    std::printf("marked relayout matches: %d\n", relayoutMatches(view, 700));
    std::printf("marked held: %d\n", boxFonts(view));
    view.LoadTemporaryPageTVX(QStringLiteral("<p>Plain page.</p>"));
    ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
    view.grab();
    std::printf("held after another page: %d\n", boxFonts(view));
    std::fflush(stdout);
}

TEST(PageFontLoadsMarkedTest, TheFontsOfTheMarksAreHeldWhileThePageIsShownAndNoLonger)
{
    const krax::test::ChildTestRun child =
        krax::test::runChildTestsAs(QStringLiteral("PageFontLoadsMarkedChild.*"), kMarkedChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    // Laid out again at another width once the engine gave up the fonts no
    // one holds, the page made none of them again: the boxes' font in the
    // heading's size, the paragraph's, and the subscript's two.
    EXPECT_EQ(child.Value(QStringLiteral("marked relayout matches")), QStringLiteral("0"))
        << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("marked held")), QStringLiteral("4")) << child.output.toStdString();
    // Another page shown, they are no longer held: not kept for the life of
    // the view.
    EXPECT_EQ(child.Value(QStringLiteral("held after another page")), QStringLiteral("0"))
        << child.output.toStdString();
}

namespace {

// Set in the child that shows a page of many fonts with the base font set,
// as few faces as an ordinary machine has.
constexpr char kMachineChild[] = "KRAX_PAGE_FONT_LOADS_MACHINE_CHILD";

} // namespace

// A process of its own: the engine keeps the fonts it made for a while, so
// that in a process that made them before (an earlier test, a repeat of
// this one), the page would make none.
TEST(PageFontLoadsMachineChild, ShowsAPageOfManyFonts)
{
    if (qEnvironmentVariableIsEmpty(kMachineChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsMachineTest";
    // The pairs in each block and inline style the view keeps, at once.
    std::vector<std::pair<QString, QString>> styles;
    for (const char* block : {"p", "h1", "h2", "h3", "h4", "h5", "h6"}) {
        for (const char* inline_ : {"", "b", "i", "small", "sub", "tt"}) {
            const QString name = QString::fromLatin1(block);
            const QString inner = QString::fromLatin1(inline_);
            styles.emplace_back(QStringLiteral("<%1>x").arg(name) +
                                    (inner.isEmpty() ? QString() : QStringLiteral("<%1>").arg(inner)),
                                (inner.isEmpty() ? QString() : QStringLiteral("</%1>").arg(inner)) +
                                    QStringLiteral("</%1>").arg(name));
        }
    }
    const QString page = pairsPage(4, styles);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    print("machine", showTurnByTurn(view, page));
    std::fflush(stdout);
}

// Making a font costs the thread about a millisecond whatever the faces
// installed: with the base set's few faces, which match quickly, a page that
// names many fonts still has them made over turns, no more in one than a
// turn may make with no faces installed at all, and none once it is shown.
TEST(PageFontLoadsMachineTest, APageOfManyFontsIsLoadedOverTurnsWithFewFacesToo)
{
    const krax::test::ChildTestRun child =
        krax::test::runChildTestsAs(QStringLiteral("PageFontLoadsMachineChild.*"), kMachineChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto figure = [&](const char* name) {
        return child.Value(QStringLiteral("machine ") + QString::fromLatin1(name)).toInt();
    };
    constexpr qsizetype kMostInATurn = PageFontLoads::kFacesPerTurn / PageFontLoads::kMakingWeighsAsFaces;
    ASSERT_GT(figure("matches") + figure("sorts"), kMostInATurn) << "too few fonts named for the check\n"
                                                                 << child.output.toStdString();
    EXPECT_LE(figure("most loads"), kMostInATurn);
    EXPECT_GT(figure("until shown"), 2);
    EXPECT_EQ(figure("from shown"), 0);
}

namespace {

// Set in the child that shows styled text drawn from faces of plainer styles
// with the base font set.
constexpr char kPlainerFacesChild[] = "KRAX_PAGE_FONT_LOADS_PLAINER_FACES_CHILD";

} // namespace

TEST(PageFontLoadsPlainerFacesChild, ShowsStyledTextFromFacesOfPlainerStyles)
{
    if (qEnvironmentVariableIsEmpty(kPlainerFacesChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsPlainerFacesTest";
    // Arabic, which DejaVu Sans's oblique faces lack, a mathematical letter
    // its bold faces lack, and a Latin letter DejaVu Sans Mono's oblique
    // face lacks, in every style: DejaVu Sans's book and bold faces named
    // for the text in styles of their own, beside its faces of those styles.
    int styles = 0;
    const QString page = krax::test::inEveryStyle(
        QStringLiteral("\u01c5 \u066e \u0633\u0644\u0627\u0645 ") + QString::fromUcs4(U"\U0001D5A0"), styles);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    print("styled", showTurnByTurn(view, page));
    std::fflush(stdout);
}

// The fonts of faces named for text of another style are loaded ahead as
// any other: a page that names many with the base set has them made over
// the turns, and none once it is shown.
TEST(PageFontLoadsPlainerFacesTest, FacesNamedForTextOfAnotherStyleAreLoadedAhead)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsAs(
        QStringLiteral("PageFontLoadsPlainerFacesChild.*"), kPlainerFacesChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto figure = [&](const char* name) {
        return child.Value(QStringLiteral("styled ") + QString::fromLatin1(name)).toInt();
    };
    constexpr qsizetype kMostInATurn = PageFontLoads::kFacesPerTurn / PageFontLoads::kMakingWeighsAsFaces;
    ASSERT_GT(figure("matches"), kMostInATurn) << child.output.toStdString();
    EXPECT_GT(figure("until shown"), 2) << child.output.toStdString();
    EXPECT_EQ(figure("from shown"), 0) << child.output.toStdString();
}

namespace {

// Set, to "joined" or "apart", in the child that shows a page of words of
// scripts with symbols joined to them or set apart from them.
constexpr char kSymbolsChild[] = "KRAX_PAGE_FONT_LOADS_SYMBOLS_CHILD";

} // namespace

namespace {

// Whether the family has the character in a style, and is taken for text
// of the script in that style.
bool inAnyStyle(int family, char32_t character, QChar::Script script)
{
    using krax::fonts::FontStyle;
    for (int index = 0; index < FontStyle::kCount; ++index) {
        const FontStyle style = FontStyle::At(index);
        if (InstalledFonts::FamilyHas(family, character, style) &&
            InstalledFonts::FamilyTakes(family, script, style))
            return true;
    }
    return false;
}

// Symbols that no family the text engine takes for Devanagari has, each
// first found in a family of its own: joined to a Devanagari word, each is
// in the word's item yet drawn from its own family, which the engine would
// refuse for that item had the font not been made for text of no script
// first.
QStringList symbolsOfOtherFamilies(int count)
{
    QStringList symbols;
    std::set<int> families;
    for (char32_t c = 0x2190; c < 0x2C00 && symbols.size() < count; ++c) {
        const int family = InstalledFonts::FirstWith(c);
        if (QChar::category(c) != QChar::Symbol_Other || family < 0 || families.contains(family) ||
            InstalledFonts::FamilyIsColored(family))
            continue;
        bool taken = false;
        for (int other = 0; other < InstalledFonts::FamilyCount() && !taken; ++other)
            taken = inAnyStyle(other, c, QChar::Script_Devanagari);
        if (taken)
            continue;
        families.insert(family);
        symbols.append(QString::fromUcs4(&c, 1));
    }
    return symbols;
}

} // namespace

// A Devanagari word with symbols after it, each of another family, in every
// style, longer than the view shows whole: joined to the word, each symbol
// is in the word's item, whose script its family lacks, and set apart after
// a Latin letter it is in an item of its own; either way it is drawn from
// its own family alone.
TEST(PageFontLoadsSymbolsChild, ShowsSymbolsJoinedToWordsOrApart)
{
    const QString how = qEnvironmentVariable(kSymbolsChild);
    if (how.isEmpty())
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    const QString word = QStringLiteral("\u0928\u092f\u093e");
    const QStringList symbols = symbolsOfOtherFamilies(8);
    QString line;
    for (const QString& symbol : symbols)
        line += word + (how == u"joined" ? QString() : QStringLiteral(" x")) + symbol + u' ';
    int styles = 0;
    const QString page = krax::test::inEveryStyle(line, styles);
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    print("page",
          showTurnByTurn(view, QStringLiteral("<html><body>") + page + QStringLiteral("</body></html>")));
    const QString shown = view.document()->toPlainText();
    std::printf("per turn: %lld\nsymbols: %lld\nwords: %lld\nwords shown: %lld\ncut: %d\n",
                qlonglong(PageFontLoads::PerTurn()), qlonglong(symbols.size()),
                qlonglong(symbols.size()) * styles, qlonglong(shown.count(word)),
                int(shown.contains(u"not shown")));
    std::fflush(stdout);
}

// The budget lets through as much of a page as its layout may cost the
// view's thread, the fonts the engine makes for it most of all. Two pages
// of the same words and symbols, one with each symbol joined to its word
// (within the word's item, of a script its family lacks) and one with it
// set apart, name the same families in the same styles: each is cut where
// what it lets through has the font configuration match about as often as
// what the other lets through, and each has its fonts loaded ahead, no turn
// weighing the faces more often than a turn's share. Were a symbol within
// another script's item made a font of that script, or charged for more
// or fewer fonts than the engine makes for its format, the joined page
// would be let through further or less far for its matches than the other.
TEST_F(PageFontLoadsTest, APageIsCutByTheFontsItsFormatsMake)
{
    std::map<QString, krax::test::ChildTestRun> children;
    for (const char* how : {"joined", "apart"}) {
        SCOPED_TRACE(how);
        krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
            QStringLiteral("PageFontLoadsSymbolsChild.*"), kSymbolsChild, 300000, QString::fromLatin1(how));
        if (!child.finished && child.output.startsWith(QStringLiteral("no desktop font set")))
            GTEST_SKIP() << child.output.toStdString();
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        const auto value = [&child](const char* figure) {
            return child.Value(QString::fromLatin1(figure)).toInt();
        };
        // Longer than the budget lets through, and loaded ahead.
        ASSERT_EQ(value("cut"), 1) << child.output.toStdString();
        EXPECT_EQ(value("symbols"), 8) << child.output.toStdString();
        EXPECT_GT(value("words shown"), 0) << child.output.toStdString();
        EXPECT_GT(value("page until shown"), 3) << child.output.toStdString();
        EXPECT_EQ(value("page from shown"), 0) << child.output.toStdString();
        EXPECT_LE(value("page most loads"), value("per turn")) << child.output.toStdString();
        children.emplace(QString::fromLatin1(how), std::move(child));
    }
    const auto of = [&children](const char* how, const char* figure) {
        return children.at(QString::fromLatin1(how)).Value(QString::fromLatin1(figure)).toInt();
    };
    // Within a quarter of each other, either way: the same families in the
    // same styles, but for the apart page's Latin letters, drawn from the
    // default family.
    const int joined = of("joined", "page matches");
    const int apart = of("apart", "page matches");
    const auto told = [&] {
        return std::to_string(joined) + " matches to show " + std::to_string(of("joined", "words shown")) +
               " words with symbols joined, " + std::to_string(apart) + " to show " +
               std::to_string(of("apart", "words shown")) + " with symbols apart";
    };
    EXPECT_LE(4 * joined, 5 * apart) << told();
    EXPECT_LE(4 * apart, 5 * joined) << told();
}

namespace {

// Set, to "machine" or "desktop", in the child that shows a page of control
// and format characters and of every code point, with the base font set (a
// machine's few fonts) or the desktop's set.
constexpr char kControlsChild[] = "KRAX_PAGE_FONT_LOADS_CONTROLS_CHILD";

// The words of a notice, Latin, Greek and Cyrillic, each followed by the
// characters (in HTML).
QString afterWords(const QString& characters)
{
    QString text;
    for (const QString& word : {QStringLiteral("New levels"), QStringLiteral("\u039d\u03ad\u03b1"),
                                QStringLiteral("\u041d\u043e\u0432\u044b\u0435")})
        text += word + characters + QChar(u' ');
    return text;
}

// The control characters a page may hold, the format characters, and those
// that draw nothing, each once.
QString controlsAndFormats()
{
    QString characters;
    for (char32_t c = 1; c <= 0xE0FFF; ++c) {
        const QChar::Category category = QChar::category(c);
        const bool drawsNothing = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x2060 && c <= 0x206F) ||
                                  (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0xE0000 && c <= 0xE00FF);
        if (category == QChar::Other_Control || category == QChar::Other_Format || drawsNothing)
            characters += QString::fromUcs4(&c, 1);
    }
    return characters;
}

// Every code point of the planes Unicode assigns characters in, but the
// surrogates and private use, a paragraph for each 256.
QString everyCodePoint()
{
    QString page;
    for (char32_t first = 0x100; first < 0xE0100; first += 0x100) {
        if ((first >= 0x40000 && first < 0xE0000) || (first >= 0xD800 && first < 0xF900))
            continue;
        QString paragraph;
        for (char32_t c = first; c < first + 0x100; ++c)
            paragraph += QString::fromUcs4(&c, 1);
        page += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
    }
    return page;
}

} // namespace

// Words followed by DEL and C1 controls, literal and by the references HTML
// keeps as they are, the Arabic letter mark and other characters that draw
// nothing, in every style the view keeps; then every control and format
// character, and every code point: shown as the fonts a turn may make
// allow, none found by the engine's own search through the fonts. The
// fonts are read first, as the program reads them as it starts.
TEST(PageFontLoadsControlsChild, ShowsControlAndFormatCharactersInEveryStyle)
{
    if (qEnvironmentVariableIsEmpty(kControlsChild))
        GTEST_SKIP() << "only run as the child of PageFontLoadsTest";
    std::printf("faces: %d\n", InstalledFonts::FaceCount());
    int styles = 0;
    const QString page =
        QStringLiteral("<html><body>") +
        krax::test::inEveryStyle(
            afterWords(QStringLiteral("\u0001\u007f\u0081\u009f&#x7F;&#x81;&#x8D;&#x8F;&#x90;&#x9D;"
                                      "\u061c\u200b\u2066\u2069\ufeff")),
            styles) +
        QStringLiteral("<p>") + afterWords(controlsAndFormats()) + QStringLiteral("</p>") + everyCodePoint() +
        QStringLiteral("</body></html>");
    HTMLViewerTVX view(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view.resize(800, 600);
    print("page", showTurnByTurn(view, page));
    const QString shown = view.document()->toPlainText();
    std::printf("per turn: %lld\nstyles: %d\ncontrols shown: %lld\n", qlonglong(PageFontLoads::PerTurn()),
                styles, qlonglong(shown.count(QChar(0x9F))));
    std::fflush(stdout);
}

TEST(PageFontLoadsControlsTest, ControlAndFormatCharactersAreDrawnWithNoSearchThroughTheFonts)
{
    for (const char* fonts : {"machine", "desktop"}) {
        SCOPED_TRACE(fonts);
        const QString filter = QStringLiteral("PageFontLoadsControlsChild.*");
        krax::test::ChildTestRun child;
        if (fonts == std::string("machine")) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kControlsChild), QString::fromLatin1(fonts));
            child = krax::test::runChildTests(filter, environment, 600000);
        } else {
            child = krax::test::runChildTestsWithDesktopFonts(filter, kControlsChild, 600000,
                                                              QString::fromLatin1(fonts));
            if (!child.finished && child.output.startsWith(QStringLiteral("no desktop font set")))
                GTEST_SKIP() << child.output.toStdString();
        }
        ASSERT_TRUE(child.finished && child.exitCode == 0) << child.output.toStdString();
        const auto value = [&child](const char* figure) {
            return child.Value(QLatin1String(figure)).toInt();
        };
        // Shown from the first style on, over turns of their share each.
        EXPECT_GT(value("controls shown"), 3) << child.output.toStdString();
        EXPECT_GT(value("page until shown"), 2) << child.output.toStdString();
        EXPECT_EQ(value("page sorts"), 0) << child.output.toStdString();
        EXPECT_LE(value("page most loads"), value("per turn")) << child.output.toStdString();
        EXPECT_EQ(value("page from shown"), 0) << child.output.toStdString();
    }
}
