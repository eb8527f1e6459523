/*
 * Loads small HTML pages into a network-origin view and checks how the finished text document came
 * out: on which side each block's lines and list markers stand, which lines follow a deep nest of
 * elements, and which language each block carries. Each test is a table of pages with expected
 * results, in which a block is named by the text it starts with. The direction and nesting tests
 * lay the whole document out before they read any line; the direction test also paints it to an
 * image, since it looks for list markers as dark pixels. The language test only reads blocks, so
 * waiting for the page is enough there.
 */
#include "QtPrinters.h"
#include "ShownPage.h"
#include "controls/networkpage/LayoutSteps.h"
#include "controls/networkpage/PageLanguage.h"
#include "controls/text/HTMLViewerTVX.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using krax::controls::HTMLViewerTVX;
using krax::controls::LayoutSteps;
using krax::controls::PageLanguage;

namespace {

// The width decides where lines wrap and how much free space a short line has. The height does not
// limit the checks: drawnWhole takes the document's size, not the view's, so a page longer than
// 600 is still painted to its end.
constexpr QSize kDirectedViewSize(420, 600);

// A view of pages from the network showing the page, laid out whole.
std::unique_ptr<HTMLViewerTVX> shownLaidOut(const QString& page)
{
    // The caller owns the view, and the document with its blocks and layouts lives only as long as
    // the view does, so the pointer must be kept while any of them is read.
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view->resize(kDirectedViewSize);
    view->show();
    view->LoadTemporaryPageTVX(page);
    // A page that does not arrive gives null, so each caller has to check the pointer before it
    // uses the document.
    if (!krax::test::waitForPage(*view))
        return nullptr;
    // A block that has not been laid out yet has no lines, so the layout is taken through to the
    // last block here; without this, blocks further down could be read with a line count of zero.
    LayoutSteps::LayOutThrough(*view->document(), view->document()->lastBlock());
    return view;
}

// The block whose text starts so.
QTextBlock blockStartingWith(const QTextDocument& document, const QString& start)
{
    // The first match in document order wins, so a start that also begins a later block still
    // finds the earlier one: "four" finds the block "four", not "fourteen" further down the same
    // page. With no match the result is an invalid block, which callers check for.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block;
    }
    return {};
}

// The document drawn, at its size.
QImage drawnWhole(QTextDocument& document)
{
    const QSizeF size = document.documentLayout()->documentSize();
    // One pixel stands for one document unit, with the same origin, so positions taken from the
    // layout can be used directly as pixel positions in the image.
    QImage image(size.toSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, leftovers could count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

// Whether anything is drawn in the band of rows across [left, right).
bool inkBetweenRows(const QImage& image, int top, int bottom, int left, int right)
{
    // The bounds are cut to the image, so a band that reaches past an edge is searched only where
    // there are pixels, and one wholly outside, or empty, has no ink. The bottom row, like the
    // right column, is not included.
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            // Grey runs from 0 for black to 255 for white, so faint antialiased edges at 160 or
            // lighter do not count.
            if (qGray(image.pixel(x, y)) < 160)
                return true;
        }
    }
    return false;
}

// Checks that every line of the block stands at the edge its direction
// starts at, and the marker of a list item at that edge too.
void expectLaidOut(const QTextDocument& document, const QImage& image, const QTextBlock& block,
                   bool rightToLeft)
{
    SCOPED_TRACE(block.text().toStdString());
    const QTextLayout* layout = block.layout();
    // A failed ASSERT leaves only this function, so the caller goes on with its next block; a
    // block without lines would otherwise pass the loop below unchecked.
    ASSERT_GT(layout->lineCount(), 0);
    for (int index = 0; index < layout->lineCount(); ++index) {
        const QTextLine line = layout->lineAt(index);
        // The natural rectangle covers just the text, while x and width give the whole room of the
        // line. In a line at 0 that is 400 wide, text 150 wide should span 250 to 400 right to
        // left, and 0 to 150 left to right. Text that fills the line meets both checks, so only a
        // line with room to spare tells the directions apart.
        const QRectF text = line.naturalTextRect();
        SCOPED_TRACE(index);
        if (rightToLeft)
            EXPECT_NEAR(text.right(), line.x() + line.width(), 1.0);
        else
            EXPECT_NEAR(text.left(), line.x(), 1.0);
    }
    if (!block.textList())
        return;
    // The marker stands beside the first line, on the side it starts from,
    // and nothing on the other.
    const QRectF box = document.documentLayout()->blockBoundingRect(block);
    const QTextLine first = layout->lineAt(0);
    // Line rectangles are relative to the block's layout; moving them by the block's corner gives
    // document positions, which are those of the image.
    const QRectF text = first.naturalTextRect().translated(box.topLeft());
    // The band is drawn in by a pixel above and below to keep clear of neighbouring lines, and
    // starts two pixels away from the text at either side so that the edges of its own letters are
    // not taken for a marker.
    const int top = int(text.top()) + 1;
    const int bottom = int(text.bottom()) - 1;
    const int before = int(text.left()) - 2;
    const int after = int(text.right()) + 2;
    // For text from 250 to 400 the columns searched are 402 to 441 on the right and 208 to 247 on
    // the left. Right to left needs ink in the first and none in the second; left to right needs
    // the reverse.
    EXPECT_EQ(inkBetweenRows(image, top, bottom, after, after + 40), rightToLeft);
    EXPECT_EQ(inkBetweenRows(image, top, bottom, before - 40, before), !rightToLeft);
}

