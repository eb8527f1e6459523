#include "ChildTestRun.h"
#include "FontSearches.h"
#include "HangWatchdog.h"
#include "PumpUntil.h"
#include "ShownPage.h"
#include "TextViewGestures.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/LineCharacters.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/text/HTMLViewerTVX.h"
#include "controls/text/HTMLViewerTVXTesting.h"
#include "controls/text/PageFontsAhead.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"
#include "platform/ProcessEnd.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <utility>

using krax::controls::HTMLViewerTVX;
using krax::controls::HTMLViewerTVXTesting;
using krax::controls::LayoutSteps;
using krax::controls::LineCharacters;
using krax::controls::NetworkPageRebuilder;
using krax::controls::PageFontLoads;
using krax::fonts::InstalledFonts;

namespace {

// Set in the children that change the view's font with the desktop's font
// set, to the case.
constexpr char kFontChangeChild[] = "KRAX_VIEW_FONT_CHANGE_CHILD";

// A view that counts the times it reads its page in.
class CountingView : public HTMLViewerTVX
{
public:
    explicit CountingView(PageOrigin origin = PageOrigin::Network)
        : HTMLViewerTVX(nullptr, origin)
    {
        resize(800, 600);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        reads += type == QTextDocument::HtmlResource ? 1 : 0;
        return HTMLViewerTVX::loadResource(type, name);
    }

    int reads = 0;
};

// Some 60 KB of words of ten scripts, each drawn from a family of its own
// with the desktop's fonts, each joined with no space to a symbol none of
// those families has, over the styles the view keeps.
QString pageOfJoins()
{
    static const char16_t* const kWords[] = {
        u"\u0710\u0712\u0713\u0715",
        u"\u0915\u093e\u0930\u094d\u092f",
        u"\u0995\u09be\u099c",
        u"\u0b95\u0bbe\u0bb2\u0bae\u0bcd",
        u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",
        u"\u1780\u17d2\u1798\u17c2\u179a",
        u"\u0d9a\u0dcf\u0dbd\u0dba",
        u"\u0d15\u0d3e\u0d32\u0d02",
        u"\u0a95\u0abe\u0aae",
        u"\u05e2\u05d1\u05e8\u05d9\u05ea",
    };
    static const char16_t kSymbols[] = u"\u2605\u2211\u2318\u2713\u260e\u266b";
    static const char* const kStyles[] = {"h1", "h2", "h3",    "h4",  "h5",  "h6", "p",
                                          "b",  "i",  "small", "sub", "sup", "tt", "code"};
    QString body;
    for (int line = 0; body.toUtf8().size() < 60 * 1024; ++line) {
        const QString style = QString::fromLatin1(kStyles[line % std::size(kStyles)]);
        const bool block = style.startsWith(u'h') || style == u"p";
        QString words;
        for (std::size_t word = 0; word < std::size(kWords); ++word)
            words += QString::fromUtf16(kWords[word]) + QChar(kSymbols[(line + word) % 6]) + u' ';
        body += block ? QStringLiteral("<%1>%2</%1>").arg(style, words)
                      : QStringLiteral("<p><%1>%2</%1></p>").arg(style, words);
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// What the view's thread did, turn by turn of the event loop, from a change
// of the font until the page is shown in it, laid out whole and painted.
struct Turns
{
    int eventLoads = 0; // fonts matched and sorted in the turns of the changes
    int mostLoads = 0;  // in any turn after
    int turns = 0;
};

// Runs the changes (each a turn of its own where `turnByTurn`, else all in
// one), then the event loop until the page shown is in the view's font (and
// a page from the network laid out whole), and paints it.
Turns changeAndTakeFont(HTMLViewerTVX& view, const std::vector<std::function<void()>>& changes,
                        bool turnByTurn)
{
    const krax::test::FontSearches searches;
    const krax::test::HangWatchdog watchdog("the page in a new font", std::chrono::seconds(240));
    Turns turns;
    int before = 0;
    const auto loads = [&] {
        const int now = searches.Matches() + searches.Sorts();
        return now - std::exchange(before, now);
    };
    for (const std::function<void()>& change : changes) {
        change();
        turns.eventLoads += loads();
        if (turnByTurn) {
            // A turn that does not wait: what is due runs, and the next
            // change comes at once.
            QCoreApplication::processEvents();
            turns.mostLoads = std::max(turns.mostLoads, loads());
        }
    }
    const auto turn = [&] {
        ++turns.turns;
        turns.mostLoads = std::max(turns.mostLoads, loads());
    };
    while (view.FontPending() || view.PagePending()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turn();
    }
    // A page from the network is laid out in steps after what is seen; one of
    // the program's, as it is painted.
    while (view.Origin() == HTMLViewerTVX::PageOrigin::Network &&
           !LayoutSteps::LaidOutWhole(*view.document())) {
        QCoreApplication::processEvents();
        turn();
    }
    view.grab();
    turn();
    return turns;
}

// Whether every cluster of the text of the document is drawn with a glyph
// of a font, not as the box of a glyph the font lacks; those that are not,
// as "block:glyph" from the first. The runs are those laid out over the
// whole block: a block's layout holds no text of its own, so that the runs
// of "all its text" are none.
QStringList drawnAsNoGlyph(const QTextDocument& document)
{
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (const QGlyphRun& run : layout->glyphRuns(0, block.length())) {
            const QList<quint32> glyphs = run.glyphIndexes();
            for (qsizetype at = 0; at < glyphs.size(); ++at) {
                if (glyphs[at] == 0 && run.rawFont().familyName() != krax::fonts::MissingGlyphFont::Family())
                    missing.append(QStringLiteral("%1:%2").arg(block.blockNumber()).arg(at));
            }
        }
    }
    return missing;
}

void printTurns(const char* name, const Turns& turns, const CountingView& view, qreal grown)
{
    std::printf("%s event loads: %d\n%s most loads: %d\n%s reads: %d\n%s grown: %g\n", name, turns.eventLoads,
                name, turns.mostLoads, name, view.reads, name, grown);
}

} // namespace

// With the desktop's fonts, a burst of 40 steps of the wheel over a notice of
// 60 KB of words joined to symbols, in one turn and in 40 turns that follow
// each other with no wait: the view makes no font in the turns of the
// steps, no later turn makes more than its share, and the page is read
// again once, at the last size.
TEST(ViewFontChangeChild, TakesTheLastOfABurstOfWheelSteps)
{
    if (qEnvironmentVariable(kFontChangeChild) != QLatin1String("burst"))
        GTEST_SKIP() << "only run as the child of ViewFontChangeTest";
    const QString page = pageOfJoins();
    for (const bool turnByTurn : {false, true}) {
        CountingView view;
        view.LoadTemporaryPageTVX(page);
        ASSERT_TRUE(krax::test::waitForPage(view, std::chrono::seconds(120)));
        while (!LayoutSteps::LaidOutWhole(*view.document()))
            QCoreApplication::processEvents();
        const qreal shownAt = view.document()->defaultFont().pointSizeF();
        view.reads = 0;
        std::vector<std::function<void()>> steps(40, [&view] { krax::test::zoomStep(view, 1); });
        const Turns turns = changeAndTakeFont(view, steps, turnByTurn);
        printTurns(turnByTurn ? "turn by turn" : "one turn", turns, view,
                   view.document()->defaultFont().pointSizeF() - shownAt);
        std::printf("%s boxes: %lld\n", turnByTurn ? "turn by turn" : "one turn",
                    qlonglong(drawnAsNoGlyph(*view.document()).size()));
    }
    std::printf("per turn: %lld\n", qlonglong(PageFontLoads::PerTurn()));
    std::fflush(stdout);
}

TEST(ViewFontChangeTest, ABurstOfWheelStepsIsTakenOnceAtTheLastSizeWithinEachTurnsShare)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ViewFontChangeChild.*"), kFontChangeChild, 600000, QStringLiteral("burst"));
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const int perTurn = child.Value(QStringLiteral("per turn")).toInt();
    ASSERT_GT(perTurn, 0) << child.output.toStdString();
    for (const char* name : {"one turn", "turn by turn"}) {
        SCOPED_TRACE(name);
        const auto of = [&](const char* figure) {
            return child.Value(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(figure)));
        };
        EXPECT_EQ(of("event loads"), QStringLiteral("0")) << child.output.toStdString();
        EXPECT_LE(of("most loads").toInt(), perTurn) << child.output.toStdString();
        EXPECT_EQ(of("reads"), QStringLiteral("1")) << child.output.toStdString();
        EXPECT_EQ(of("grown"), QStringLiteral("40")) << child.output.toStdString();
        EXPECT_EQ(of("boxes"), QStringLiteral("0")) << child.output.toStdString();
    }
}