struct DirectedBlock
{
    const char* start; // of the block's text
    bool rightToLeft;
};

struct DirectionCase
{
    const char* what;
    std::string page;
    std::vector<DirectedBlock> blocks;
};

// Builds the nests. One opening div, 38 repeated and then the div with a direction make that one
// the fortieth; it closes itself, and 39 closing tags end the rest.
std::string repeated(const std::string& piece, int times)
{
    std::string all;
    for (int each = 0; each < times; ++each)
        all += piece;
    return all;
}

constexpr bool kRtl = true;
constexpr bool kLtr = false;

TEST(ViewTextDirectionTest, EachBlockIsLaidOutInItsDirectionAsABrowserLaysItOut)
{
    // Direction comes from the nearest dir, not from the letters: a paragraph without one stays
    // left to right even when it starts in Hebrew. Under auto the first letter with a direction
    // decides, so a div whose first paragraph is "7. 8. 9." and second is Hebrew sets both right
    // to left. With digits alone, auto keeps the direction around it: "1. 2. 3." inside a
    // right-to-left div is right to left, "4. 5. 6." at the top is not. Blocks not listed for a
    // page are not checked.
    const std::vector<DirectionCase> cases = {
        {"a Hebrew notice, right to left",
         "<body dir=\"rtl\"><h3>חבילת שלבים חדשה זמינה עכשיו</h3>"
         "<p>החל מהיום אפשר להוריד ארבעים שלבים חדשים למשחק KRAX. בכל שלב יש חידות חדשות, אויבים חדשים "
         "ומטבעות מוסתרים.</p><ul><li>שלבים חדשים למתחילים ולשחקנים מנוסים</li><li>בחינם</li></ul>"
         "<p>תודה ששיחקתם!</p></body>",
         {{"חבילת", kRtl}, {"החל", kRtl}, {"שלבים חדשים", kRtl}, {"בחינם", kRtl}, {"תודה", kRtl}}},
        {"an Arabic notice, right to left",
         "<html dir=\"rtl\"><body><h3>حزمة مستويات جديدة متاحة الآن</h3>"
         "<p>يمكنك من اليوم تنزيل أربعين مستوى جديدًا للعبة KRAX. يحتوي كل مستوى على ألغاز جديدة وأعداء جدد "
         "وعملات مخفية.</p><ol><li>مستويات جديدة</li><li>مجانًا</li></ol><p>شكرًا لك على "
         "اللعب!</p></body></html>",
         {{"حزمة", kRtl}, {"يمكنك", kRtl}, {"مستويات جديدة", kRtl}, {"مجانًا", kRtl}, {"شكرًا", kRtl}}},
        {"an English notice with one paragraph right to left",
         "<h3>A new pack</h3><p>Forty new levels for KRAX, each with new puzzles and hidden coins to find "
         "in every corner.</p><p dir=\"rtl\">החל מהיום אפשר להוריד ארבעים שלבים חדשים למשחק KRAX. בכל שלב "
         "יש חידות חדשות.</p><p>שלום, a paragraph that starts in Hebrew</p><ul><li>Free</li></ul>",
         {{"A new", kLtr}, {"Forty", kLtr}, {"החל", kRtl}, {"שלום", kLtr}, {"Free", kLtr}}},
        {"auto",
         "<p dir=auto>שלום, and then English</p><p dir=auto>English, and then שלום</p>"
         "<div dir=rtl><p dir=auto>1. 2. 3.</p></div><p dir=auto>4. 5. 6.</p>"
         "<div dir=auto><p>7. 8. 9.</p><p>מספרים</p></div>",
         {{"שלום", kRtl}, {"English", kLtr}, {"1.", kRtl}, {"4.", kLtr}, {"7.", kRtl}, {"מספרים", kRtl}}},
        {"nested lists",
         "<ul dir=rtl><li>אחד<ul><li>שתיים</li></ul><ul dir=ltr><li>three</li></ul></li></ul>"
         "<ol><li>four<ol dir=rtl><li>חמש</li></ol></li></ol>",
         {{"אחד", kRtl}, {"שתיים", kRtl}, {"three", kLtr}, {"four", kLtr}, {"חמש", kRtl}}},
        {"table cells",
         "<body dir=rtl><table border=1 width=100%><tr><td>תא ראשון</td><td dir=ltr>a cell</td></tr>"
         "<tr><td>כותרת</td><td><p>פסקה</p></td></tr></table></body>",
         {{"תא", kRtl}, {"a cell", kLtr}, {"כותרת", kRtl}, {"פסקה", kRtl}}},
        {"inherited and overridden",
         "<div dir=rtl><p>עליון</p><section><p>בפנים</p></section><div dir=ltr><p>inside</p>"
         "<blockquote dir=rtl>ציטוט</blockquote></div></div><p>after</p>",
         {{"עליון", kRtl}, {"בפנים", kRtl}, {"inside", kLtr}, {"ציטוט", kRtl}, {"after", kLtr}}},
        {"a span with a direction of its own starting the text after a block",
         "<div dir=rtl><p>עליון</p><span dir=ltr>KRAX 2</span> זמין עכשיו</div>"
         "<p dir=rtl><span dir=ltr>KRAX 3</span> זמין</p>",
         {{"עליון", kRtl}, {"KRAX 2", kRtl}, {"KRAX 3", kRtl}}},
        // Nested past the depth the rebuild writes, as at the top.
        {"auto and right to left forty deep",
         "<div>" + repeated("<div>", 38) + "<div dir=auto>שלום, and then English</div>" +
             repeated("</div>", 39) + "<p>x</p>" + repeated("<div>", 39) +
             "<div dir=rtl>עולם, and then English</div>" + repeated("</div>", 39) + "<p>y</p>" +
             repeated("<div>", 39) + "<div dir=auto>English, and then שלום</div>" + repeated("</div>", 39),
         {{"שלום", kRtl}, {"x", kLtr}, {"עולם", kRtl}, {"y", kLtr}, {"English", kLtr}}},
        {"bad values dropped",
         "<body dir=rtl><p dir=bogus>שגוי</p><p dir=\"rtl ltr\">כפול</p><div dir=ltr><p dir=\"\">x</p></div>"
         "</body><p dir=up>y</p>",
         {{"שגוי", kRtl}, {"כפול", kRtl}, {"x", kLtr}}},
    };
    for (const DirectionCase& each : cases) {
        SCOPED_TRACE(each.what);
        const std::unique_ptr<HTMLViewerTVX> view = shownLaidOut(QString::fromStdString(each.page));
        // This ASSERT stands in the test's own body, so a page that fails to show ends the test,
        // and the cases after it do not run.
        ASSERT_TRUE(view);
        QTextDocument& document = *view->document();
        // Painted once for each page, after the layout is complete, and shared by the checks of
        // all its blocks.
        const QImage image = drawnWhole(document);
        for (const DirectedBlock& block : each.blocks) {
            const QTextBlock found = blockStartingWith(document, QString::fromUtf8(block.start));
            ASSERT_TRUE(found.isValid()) << block.start << " in " << document.toPlainText().toStdString();
            expectLaidOut(document, image, found, block.rightToLeft);
        }
    }
}