namespace {

// A notice whose fonts are loaded ahead with the desktop's fonts.
const QString kManyFontsPage = QStringLiteral(
    "<h1>\u0928\u092e\u0938\u094d\u0924\u0947 \u09ac\u09be\u0982\u09b2\u09be \u0ba4\u0bae\u0bbf\u0bb4\u0bcd "
    "\u0c24\u0c46\u0c32\u0c41\u0c17\u0c41</h1><h2>\u0d2e\u0d32\u0d2f\u0d3e\u0d33\u0d02 "
    "\u0dc3\u0dd2\u0d82\u0dc4\u0dbd \u1781\u17d2\u1798\u17c2\u179a \u0723\u0720\u0721\u0710</h2>"
    "<p><b>\u0a2a\u0a70\u0a1c\u0a3e\u0a2c\u0a40</b> <i>\u0a97\u0ac1\u0a9c\u0ab0\u0abe\u0aa4\u0ac0</i> "
    "<tt>\u0b13\u0b21\u0b3c\u0b3f\u0b06</tt> \u4e2d\u6587 \u10d0\u10d1 \u0561\u0562</p>");
const QString kOtherPage = QStringLiteral("<p>The other notice \u0928\u092f\u093e.</p>");

// The fonts the view holds for the page shown, each by its key.
std::set<QString> markedFontKeys(const HTMLViewerTVX& view)
{
    std::set<QString> keys;
    for (const QFont& font : HTMLViewerTVXTesting::MarkedFonts(view))
        keys.insert(font.key());
    return keys;
}

// Runs the event loop until the view has nothing under way.
bool settle(const HTMLViewerTVX& view)
{
    return krax::test::pumpUntil([&view] { return !view.FontPending() && !view.PagePending(); },
                                 std::chrono::seconds(120));
}

// Shows the page in a view new to it as one shown in the font from the start
// shows it. The first page has the view take the style's family; the font
// set after it, the view keeps.
void showInTheFontFromTheStart(HTMLViewerTVX& fresh, const QString& page, const QFont& font)
{
    fresh.LoadTemporaryPageTVX(kOtherPage);
    EXPECT_TRUE(settle(fresh));
    fresh.setFont(font);
    fresh.LoadTemporaryPageTVX(page);
    EXPECT_TRUE(settle(fresh));
}

// Has the view draw in the family, its size grown by so many points.
void setFamily(HTMLViewerTVX& view, const char* family, qreal grown = 0)
{
    QFont font = view.font();
    font.setFamilies({QString::fromLatin1(family)});
    font.setPointSizeF(font.pointSizeF() + grown);
    view.setFont(font);
}

// Shows the notice of many fonts, changes the view's font (`first`), and
// changes it again (`second`) once the fonts of the first are loading.
void changeWhileTheChangeLoads(HTMLViewerTVX& view, const std::function<void()>& first,
                               const std::function<void()>& second)
{
    view.LoadTemporaryPageTVX(kManyFontsPage);
    ASSERT_TRUE(settle(view));
    first();
    ASSERT_TRUE(krax::test::pumpUntil([&] { return HTMLViewerTVXTesting::FontsLoading(view); }));
    second();
    EXPECT_TRUE(view.FontPending());
}

} // namespace

// What a reader does while a page takes a new font, with the desktop's
// fonts: each ends with the page asked for last, in the view's font, marked
// for it and holding its formats' fonts at its size.
TEST(ViewFontChangeChild, ShowsThePageAskedForLastInTheViewsFont)
{
    if (qEnvironmentVariable(kFontChangeChild) != QLatin1String("during"))
        GTEST_SKIP() << "only run as the child of ViewFontChangeTest";
    ASSERT_TRUE(PageFontLoads::LoadedAhead(100));
    // The formats' fonts a page is held with, shown afresh in a view of the
    // font.
    const auto freshFonts = [](HTMLViewerTVX::PageOrigin origin, const QString& page, const QFont& font) {
        CountingView fresh(origin);
        showInTheFontFromTheStart(fresh, page, font);
        return std::make_pair(markedFontKeys(fresh), fresh.document()->toPlainText());
    };
    struct Case
    {
        const char* name;
        std::function<void(CountingView&)> act;
        const QString* shown;
        HTMLViewerTVX::PageOrigin origin = HTMLViewerTVX::PageOrigin::Network;
    };
    const Case cases[] = {
        // The wheel turned while the page's fonts load, before it is shown.
        {"zoom while loading",
         [](CountingView& view) {
             view.LoadTemporaryPageTVX(kManyFontsPage);
             ASSERT_TRUE(krax::test::pumpUntil(
                 [&] { return krax::test::rebuildingThreads().isEmpty() && view.PagePending(); }));
             krax::test::zoomStep(view, 1);
             krax::test::zoomStep(view, 1);
             EXPECT_TRUE(view.PagePending());
             EXPECT_FALSE(view.FontPending());
         },
         &kManyFontsPage},
        // Another page given in the turn of the zoom, and once the page shown
        // has its fonts loading in the new font.
        {"page given as the zoom comes",
         [](CountingView& view) {
             view.LoadTemporaryPageTVX(kManyFontsPage);
             ASSERT_TRUE(settle(view));
             krax::test::zoomStep(view, 1);
             EXPECT_TRUE(view.FontPending());
             EXPECT_FALSE(view.PagePending());
             view.LoadTemporaryPageTVX(kOtherPage);
             EXPECT_TRUE(view.PagePending());
             EXPECT_FALSE(view.FontPending());
         },
         &kOtherPage},
        {"page given while the zoom loads",
         [](CountingView& view) {
             view.LoadTemporaryPageTVX(kOtherPage);
             ASSERT_TRUE(settle(view));
             view.LoadTemporaryPageTVX(kManyFontsPage);
             ASSERT_TRUE(settle(view));
             krax::test::zoomStep(view, 2);
             QCoreApplication::processEvents();
             QCoreApplication::processEvents();
             EXPECT_TRUE(view.FontPending());
             view.LoadTemporaryPageTVX(kOtherPage);
             EXPECT_FALSE(view.FontPending());
         },
         &kOtherPage},
        // The page shown read again (a reload) before the zoom is taken.
        {"page read again during the zoom",
         [](CountingView& view) {
             view.LoadTemporaryPageTVX(kManyFontsPage);
             ASSERT_TRUE(settle(view));
             krax::test::zoomStep(view, -1);
             view.reload();
             EXPECT_TRUE(view.FontPending());
         },
         &kManyFontsPage},
        // The family changed over a page marked for the one before.
        {"family changed",
         [](CountingView& view) {
             view.LoadTemporaryPageTVX(kManyFontsPage);
             ASSERT_TRUE(settle(view));
             setFamily(view, "Noto Serif");
         },
         &kManyFontsPage},
        // A second change while the fonts of the first load: they are loaded
        // again in the second, and the page shown in it. At sizes no case
        // before took, whose fonts are made anew.
        {"zoom while the zoom loads",
         [](CountingView& view) {
             changeWhileTheChangeLoads(
                 view, [&] { krax::test::zoomStep(view, 3); }, [&] { krax::test::zoomStep(view, 1); });
         },
         &kManyFontsPage},
        {"family changed while the family loads",
         [](CountingView& view) {
             changeWhileTheChangeLoads(
                 view, [&] { setFamily(view, "Noto Serif"); }, [&] { setFamily(view, "DejaVu Serif", 1.5); });
         },
         &kManyFontsPage},
        // The same of a page of the program's, shown as it was given: its
        // fonts are loaded ahead for a change of the font alone.
        {"zoom of the program's page while its zoom loads",
         [](CountingView& view) {
             changeWhileTheChangeLoads(
                 view, [&] { krax::test::zoomStep(view, 5); }, [&] { krax::test::zoomStep(view, 1); });
         },
         &kManyFontsPage, HTMLViewerTVX::PageOrigin::Program},
    };
    for (const Case& c : cases) {
        CountingView view(c.origin);
        c.act(view);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << c.name;
        // Every turn until the page is shown in the view's font, laid out
        // whole and painted.
        const Turns turns = changeAndTakeFont(view, {}, false);
        const bool settled = !view.FontPending() && !view.PagePending();
        const auto [fonts, text] = freshFonts(c.origin, *c.shown, view.font());
        const std::set<QString> held = markedFontKeys(view);
        std::printf(
            "%s settled: %d\n%s most loads: %d\n%s in view font: %d\n%s same text: %d\n%s same fonts: %d\n"
            "%s boxes: %lld\n",
            c.name, int(settled), c.name, turns.mostLoads, c.name,
            int(QFontInfo(view.document()->defaultFont()).pointSizeF() ==
                    QFontInfo(view.font()).pointSizeF() &&
                QFontInfo(view.document()->defaultFont()).family() == QFontInfo(view.font()).family()),
            c.name, int(view.document()->toPlainText() == text), c.name, int(held == fonts), c.name,
            qlonglong(drawnAsNoGlyph(*view.document()).size()));
    }
    std::printf("per turn: %lld\n", qlonglong(PageFontLoads::PerTurn()));
    std::fflush(stdout);
}

TEST(ViewFontChangeTest, ThePageAskedForLastIsShownInTheViewsFontWhateverComesDuringAChange)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ViewFontChangeChild.*"), kFontChangeChild, 600000, QStringLiteral("during"));
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const int perTurn = child.Value(QStringLiteral("per turn")).toInt();
    ASSERT_GT(perTurn, 0) << child.output.toStdString();
    for (const char* name :
         {"zoom while loading", "page given as the zoom comes", "page given while the zoom loads",
          "page read again during the zoom", "family changed", "zoom while the zoom loads",
          "family changed while the family loads", "zoom of the program's page while its zoom loads"}) {
        SCOPED_TRACE(name);
        const auto of = [&](const char* figure) {
            return child.Value(QStringLiteral("%1 %2").arg(QLatin1String(name), QLatin1String(figure)));
        };
        EXPECT_EQ(of("settled"), QStringLiteral("1")) << child.output.toStdString();
        // The page in the new font was shown with its fonts loaded ahead in
        // it: no turn made more than its share.
        EXPECT_LE(of("most loads").toInt(), perTurn) << child.output.toStdString();
        EXPECT_EQ(of("in view font"), QStringLiteral("1")) << child.output.toStdString();
        EXPECT_EQ(of("same text"), QStringLiteral("1")) << child.output.toStdString();
        EXPECT_EQ(of("same fonts"), QStringLiteral("1")) << child.output.toStdString();
        EXPECT_EQ(of("boxes"), QStringLiteral("0")) << child.output.toStdString();
    }
}