// After a nest of blocks of any depth, each block of the page is laid out on
// a line of its own, as a browser lays it out.
TEST(ViewTextDirectionTest, EveryBlockAfterANestOfAnyDepthIsLaidOutOnItsOwnLine)
{
    const QStringList lines = {QStringLiteral("before"),    QStringLiteral("deep"),
                               QStringLiteral("after one"), QStringLiteral("after two"),
                               QStringLiteral("heading"),   QStringLiteral("item one"),
                               QStringLiteral("item two")};
    // The expected lines are the same for every depth, so nesting may neither swallow nor join the
    // text that follows it.
    for (const int depth : {50, 63, 100, 10000}) {
        SCOPED_TRACE(depth);
        const std::string page = "<p>before</p>" + repeated("<div>", depth) + "deep" +
                                 repeated("</div>", depth) +
                                 "<p>after one</p><p>after two</p><h1>heading</h1><ul><li>item one</li>"
                                 "<li>item two</li></ul>";
        const std::unique_ptr<HTMLViewerTVX> view = shownLaidOut(QString::fromStdString(page));
        ASSERT_TRUE(view);
        QStringList laidOut;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int index = 0; index < layout->lineCount(); ++index) {
                const QTextLine line = layout->lineAt(index);
                // The line's start and length count within the block's own text. Collecting lines
                // instead of blocks means that two texts run together on one line, or one text
                // wrapped over two, both make the lists differ.
                const QString text = block.text().mid(line.textStart(), line.textLength()).simplified();
                // Blocks or lines that hold nothing but white space are passed over, so empty ones
                // left by the nest do not matter.
                if (!text.isEmpty())
                    laidOut.append(text);
            }
        }
        EXPECT_EQ(laidOut, lines);
    }
}