// A page shown before the fonts are read is drawn unmarked; zoomed once they
// are, it is read again in the new font and marked for it: what the default
// family lacks is drawn from the families that have it, never as the
// default family's missing glyph.
TEST(ViewFontChangeChild, ZoomsAPageShownBeforeTheFontsWereRead)
{
    if (qEnvironmentVariable(kFontChangeChild) != QLatin1String("unmarked"))
        GTEST_SKIP() << "only run as the child of ViewFontChangeTest";
    ASSERT_FALSE(InstalledFonts::IsRead());
    CountingView view(HTMLViewerTVX::PageOrigin::Program);
    view.LoadTemporaryPageTVX(
        QStringLiteral("<p>\u4e2d\u6587 \u0928\u092e\u0938\u094d\u0924\u0947 KRAX</p>"));
    std::printf("before read: %d\n", int(InstalledFonts::IsRead()));
    ASSERT_TRUE(InstalledFonts::ReadAhead());
    krax::platform::ProcessEnd::WaitForThreads();
    ASSERT_TRUE(InstalledFonts::IsRead());
    view.zoomIn(2);
    ASSERT_TRUE(settle(view));
    view.grab();
    std::printf("boxes: %lld\nmarked: %d\n", qlonglong(drawnAsNoGlyph(*view.document()).size()),
                int(bool(view.document()->defaultFont().styleStrategy() & QFont::NoFontMerging)));
    std::fflush(stdout);
}

TEST(ViewFontChangeTest, APageShownBeforeTheFontsWereReadIsMarkedForTheFontItIsZoomedTo)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ViewFontChangeChild.*"), kFontChangeChild, 300000, QStringLiteral("unmarked"));
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("before read")), QStringLiteral("0")) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("boxes")), QStringLiteral("0")) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("marked")), QStringLiteral("1")) << child.output.toStdString();
}

namespace {

// A word of 60,000 letters: the more lines its letters take, the more it
// costs to lay out (the layout walks the rest of the word again at every
// line it breaks it at), and the sooner it is cut.
QString pageCutBySize()
{
    return QStringLiteral("<p>Before.</p><p>") + QString(60000, QChar(u'a')) + QStringLiteral(" after.</p>");
}

// The text of the page as a rebuild for the size of the font at the
// resolution keeps it.
QString rebuiltFor(const QString& page, const QFont& font, int dpi)
{
    NetworkPageRebuilder::Limits limits;
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72;
    limits.letterScale = LineCharacters::ScaleOf(pixels);
    QTextDocument document;
    document.setHtml(QString::fromUtf8(NetworkPageRebuilder::Rebuild(page.toUtf8(), limits)));
    return document.toPlainText();
}

} // namespace

// A page cut for the size it was first shown at is rebuilt for each size it
// is shown at: zoomed in, it shows what a page rebuilt for that size shows,
// at the place it was read at.
TEST(ViewFontChangeTest, APageIsCutForTheSizeItIsShownAt)
{
    const QString page = pageCutBySize();
    CountingView view;
    view.LoadTemporaryPageTVX(page);
    ASSERT_TRUE(settle(view));
    const QString atFirst = view.document()->toPlainText();
    EXPECT_EQ(atFirst, rebuiltFor(page, view.font(), view.viewport()->logicalDpiY()));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const int readAt = view.cursorForPosition(QPoint(0, 0)).position();
    view.reads = 0;
    int rebuilds = 0;
    HTMLViewerTVXTesting::OnRebuildStarted(view, [&rebuilds] { ++rebuilds; });
    for (int step = 0; step < 10; ++step)
        krax::test::zoomStep(view, 1);
    EXPECT_TRUE(view.FontPending());
    ASSERT_TRUE(settle(view));
    // Rebuilt once, for the last size: the steps' turn starts none.
    EXPECT_EQ(rebuilds, 1);
    const QString zoomed = view.document()->toPlainText();
    EXPECT_EQ(zoomed, rebuiltFor(page, view.font(), view.viewport()->logicalDpiY()));
    EXPECT_LT(zoomed.size(), atFirst.size());
    EXPECT_EQ(view.reads, 1);
    // Still read where it was: the character at the top left is the one
    // that was there, or on the line before it.
    const QTextCursor top = view.cursorForPosition(QPoint(0, 0));
    EXPECT_LE(top.position(), readAt);
    EXPECT_GE(top.position() + 40, readAt);
}

// A page whose rebuild has answered, the answer not yet taken, as the view is
// zoomed ten steps in one turn: it is shown as a rebuild for the new size
// shows it, never cut for the size it was given at and drawn at the new one.
TEST(ViewFontChangeTest, APageAnsweredAsTheViewIsZoomedIsShownCutForTheNewSize)
{
    const QString page = pageCutBySize();
    CountingView view;
    view.LoadTemporaryPageTVX(kOtherPage);
    ASSERT_TRUE(settle(view));
    const int dpi = view.viewport()->logicalDpiY();
    const QString cutAtFirst = rebuiltFor(page, view.font(), dpi);
    view.reads = 0;
    view.LoadTemporaryPageTVX(page);
    krax::test::waitForRebuildsWithoutEvents();
    int rebuilds = 0;
    HTMLViewerTVXTesting::OnRebuildStarted(view, [&rebuilds] { ++rebuilds; });
    for (int step = 0; step < 10; ++step)
        krax::test::zoomStep(view, 1);
    ASSERT_TRUE(settle(view));
    // The answer for the size it was given at is rebuilt once, for the last,
    // and read in once, as that rebuild answered it.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(view.reads, 1);
    const QString shown = view.document()->toPlainText();
    const QString cutForTheSize = rebuiltFor(page, view.font(), dpi);
    std::printf("characters cut for the first size: %lld\ncharacters shown: %lld\n"
                "characters cut for the size shown: %lld\n",
                qlonglong(cutAtFirst.size()), qlonglong(shown.size()), qlonglong(cutForTheSize.size()));
    ASSERT_LT(cutForTheSize.size(), cutAtFirst.size());
    EXPECT_EQ(shown.size(), cutForTheSize.size());
    EXPECT_TRUE(shown == cutForTheSize);
    EXPECT_EQ(QFontInfo(view.document()->defaultFont()).pointSizeF(), QFontInfo(view.font()).pointSizeF());
}

namespace {

// The height the view lays its page out to.
qreal laidOutHeight(const HTMLViewerTVX& view)
{
    return view.document()->documentLayout()->documentSize().height();
}

} // namespace

// A view moved to a screen of another resolution, its font the same: the
// page shown is read again and laid out for that screen, as a view shown
// there first lays it out. A page from the network is cut for the size of
// its letters, which the resolution changes too; a page of the program's is
// cut for none, and only the resolution tells that it is to be laid out
// again.
TEST(ViewFontChangeChild, MovesToAScreenOfAnotherResolution)
{
    if (qEnvironmentVariable(kFontChangeChild) != QLatin1String("dpi"))
        GTEST_SKIP() << "only run as the child of ViewFontChangeTest";
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    for (const auto& [name, origin] : {std::pair("network", HTMLViewerTVX::PageOrigin::Network),
                                       std::pair("program", HTMLViewerTVX::PageOrigin::Program)}) {
        const auto showOn = [origin](CountingView& view, QScreen* screen) {
            view.show();
            view.windowHandle()->setScreen(screen);
            view.LoadTemporaryPageTVX(kOtherPage);
            EXPECT_TRUE(settle(view));
            view.grab();
        };
        CountingView view(origin);
        showOn(view, screens[0]);
        const qreal before = laidOutHeight(view);
        view.reads = 0;
        view.windowHandle()->setScreen(screens[1]);
        const bool pending = view.FontPending();
        ASSERT_TRUE(settle(view));
        view.grab();
        CountingView there(origin);
        showOn(there, screens[1]);
        std::printf("%s pending: %d\n%s reads: %d\n%s before: %g\n%s after: %g\n%s there: %g\n", name,
                    int(pending), name, view.reads, name, before, name, laidOutHeight(view), name,
                    laidOutHeight(there));
    }
    std::fflush(stdout);
}

TEST(ViewFontChangeTest, AViewMovedToAScreenOfAnotherResolutionLaysItsPageOutForIt)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile screens(folder.filePath(QStringLiteral("screens.json")));
    ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
    screens.write(R"({"screens": [
        {"name": "a", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "b", "x": 1280, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 144, "logicalBaseDpi": 96}
    ]})");
    screens.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFontChangeChild), QStringLiteral("dpi"));
    // Two screens of their own resolution, which the view's font follows.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + screens.fileName());
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    const krax::test::ChildTestRun child =
        krax::test::runChildTests(QStringLiteral("ViewFontChangeChild.*"), environment, 120000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    for (const char* origin : {"network", "program"}) {
        SCOPED_TRACE(origin);
        const auto value = [&child, origin](const char* name) {
            return child.Value(QStringLiteral("%1 %2").arg(QLatin1String(origin), QLatin1String(name)));
        };
        EXPECT_EQ(value("pending"), QStringLiteral("1")) << child.output.toStdString();
        EXPECT_EQ(value("reads"), QStringLiteral("1")) << child.output.toStdString();
        EXPECT_GT(value("after").toDouble(), value("before").toDouble()) << child.output.toStdString();
        EXPECT_EQ(value("after"), value("there")) << child.output.toStdString();
    }
}