TEST(ViewTextDirectionTest, EachBlockKnowsTheLanguageOfItsText)
{
    struct Language
    {
        const char* start;
        const char* language;
    };
    // A block takes the language of the nearest enclosing element that gives a usable one, in
    // lower case: JA is expected as "ja" and zh-Hant as "zh-hant". The malformed "x y" is passed
    // over, leaving "fifteen" with the page's "ja", and a span within a block does not change it,
    // so "sixteen" is "ja" despite its Italian span.
    const std::vector<std::pair<const char*, std::vector<Language>>> cases = {
        {"<html lang=JA><body><p>one</p><p lang=zh-Hant>two</p><div lang=ko><p lang=en>three</p>four</div>"
         "<pre lang=he>five\nsix</pre>seven<ul><li lang=fr>eight</li><li>nine<p "
         "lang=ar>ten</p>eleven</li></ul>"
         "<table><tr><td lang=de>twelve</td><td>thirteen</td></tr></table><p lang=\"\">fourteen</p>"
         "<p lang=\"x y\">fifteen</p><p>sixteen <span lang=it>seventeen</span></p></body></html>",
         {{"one", "ja"},
          {"two", "zh-hant"},
          {"three", "en"},
          {"four", "ko"},
          {"five", "he"},
          {"six", "he"},
          {"seven", "ja"},
          {"eight", "fr"},
          {"nine", "ja"},
          {"ten", "ar"},
          {"eleven", "ja"},
          {"twelve", "de"},
          {"thirteen", "ja"},
          {"fourteen", ""},
          {"fifteen", "ja"},
          {"sixteen", "ja"}}},
        // A language given only later: what comes before has none, and so
        // has what follows the element that gave it.
        {"<p>one</p><div><p lang=sr-Latn>two</p>three</div><p>four</p>",
         {{"one", ""}, {"two", "sr-latn"}, {"three", ""}, {"four", ""}}},
        // Several elements ended at once.
        {"<div lang=ja><div lang=ko><p lang=en>one</p></div>two</div>", {{"one", "en"}, {"two", "ja"}}},
        // What goes on after a block starts with a span of another language,
        // or an element of no kind the rebuild knows: the block is the outer
        // element's, in its language; an element of its own kind left
        // unwritten still gives its text its language.
        {"<div lang=ko><p lang=en>one</p><span lang=ja>two</span> three<p>four</p><x lang=ja>five</x>"
         "<section lang=he><p>six</p>seven</section></div><p>eight</p><span lang=ja>nine</span>",
         {{"one", "en"},
          {"two", "ko"},
          {"four", "ko"},
          {"five", "ko"},
          {"six", "he"},
          {"seven", "he"},
          {"eight", ""},
          {"nine", ""}}},
        // None given anywhere.
        {"<p>one</p><ul><li>two</li></ul>", {{"one", ""}, {"two", ""}}},
    };
    // One view for them all: a page read after another keeps nothing of it.
    auto view = std::make_unique<HTMLViewerTVX>(nullptr, HTMLViewerTVX::PageOrigin::Network);
    view->resize(kDirectedViewSize);
    view->show();
    for (const auto& [page, languages] : cases) {
        SCOPED_TRACE(page);
        view->LoadTemporaryPageTVX(QString::fromUtf8(page));
        // The wait has to come before any block is read: every page here has a block starting with
        // "one", so one left from the page before could be found and compared with the wrong
        // language.
        ASSERT_TRUE(krax::test::waitForPage(*view));
        for (const Language& each : languages) {
            const QTextBlock block = blockStartingWith(*view->document(), QString::fromUtf8(each.start));
            ASSERT_TRUE(block.isValid()) << each.start;
            EXPECT_EQ(PageLanguage::OfBlock(block), QString::fromUtf8(each.language)) << each.start;
        }
    }
}

} // namespace