namespace {

// What the child that zooms in each turn of the loads with the desktop's
// fonts has kFontChangeChild set to.
constexpr char kLoadTurnsValue[] = "turns";

// A notice of words of four scripts in every style the view keeps: drawn
// from four families with the desktop's fonts, from three with the base
// set's (which draws two of the scripts as boxes), so many fonts with
// either set that they are loaded ahead, over a few turns.
QString pageOfEveryStyleAndScript()
{
    static const char* const kStyles[] = {"h1", "h2", "h3",    "h4",  "h5",  "h6", "p",
                                          "b",  "i",  "small", "sub", "sup", "tt", "code"};
    const QString words = QStringLiteral("Levels \u4e2d\u6587 \u0928\u092e\u0938\u094d\u0924\u0947 "
                                         "\u09ac\u09be\u0982\u09b2\u09be. ");
    QString body;
    for (const char* style : kStyles) {
        const QString name = QString::fromLatin1(style);
        const QString text = words + words + words;
        body += name.startsWith(u'h') || name == u"p" ? QStringLiteral("<%1>%2</%1>").arg(name, text)
                                                      : QStringLiteral("<p><%1>%2</%1></p>").arg(name, text);
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// Counts the turns of the loads of a view's fonts ahead, and has a change
// come in the turn given, before the turn's work. The turns are the
// timeouts of the application's timers that fire while the view has fonts
// loading: the loads' own (the view takes a new font at a turn before its
// fonts begin to load, and a pause that ends with no page pending loads
// nothing), from the turn that reads the page in to the turn that shows it.
class ChangeInATurnOfTheLoads : public QObject
{
public:
    ChangeInATurnOfTheLoads(const HTMLViewerTVX& view, int turn, std::function<void()> change)
        : m_view(view)
        , m_turn(turn)
        , m_change(std::move(change))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ChangeInATurnOfTheLoads() override { QCoreApplication::instance()->removeEventFilter(this); }
    ChangeInATurnOfTheLoads(const ChangeInATurnOfTheLoads&) = delete;
    ChangeInATurnOfTheLoads& operator=(const ChangeInATurnOfTheLoads&) = delete;

    int Turns() const { return m_turns; }
    bool Changed() const { return m_changed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) &&
            HTMLViewerTVXTesting::FontsLoading(m_view)) {
            if (m_turns == m_turn && !m_changed) {
                m_changed = true;
                m_change();
            }
            ++m_turns;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const HTMLViewerTVX& m_view;
    const int m_turn;
    const std::function<void()> m_change;
    int m_turns = 0;
    bool m_changed = false;
};

// A page laid out whole: its height, and its text.
struct LaidOut
{
    qreal height = 0;
    QString text;

    bool operator==(const LaidOut&) const = default;
};

LaidOut laidOutWhole(HTMLViewerTVX& view)
{
    QTextDocument& document = *view.document();
    LayoutSteps::LayOutThrough(document, document.lastBlock());
    return {document.documentLayout()->documentSize().height(), document.toPlainText()};
}

// The page as a view that shows it in the font from the start lays it out.
LaidOut shownAfresh(HTMLViewerTVX::PageOrigin origin, const QString& page, const QFont& font)
{
    CountingView fresh(origin);
    showInTheFontFromTheStart(fresh, page, font);
    return laidOutWhole(fresh);
}

// How a zoom in each turn of the loads of one way ended: the turns the
// loads took undisturbed, and the turns whose zoom left the page in another
// font than the view's, or laid out otherwise than in it.
struct Sweep
{
    const char* way;
    int turns = 0;
    QStringList wrong;
};

// For each way a page's fonts come to be loaded ahead (a page given, the
// page shown zoomed, a page of the program's zoomed), a step of the wheel
// in each turn of the loads in turn, the loads run once undisturbed first
// to count them.
std::vector<Sweep> zoomInEachTurnOfTheLoads(const QString& page)
{
    struct Way
    {
        const char* name;
        HTMLViewerTVX::PageOrigin origin;
        bool given; // else shown, then zoomed a step
    };
    const Way ways[] = {
        {"page given", HTMLViewerTVX::PageOrigin::Network, true},
        {"page zoomed", HTMLViewerTVX::PageOrigin::Network, false},
        {"program's page zoomed", HTMLViewerTVX::PageOrigin::Program, false},
    };
    std::vector<Sweep> sweeps;
    for (const Way& way : ways) {
        Sweep& sweep = sweeps.emplace_back(Sweep{way.name, 0, {}});
        std::map<QString, LaidOut> afresh;
        for (int turn = -1; turn < sweep.turns; ++turn) {
            CountingView view(way.origin);
            if (way.origin == HTMLViewerTVX::PageOrigin::Network) {
                view.LoadTemporaryPageTVX(kOtherPage);
                EXPECT_TRUE(settle(view));
            }
            if (!way.given) {
                view.LoadTemporaryPageTVX(page);
                EXPECT_TRUE(settle(view));
            }
            bool changed = false;
            {
                ChangeInATurnOfTheLoads change(view, turn, [&view] { krax::test::zoomStep(view, 1); });
                if (way.given)
                    view.LoadTemporaryPageTVX(page);
                else
                    krax::test::zoomStep(view, 1);
                EXPECT_TRUE(settle(view));
                if (turn < 0)
                    sweep.turns = change.Turns();
                changed = change.Changed();
            }
            const QFontInfo shownIn(view.document()->defaultFont());
            const QFontInfo viewsFont(view.font());
            if (!afresh.contains(view.font().key()))
                afresh[view.font().key()] = shownAfresh(way.origin, page, view.font());
            if (turn >= 0 && !changed)
                sweep.wrong.append(QStringLiteral("%1 (no such turn)").arg(turn));
            else if (shownIn.pointSizeF() != viewsFont.pointSizeF() || shownIn.family() != viewsFont.family())
                sweep.wrong.append(QStringLiteral("%1 (shown at %2 pt in %3, the view's %4 pt in %5)")
                                       .arg(turn)
                                       .arg(shownIn.pointSizeF())
                                       .arg(shownIn.family())
                                       .arg(viewsFont.pointSizeF())
                                       .arg(viewsFont.family()));
            else if (laidOutWhole(view) != afresh[view.font().key()])
                sweep.wrong.append(QStringLiteral("%1 (laid out otherwise)").arg(turn));
        }
    }
    return sweeps;
}

} // namespace

// A step of the wheel in each turn of the loads of a page's fonts, with the
// base set's fonts: the turn that reads the page in, each that loads its
// fonts, the one they finish in, and the one that shows the page. Each
// ends with the page shown in the view's new font, laid out as a view shown
// in that font from the start lays it out.
TEST(ViewFontChangeTest, AZoomInAnyTurnOfTheLoadsEndsWithThePageInTheViewsFont)
{
    for (const Sweep& sweep : zoomInEachTurnOfTheLoads(pageOfEveryStyleAndScript())) {
        SCOPED_TRACE(sweep.way);
        // Read in, loaded over one turn at least, and shown.
        EXPECT_GE(sweep.turns, 3);
        EXPECT_TRUE(sweep.wrong.isEmpty()) << sweep.wrong.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(ViewFontChangeChild, ZoomsInEachTurnOfTheLoads)
{
    if (qEnvironmentVariable(kFontChangeChild) != QLatin1String(kLoadTurnsValue))
        GTEST_SKIP() << "only run as the child of ViewFontChangeTest";
    for (const Sweep& sweep : zoomInEachTurnOfTheLoads(pageOfEveryStyleAndScript())) {
        std::printf("%s turns: %d\n%s wrong: %lld %s\n", sweep.way, sweep.turns, sweep.way,
                    qlonglong(sweep.wrong.size()), qPrintable(sweep.wrong.join(QStringLiteral(", "))));
    }
    std::fflush(stdout);
}

// The same with the desktop's fonts, whose loads take more turns.
TEST(ViewFontChangeTest, AZoomInAnyTurnOfTheLoadsEndsWithThePageInTheViewsFontWithTheDesktopsFonts)
{
    const krax::test::ChildTestRun child =
        krax::test::runChildTestsWithDesktopFonts(QStringLiteral("ViewFontChangeChild.*"), kFontChangeChild,
                                                  600000, QString::fromLatin1(kLoadTurnsValue));
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    for (const char* way : {"page given", "page zoomed", "program's page zoomed"}) {
        SCOPED_TRACE(way);
        const auto of = [&](const char* figure) {
            return child.Value(QStringLiteral("%1 %2").arg(QLatin1String(way), QLatin1String(figure)));
        };
        EXPECT_GE(of("turns").toInt(), 3) << child.output.toStdString();
        EXPECT_EQ(of("wrong").section(u' ', 0, 0), QStringLiteral("0")) << of("wrong").toStdString();
    }
}
