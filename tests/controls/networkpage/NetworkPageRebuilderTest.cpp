#include "controls/networkpage/NetworkPageRebuilder.h"

#include "ExpectRebuiltWhole.h"
#include "HangWatchdog.h"
#include "HardPages.h"
#include "OrdinaryClusters.h"
#include "OrdinaryNotices.h"
#include "QtPrinters.h"
#include "RebuiltPageShape.h"
#include "StandardErrorCapture.h"
#include "WatchedFifo.h"
#include "controls/networkpage/LayoutBudget.h"
#include "controls/networkpage/PageEventReader.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "fonts/InstalledFonts.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

using krax::controls::NetworkPageRebuilder;
using krax::controls::PageEventReader;
using krax::test::normalisedText;
using krax::test::scanRebuiltPage;
using namespace std::string_literals;

namespace {

constexpr std::string_view kHead = "<html><head><meta charset=\"utf-8\"></head><body>";
constexpr std::string_view kTail = "</body></html>";

QByteArray rebuilt(std::string_view page, const NetworkPageRebuilder::Limits& limits = {})
{
    return NetworkPageRebuilder::Rebuild(QByteArrayView(page.data(), qsizetype(page.size())), limits);
}

// What the rebuilt page's body holds, for a page whose body has no colour.
std::string bodyOf(const QByteArray& page)
{
    const std::string text = page.toStdString();
    if (!text.starts_with(kHead) || !text.ends_with(kTail))
        return "not a rebuilt page: " + text;
    return text.substr(kHead.size(), text.size() - kHead.size() - kTail.size());
}

QByteArray repeated(std::string_view piece, int times)
{
    return QByteArray(piece.data(), qsizetype(piece.size())).repeated(times);
}

QString words(const QString& word, int times)
{
    return QStringList(times, word).join(QLatin1Char(' '));
}

// Empty when the texts are the same, else where they first differ: the
// texts of hostile pages are too long to print whole.
std::string firstDifference(const QString& actual, const QString& expected)
{
    const auto [differing, _] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (differing == actual.end() && actual.size() == expected.size())
        return {};
    const qsizetype at = differing - actual.begin();
    return QStringLiteral("at %1 of %2 (expected %3): \"%4\" where \"%5\" was expected")
        .arg(at)
        .arg(actual.size())
        .arg(expected.size())
        .arg(actual.mid(std::max<qsizetype>(0, at - 20), 60),
             expected.mid(std::max<qsizetype>(0, at - 20), 60))
        .toStdString();
}

struct Case
{
    const char* page;
    const char* body;
};

void expectBodies(std::initializer_list<Case> cases)
{
    for (const Case& each : cases) {
        SCOPED_TRACE(each.page);
        const QByteArray page = rebuilt(each.page);
        EXPECT_EQ(bodyOf(page), each.body);
        EXPECT_EQ(scanRebuiltPage(page).fault, QString());
    }
}

struct TextCase
{
    const char* page;
    const char* text;
};

// The rebuilt page's text, runs of white space as one.
void expectTexts(std::initializer_list<TextCase> cases)
{
    for (const TextCase& each : cases) {
        SCOPED_TRACE(each.page);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(each.page));
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(normalisedText(shape.text), QString::fromUtf8(each.text));
    }
}

TEST(NetworkPageRebuilderTest, KeepsEachElementANoticeNeedsWithItsCheckedAttributes)
{
    expectBodies({
        {"<h1 align=CENTER>One</h1><h2>Two</h2><h3>3</h3><h4>4</h4><h5>5</h5><h6 align=right>6</h6>",
         "<h1 align=\"center\">One</h1><h2>Two</h2><h3>3</h3><h4>4</h4><h5>5</h5><h6 align=\"right\">6</h6>"},
        {"<p align=justify>a<br>b</p><hr><div align=left>c</div>",
         "<p align=\"justify\">a<br>b</p><hr><div align=\"left\">c</div>"},
        {"<p><b>b</b><strong>s</strong><i>i</i><em>e</em><u>u</u><code>c</code><tt>t</tt><sub>1</sub><sup>2</"
         "sup>"
         "<small>m</small></p><pre>  two  spaces\n</pre>",
         "<p><b>b</b><strong>s</strong><i>i</i><em>e</em><u>u</u><code>c</code><tt>t</tt><sub>1</sub><sup>2</"
         "sup>"
         "<small>m</small></p><pre>  two  spaces\n</pre>"},
        {"<a href=\"https://www.tarvio.example/notes?a=1&amp;b=2\" name=top>notes</a>",
         "<a href=\"https://www.tarvio.example/notes?a=1&amp;b=2\" name=\"top\">notes</a>"},
        {"<ul><li>one<li>two</ul><ol><li>first</ol><blockquote>said</blockquote>",
         "<ul><li>one</li><li>two</li></ul><ol><li>first</li></ol><blockquote>said</blockquote>"},
        {"<table width=80% border=1 cellpadding=2 cellspacing=0 bgcolor=#eee align=center>"
         "<tr bgcolor=white valign=top><th colspan=2>Head</th></tr>"
         "<tr><td rowspan=2 width=120 height=20 align=right valign=bottom "
         "bgcolor=#a0b0c0>x</td><td>y</td></tr>"
         "</table>",
         "<table width=\"80%\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bgcolor=\"#eee\" "
         "align=\"center\">"
         "<tr bgcolor=\"white\" valign=\"top\"><th colspan=\"2\">Head</th></tr>"
         " <tr><td rowspan=\"2\" width=\"120\" height=\"20\" align=\"right\" valign=\"bottom\" "
         "bgcolor=\"#a0b0c0\">x</td><td>y</td></tr></table>"},
        // Sections of a table are flattened; a cell straight in a table gets a row.
        {"<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>b</td></tr></tbody></table>"
         "<table><td>loose</td><td>cells</td></table>",
         "<table><tr><th>h</th></tr> <tr><td>b</td></tr> </table> "
         "<table><tr><td>loose</td><td>cells</td></tr></table>"},
        // Pictures keep their source as given: the view decides what it loads. Their
        // alternative text is shown, as they show nothing.
        {"<img src=\"/dev/zero\" width=16 height=8px alt=zero>",
         "<img src=\"/dev/zero\" width=\"16\" height=\"8\">zero"},
        {"<p>Old <s>$20</s> <del>$15</del> <strike>$12</strike> new $10</p>",
         "<p>Old <s>$20</s> <s>$15</s> <s>$12</s> new $10</p>"},
        // Qt's layout counts every list from one: one that starts elsewhere
        // carries its numbers in its text.
        {"<ol start=3><li>third<li>fourth<ol><li>inner</ol></ol><ol start=-2 type=a><li>x</ol><ol "
         "start=1><li>y</ol>"
         "<dl><dt>Term<dd>Meaning</dl>",
         "<ol type=\"none\"><li>3. third</li><li>4. "
         "fourth<ol><li>inner</li></ol></li></ol><ol><li>x</li></ol>"
         "<ol><li>y</li></ol><dl><dt>Term</dt><dd>Meaning</dd></dl>"},
        // So does an item that a table holds before its first cell: the
        // table is written with its first cell, so the item stands in the list.
        {"<ol start=3><table><li>third<tr><td>cell</td></tr></table></ol>",
         "<ol type=\"none\"> <li>3. third cell </li> </ol>"},
    });
    EXPECT_EQ(rebuilt("<body bgcolor=\"#FFEEDD\" text=red>x</body>").toStdString(),
              "<html><head><meta charset=\"utf-8\"></head><body bgcolor=\"#FFEEDD\">x</body></html>");
}

TEST(NetworkPageRebuilderTest, DropsOrBoundsEveryOtherAttribute)
{
    expectBodies({
        {"<p title=\"&lt;img src=x&gt;\" style=\"color:red\" class=c id=i onclick=\"go()\">t</p>",
         "<p>t</p>"},
        {"<a href=x target=_blank onmouseover=y title=z rel=r>l</a>", "<a href=\"x\">l</a>"},
        {"<img src=x onerror=y style=z longdesc=l>", "<img src=\"x\">"},
        {"<table border=99 cellpadding=-3 width=5000><tr><td colspan=99 rowspan=0 "
         "width=150%>c</td></tr></table>",
         "<table border=\"8\" width=\"1024\"><tr><td colspan=\"8\" rowspan=\"1\" "
         "width=\"100%\">c</td></tr></table>"},
        {"<table bgcolor=\"red;background:url(x)\"><tr bgcolor=#12345 align=middle valign=center>"
         "<td bgcolor=\"#abc\" align=\" Left \" valign=BASELINE>c</td></tr></table>",
         "<table><tr><td bgcolor=\"#abc\" align=\"left\" valign=\"baseline\">c</td></tr></table>"},
        {"<div align=bogus>d</div><img src=y width=wide height=99999>",
         "<div>d</div><img src=\"y\" height=\"1024\">"},
    });
    const std::string longAddress(3000, 'a');
    EXPECT_EQ(bodyOf(rebuilt("<a href=\"" + longAddress + "\" name=n>l</a>")), "<a name=\"n\">l</a>");
}

TEST(NetworkPageRebuilderTest, DropsWhatIsNoTextOfThePageWithAllItHolds)
{
    const QByteArray page = rebuilt(
        "<!DOCTYPE html><html><head><title>TITLE</title><style>p{color:red}</style><script>var s=1;</script>"
        "<meta http-equiv=refresh content=0><link rel=stylesheet href=x.css></head><body>"
        "<p>one</p><script>document.write('SCRIPT')</script><noscript>NOSCRIPT</noscript>"
        "<template>TEMPLATE</template><iframe src=x>IFRAME</iframe><object data=x>OBJECT</object>"
        "<embed src=x><applet code=x>APPLET</applet><svg><text>SVG</text></svg><math><mi>MATH</mi></math>"
        "<form><select><option>OPTION</option></select><textarea>TEXTAREA</textarea>"
        "<button>BUTTON</button><input value=INPUT></form><!-- COMMENT --><?php PI "
        "?><p>two</p></body></html>");
    EXPECT_EQ(scanRebuiltPage(page).fault, QString());
    EXPECT_EQ(normalisedText(scanRebuiltPage(page).text), QStringLiteral("one two"));
    for (const char* gone : {"TITLE",    "color",  "var",    "refresh", "x.css", "SCRIPT", "NOSCRIPT",
                             "TEMPLATE", "IFRAME", "OBJECT", "APPLET",  "SVG",   "MATH",   "OPTION",
                             "TEXTAREA", "BUTTON", "INPUT",  "COMMENT", "PI",    "<form",  "<embed"})
        EXPECT_FALSE(page.contains(gone)) << gone << " in " << page.toStdString();
}

// A dropped element that holds more open elements than the parser is let to
// nest is passed over to its end tag as the parser would find it, not to the
// same letters inside a tag, a comment or a script.
TEST(NetworkPageRebuilderTest, ADeepDroppedElementEndsAtItsOwnEndTagOnly)
{
    const QByteArray deep = QByteArray("<div>").repeated(70);
    for (const char* hiding :
         {"<a href=\"x</template>HREF\">LINK</a>", "<a title='</template>TITLE'>LINK</a>",
          "<!-- </template>COMMENT -->", "<script>s='</template>SCRIPT'</script>"}) {
        SCOPED_TRACE(hiding);
        const QByteArray page =
            rebuilt((QByteArray("<p>before</p><template>") + deep + hiding + "</template><p>after</p>")
                        .toStdString());
        EXPECT_EQ(scanRebuiltPage(page).fault, QString());
        EXPECT_EQ(normalisedText(scanRebuiltPage(page).text), QStringLiteral("before after"));
    }
}

// Where the parse is cut at a script or a style, its text runs to its own
// end tag: the end tags of open elements in it are text, as the parser reads
// them.
TEST(NetworkPageRebuilderTest, AScriptOrStyleAtTheParseDepthEndsAtItsOwnEndTagOnly)
{
    for (const QByteArray element : {"style", "script"}) {
        // One of these depths puts the cut at the element itself.
        for (int depth = 58; depth <= 68; ++depth) {
            SCOPED_TRACE(element.toStdString() + " at " + std::to_string(depth));
            const QByteArray page = "<p>before</p>" + repeated("<div>", depth) + "<" + element +
                                    ">p{}</div></p>HIDDEN</" + element + ">" + repeated("</div>", depth) +
                                    "<p>after</p>";
            const QByteArray rebuiltPage = rebuilt(page.toStdString());
            EXPECT_EQ(scanRebuiltPage(rebuiltPage).fault, QString());
            EXPECT_EQ(normalisedText(scanRebuiltPage(rebuiltPage).text), QStringLiteral("before after"));
            // One written "<style/>" the parser closes where it stands.
            const QByteArray closed = "<p>before</p>" + repeated("<div>", depth) + "<" + element +
                                      "/>kept</div></p>shown" + repeated("</div>", depth) + "<p>after</p>";
            EXPECT_EQ(normalisedText(scanRebuiltPage(rebuilt(closed.toStdString())).text),
                      QStringLiteral("before kept shown after"));
            // An end tag that opens its text the parser reads as one. (Cut
            // deeper, the rest is read anew, where the element stands first
            // in the page and that end tag closes nothing.)
            if (depth > PageEventReader::kParseDepth - 2)
                continue;
            const QByteArray opened = "<p>before</p>" + repeated("<div>", depth) + "<" + element +
                                      "></div>shown</" + element + ">" + repeated("</div>", depth) +
                                      "<p>after</p>";
            EXPECT_EQ(normalisedText(scanRebuiltPage(rebuilt(opened.toStdString())).text),
                      QStringLiteral("before shown after"));
        }
    }
}

// However deep a page nests its elements, those after the nest are written
// as they stand in it: its end tags close what the parser would have closed
// had it held every element open, and the blocks that follow are blocks.
TEST(NetworkPageRebuilderTest, TheElementsAfterANestOfAnyDepthAreWrittenAsTheyStand)
{
    constexpr std::string_view kAfter =
        "<p>after one</p><p>after two</p><h1>heading</h1><ul><li>item one</li><li>item two</li></ul>";
    struct Nest
    {
        const char* what;
        std::string_view open;
        std::string_view close;
    };
    const Nest nests[] = {
        {"divisions", "<div>", "</div>"},
        {"bold", "<b>", "</b>"},
        {"several names", "<div><span><em>", "</em></span></div>"},
        {"quotations in cells", "<blockquote><table><tr><td>", "</td></tr></table></blockquote>"},
        // Closed by one end tag of the element around them all.
        {"unclosed bold in a division", "<b>", ""},
    };
    for (const Nest& nest : nests) {
        for (const int depth : {50, 63, 64, 65, 100, 300, 10000}) {
            SCOPED_TRACE(std::string(nest.what) + " " + std::to_string(depth) + " deep");
            const bool inDivision = nest.close.empty();
            const QByteArray page = "<p>before</p>" + QByteArray(inDivision ? "<div dir=rtl>" : "") +
                                    repeated(nest.open, depth) + "deep" + repeated(nest.close, depth) +
                                    QByteArray(inDivision ? "</div>" : "") + kAfter.data();
            const QByteArray rebuiltPage = rebuilt(page.toStdString());
            const std::string body = bodyOf(rebuiltPage);
            EXPECT_TRUE(body.starts_with("<p>before</p>")) << body.substr(0, 200);
            EXPECT_TRUE(body.ends_with(kAfter))
                << body.substr(body.size() - std::min<std::size_t>(body.size(), 300));
            EXPECT_EQ(scanRebuiltPage(rebuiltPage).fault, QString());
        }
    }
}

// What a reader of a page tells, as text: a block's edge as a line's end.
class ToldElements : public krax::controls::PageEvents
{
public:
    int deepest = 0;
    std::vector<bool> blocksOpen;
    std::string text;

    void Start(std::string_view, const krax::controls::PageAllowList::Element* element,
               const char* const*) override
    {
        blocksOpen.push_back(krax::controls::PageAllowList::isBlock(element));
        deepest = std::max(deepest, int(blocksOpen.size()));
        if (blocksOpen.back())
            text += '|';
    }
    void End() override
    {
        if (blocksOpen.back())
            text += '|';
        blocksOpen.pop_back();
    }
    void Text(std::string_view told) override { text += told; }
    void Separate() override { text += '|'; }
    void EndDropping() override {}
    bool Full() const override { return false; }
};

// However deep the page, the reader tells no more open elements than it
// tells at most: what lies deeper is told as text, its blocks' edges as
// such, and once the page closes it, what follows is told with its elements.
TEST(NetworkPageRebuilderTest, ElementsNestedPastTheDeepestToldAreToldAsTextWithTheirBlocksEdges)
{
    for (const int depth : {PageEventReader::kDeepestTold - 3, PageEventReader::kDeepestTold + 5, 5000}) {
        SCOPED_TRACE(depth);
        ToldElements told;
        PageEventReader reader(told);
        reader.Read(repeated("<div>", depth) + "a<p>b</p>c<b>d</b>e" + repeated("</div>", depth) +
                    "<p>after</p>");
        // html and body beside the divisions.
        EXPECT_EQ(told.deepest, std::min(depth + 3, PageEventReader::kDeepestTold));
        EXPECT_TRUE(told.blocksOpen.empty());
        std::string text = told.text;
        text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == '|' && b == '|'; }),
                   text.end());
        EXPECT_EQ(text, "|a|b|cde|after|");
    }
}

TEST(NetworkPageRebuilderTest, KeepsTheTextOfUnknownElementsWithoutThem)
{
    expectBodies({
        {"<p><font color=red face=x>red</font> <span class=s>span</span> <blink>b</blink></p>",
         "<p>red span b</p>"},
        // Block-like elements that are not written keep their words apart.
        {"<center>one</center><article>two</article><aside>three</aside><section>four</section>",
         "one two three four "},
    });
}

TEST(NetworkPageRebuilderTest, ReadsEntitiesAndEscapesTextAndAttributesAgain)
{
    expectBodies({
        {"<p>a &amp; b &lt;script&gt;x&lt;/script&gt; &quot;q&quot; &#x41;&#66; caf&eacute;&nbsp;!</p>",
         "<p>a &amp; b &lt;script&gt;x&lt;/script&gt; \"q\" AB caf\xC3\xA9\xC2\xA0!</p>"},
        {"<p>1 < 2 > 0 & more</p>", "<p>1 &lt; 2 &gt; 0 &amp; more</p>"},
        {"<a href='say \"hi\" <b>&amp;'>q</a>", "<a href=\"say &quot;hi&quot; &lt;b&gt;&amp;\">q</a>"},
        {"<p>&amp;lt;b&amp;gt;</p>", "<p>&amp;lt;b&amp;gt;</p>"},
        // References to 128-159 mean the characters of Windows-1252 there, as in browsers.
        {"<p>don&#146;t pay &#128;5 &#147;now&#148;&#133; &#x96; &#129;</p>",
         "<p>don\u2019t pay \u20ac5 \u201cnow\u201d\u2026 \u2013 \u0081</p>"},
    });
}

TEST(NetworkPageRebuilderTest, OnlyReferencesTo128Through159AreReadAsWindows1252)
{
    expectBodies({
        // Both ends of the range, and just outside it, in decimal and in hex.
        {"<p>&#127;|&#128;|&#159;|&#160;</p>", "<p>\x7F|\u20AC|\u0178|\u00A0</p>"},
        {"<p>&#x7F;|&#x80;|&#X9f;|&#xA0;</p>", "<p>\x7F|\u20AC|\u0178|\u00A0</p>"},
        // Read as the parser reads references: leading zeros, no semicolon.
        {"<p>&#00146;|&#150x|&#x96 |&#1500;|&#x9f7;</p>", "<p>\u2019|\u2013x|\u2013 |\u05DC|\u09F7</p>"},
        // The five places the code page leaves empty.
        {"<p>&#129;&#141;&#143;&#144;&#157;</p>", "<p>\u0081\u008D\u008F\u0090\u009D</p>"},
        {"<img src=x alt=\"&#147;q&#148;\">", "<img src=\"x\">\u201Cq\u201D"},
        // The characters themselves stand for no other.
        {"<p>\x7F|\u0080|\u0092|\u009F|\u00A0</p>", "<p>\x7F|\u0080|\u0092|\u009F|\u00A0</p>"},
        // A next line is no white space in HTML: shown as a glyph.
        {"<p>a\u0085b</p><pre>c\u0085d</pre>", "<p>a\uFFFDb</p><pre>c\uFFFDd</pre>"},
        // Nothing changes where the parser reads no references.
        {"<!-- &#146; --><script>&#146;</script><p>&amp;#146;</p>", "<p>&amp;#146;</p>"},
    });
}

TEST(NetworkPageRebuilderTest, AReferenceToASurrogateIsReadAsTheReplacementCharacter)
{
    expectBodies({
        // Either end of the range, in hex and decimal, without a semicolon,
        // and a pair of them: each reference stands alone.
        {"<p>a&#xD800;b&#xdfff;c&#55296;d&#xDBFF&#xDC00;e</p>", "<p>a\uFFFDb\uFFFDc\uFFFDd\uFFFD\uFFFDe</p>"},
        {"<img src=x alt=\"&#xD800;q\">", "<img src=\"x\">\uFFFDq"},
        // Just outside the range, the characters themselves.
        {"<p>&#xD7FF;|&#xE000;</p>", "<p>\uD7FF|\uE000</p>"},
    });
}

TEST(NetworkPageRebuilderTest, NoControlCharacterReachesTheLayoutAsWhiteSpaceOrABreak)
{
    // Each control character that is not HTML's white space, in text (where
    // the parser keeps it), in a picture's text and in preformatted text,
    // between Hebrew letters: the layout must show it as one more symbol of
    // the word, which reads from right to left as a whole. (Laid out here
    // as it is rebuilt, unmarked, with the base font set: a font of a
    // desktop's with a glyph of no width for a C1 control would hide it,
    // where the view draws each control as its box.)
    for (char32_t control = 1; control <= 0x9F; control = control == 0x1F ? 0x7F : control + 1) {
        if (control == '\t' || control == '\n' || control == '\f' || control == '\r')
            continue;
        const QString word =
            QStringLiteral("\u05D0\u05D1") + QString::fromUcs4(&control, 1) + QStringLiteral("\u05D2\u05D3");
        SCOPED_TRACE(QStringLiteral("U+%1").arg(int(control), 4, 16, QLatin1Char('0')).toStdString());
        const QString page = QStringLiteral("<p>%1</p><p><img alt=\"%1\"></p><pre>%1</pre>").arg(word);
        const QByteArray written = rebuilt(page.toStdString());
        ASSERT_EQ(scanRebuiltPage(written).fault, QString());
        QTextDocument document;
        document.setHtml(QString::fromUtf8(written));
        document.setTextWidth(522);
        document.size(); // laid out
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            SCOPED_TRACE(text.toStdString());
            ASSERT_EQ(block.layout()->lineCount(), 1);
            const QTextLine line = block.layout()->lineAt(0);
            const qsizetype first = text.indexOf(QChar(0x05D0));
            ASSERT_GE(first, 0);
            for (qsizetype at = first; at < text.size(); ++at)
                EXPECT_FALSE(text.at(at).isSpace()) << at;
            // The places between its characters, where no other run begins.
            for (qsizetype at = first + 2; at < text.size(); ++at)
                EXPECT_GT(line.cursorToX(int(at - 1)), line.cursorToX(int(at))) << at;
        }
    }
}

TEST(NetworkPageRebuilderTest, ATitleNamingAPipeIsGoneAndTheRebuiltPageReadsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    krax::test::WatchedFifo fifo(folder.filePath(QStringLiteral("pipe")));
    ASSERT_TRUE(fifo.made());
    const QByteArray path = fifo.path().toUtf8();
    // As a tooltip, a title is rich text that loads the pictures it names.
    const QByteArray page = rebuilt(
        ("<p title=\"<img src='" + path + "'>\">hover</p><a title=\"<img src=" + path + ">\" href=x>link</a>")
            .toStdString());
    EXPECT_FALSE(page.contains("title")) << page.toStdString();
    EXPECT_FALSE(page.contains(path)) << page.toStdString();

    const krax::test::HangWatchdog watchdog("Laying out a rebuilt page");
    QTextDocument document;
    document.setHtml(QString::fromUtf8(page));
    document.setTextWidth(522);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            EXPECT_TRUE(fragment.fragment().charFormat().toolTip().isEmpty());
    }
    EXPECT_EQ(fifo.readersSeen(), 0);
}

TEST(NetworkPageRebuilderTest, RecoversBrokenMarkupWithItsTextInOrder)
{
    expectTexts({
        {"<p>one<p>two<div>three</span></div>four</p></p></p>", "one two three four"},
        {"<b><i>bold italic</b> italic</i> plain", "bold italic italic plain"},
        {"<ul><li>a<li>b<ul><li>c</ul><li>d", "a b c d"},
        {"<table><tr><td>a<td>b<tr><td>c</table>after", "a b c after"},
        {"<table>before<tr>row<td>cell</td>behind</tr>table</table>", "before row cell behind table"},
        {"</div></p></table>loose</td></tr>end", "looseend"},
        {"<p class='unterminated>never closed", ""},
        {"<p>text<b", "text"},
        {"<<>>&&;;<p>x", "<< >>&&;; x"},
        {"<html><body><p>in</p></body></html><p>after the end</p>", "in after the end"},
        {"<head><p>in head</p></head>", "in head"},
        {"<td>cell</td><tr><td>row</td></tr><th>head</th>", "cell row head"},
    });
}

TEST(NetworkPageRebuilderTest, DocumentTypeDeclarationsAreIgnoredWhereverTheyStand)
{
    expectTexts({
        {"<!DOCTYPE html><p>first</p>", "first"},
        // What follows a declaration past the start is the page's, not text.
        {"<p>one<!DOCTYPE html></p><p>two</p>", "one two"},
        {"one<!doctype html><!DoCtYpE html>two", "onetwo"},
        {"<head><!DOCTYPE html></head><p>body", "body"},
        {"<table><tr><td>a<!DOCTYPE html></td><td>b</td></tr></table>", "a b"},
        // A declaration ends at its first ">", quoted or not, or with the page.
        {"<p>a<!DOCTYPE html PUBLIC \"x>b</p>", "ab"},
        {"<p>a<!DOCTYPEhtml>b</p>", "ab"},
        {"<p>a<!DOCTYPE html", "a"},
        // Only where the parser sees markup.
        {"<!-- <!DOCTYPE --><p>kept</p>", "kept"},
        {"<img alt=\"<!DOCTYPE html>\"><p>after</p>", "<!DOCTYPE html> after"},
        {"<script>if (a <!DOCTYPE b) {}</script><p>after</p>", "after"},
    });
}

TEST(NetworkPageRebuilderTest, AnEmptyPageGivesAnEmptyBody)
{
    for (const char* page : {"", " \n\t ", "<html></html>", "<!-- only a comment -->", "<script>x</script>"})
        EXPECT_EQ(bodyOf(rebuilt(page)), "") << page;
}

TEST(NetworkPageRebuilderTest, ReadsThePageAsUtf8WhateverItSaysOrHolds)
{
    // A meta element that names another encoding changes nothing.
    EXPECT_EQ(bodyOf(rebuilt("<meta charset=\"iso-8859-1\"><p>caf\xC3\xA9</p>")), "<p>caf\xC3\xA9</p>");
    EXPECT_EQ(bodyOf(rebuilt(
                  "<meta http-equiv=Content-Type content=\"text/html; charset=utf-16\"><p>\xC3\xA9</p>")),
              "<p>\xC3\xA9</p>");
    // Bytes that are no UTF-8, zero bytes and byte-order marks.
    const std::string broken =
        "\xEF\xBB\xBF<p>a\xFF\xFE b\0c \xC3( \xED\xA0\x80 \xF4\x90\x80\x80 d</p>\0\0<p>e"s;
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(broken));
    EXPECT_EQ(shape.fault, QString());
    EXPECT_TRUE(shape.text.contains(QStringLiteral("a\uFFFD\uFFFD bc")));
    EXPECT_TRUE(normalisedText(shape.text).endsWith(QStringLiteral("d e")));
    // As a UTF-16 page from the start, and through the text interface.
    EXPECT_EQ(scanRebuiltPage(rebuilt("\xFF\xFE<\0p\0>\0x\0"s)).fault, QString());
    EXPECT_EQ(NetworkPageRebuilder::Rebuild(QStringLiteral("<p>\u00E9\u4E2D\U0001F600</p>")),
              QString::fromUtf8(kHead.data()) + QStringLiteral("<p>\u00E9\u4E2D\U0001F600</p>") +
                  QString::fromUtf8(kTail.data()));
}

TEST(NetworkPageRebuilderTest, ParserErrorsAreNotPrinted)
{
    const QByteArray printed = krax::test::captureStandardError(
        [] { rebuilt("<p><b>unclosed <i>wrong</b> </nothing> <a href=\"x>&bogus; \xFF <table><td>x</tr>"); });
    EXPECT_EQ(printed.toStdString(), "");
}

TEST(NetworkPageRebuilderTest, EachStartTagKeepsItsFirstAttributesOnlyWhereTheParserSeesATag)
{
    QByteArray many;
    for (int index = 0; index < 100; ++index)
        many += " a" + QByteArray::number(index) + "=\"v>\"";
    // Beyond 64 attributes, or 4 KB of a tag, the rest are dropped.
    EXPECT_EQ(bodyOf(rebuilt(("<p align=center" + many + ">text</p>").toStdString())),
              "<p align=\"center\">text</p>");
    EXPECT_EQ(bodyOf(rebuilt(("<p" + many + " align=center>text</p>").toStdString())), "<p>text</p>");
    EXPECT_EQ(
        bodyOf(rebuilt(("<p title=\"" + QByteArray(5000, 'x') + "\" align=center>text</p>").toStdString())),
        "<p>text</p>");
    // What is no attribute's name runs to the next blank, quotes and all, as the parser reads it.
    QByteArray plain;
    for (int index = 0; index < 100; ++index)
        plain += " a" + QByteArray::number(index);
    EXPECT_EQ(normalisedText(
                  scanRebuiltPage(rebuilt(("<a href]=\"x" + plain + ">shown</a> after").toStdString())).text),
              QStringLiteral("shown after"));
    // What only looks like a tag is left as it is: in comments, and in scripts up to their end.
    const QByteArray unbounded = "<p" + many + ">";
    const QByteArray page = rebuilt(("<!--" + unbounded + "--><p>one</p><script>if (a" + unbounded +
                                     ") {}</script><p>two</p><style>x" + unbounded + "</style><p>three</p>")
                                        .toStdString());
    EXPECT_EQ(bodyOf(page), "<p>one</p><p>two</p><p>three</p>");
    // A script or a style written "<script/>" ends there, as one does at an end tag that opens its
    // text and closes it; the tags behind them are bounded.
    for (const char* closed : {"<script/>", "<style />", "<div><style></div>"}) {
        const std::string body =
            bodyOf(rebuilt((closed + QByteArray("<p") + many + " align=center>text</p>").toStdString()));
        EXPECT_TRUE(body == "<p>text</p>" || body == "<div></div><p>text</p>") << closed << ": " << body;
    }
    // Elements HTML knows to be empty hold nothing, however many there are.
    EXPECT_EQ(
        bodyOf(rebuilt(("<p>" + repeated("a<wbr>", 100) + "</p><h2 align=left>Next</h2>").toStdString())),
        "<p>" + std::string(100, 'a') + "</p><h2 align=\"left\">Next</h2>");
    EXPECT_EQ(bodyOf(rebuilt("<p>a<wbr class=x>b<embed src=x>c<source/>d</p><ul><li>e</ul>")),
              "<p>abcd</p><ul><li>e</li></ul>");
}

TEST(NetworkPageRebuilderTest, CharactersAreWrittenAsTheLayoutBreaksAndClustersThem)
{
    expectBodies({
        // Lines of preformatted text end in a line feed, a carriage return or both.
        {"<pre>one\rtwo\r\nthree\n\rfour</pre>", "<pre>one\ntwo\nthree\n\nfour</pre>"},
        // Elsewhere HTML's white space is a space, and a run of it one.
        {"<p>one\rtwo \r\n \t three</p>", "<p>one two three</p>"},
        {"<p>\tone\ttwo\nthree\ffour\n</p><h2>five\tsix</h2>", "<p>one two three four </p><h2>five six</h2>"},
        // Line and paragraph separators are line breaks of their own.
        {"<p>one\u2028two\u2029three</p><pre>four\u2028five</pre>",
         "<p>one\u2028two\u2029three</p><pre>four\nfive</pre>"},
        // Marks, joiners and what they join are written as they came, each
        // cluster whole: a letter with its marks, joiners that join nothing,
        // marks and a joiner at a block's edge, a family of four.
        {"<p>a\u0301\u0302\u0303\u0304\u0305\u0306 b\u200d\u200d\u200d\u200d\u200d\u200dc d "
         "\U0001F468\u200d\U0001F469\u200d\U0001F467\u200d\U0001F466</p>",
         "<p>a\u0301\u0302\u0303\u0304\u0305\u0306 b\u200d\u200d\u200d\u200d\u200d\u200dc d "
         "\U0001F468\u200d\U0001F469\u200d\U0001F467\u200d\U0001F466</p>"},
        {"<p>\u0301\u0302\u0303\u200d<u>ai</u></p>", "<p>\u0301\u0302\u0303\u200d<u>ai</u></p>"},
        {"<p>a\u0301\u0302\u0303\u200d\u0304x \u0301\u0302\u0303\u200d\ufffdt</p>",
         "<p>a\u0301\u0302\u0303\u200d\u0304x \u0301\u0302\u0303\u200d\ufffdt</p>"},
        {"<p>x\u0301\u0302\u0303\u0304</p><p>\u200dcd</p><p>y\u0301\u0302\u0303\u200d</p><p>\u0304z</p>",
         "<p>x\u0301\u0302\u0303\u0304</p><p>\u200dcd</p><p>y\u0301\u0302\u0303\u200d</p><p>\u0304z</p>"},
        {"<p>a\u0301\u0302\u0303\u0304\u200d b</p><p>c\u0301\u0302\u0303\u0304\u200d</p><p>\u0304d</p>",
         "<p>a\u0301\u0302\u0303\u0304\u200d b</p><p>c\u0301\u0302\u0303\u0304\u200d</p><p>\u0304d</p>"},
        // A long word is written as it came: the view breaks it.
        {"<p>https://www.tarvio.example/"
         "a-very-long-address-of-a-download-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "x</p>",
         "<p>https://www.tarvio.example/"
         "a-very-long-address-of-a-download-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "x</p>"},
    });
}

TEST(NetworkPageRebuilderTest, WhiteSpaceOutsidePreformattedTextIsChargedAndCutAsTheSpaceTheViewDraws)
{
    // Qt's HTML import makes a run of white space outside preformatted text
    // one space: a page whose words are apart by tabs, line feeds, form
    // feeds or carriage returns is written, charged and cut exactly as the
    // same page with spaces. The page has what the count decides by the
    // characters around a space: runs of script and direction, a mark after
    // the space, long words, headings, cells and list items, white space at
    // a block's edges, and enough of it that the budget ends it.
    const QString sample = QStringLiteral(
        "<h1>|A|heading|</h1><p>|Words|of|a|paragraph,|\u05e2\u05d1\u05e8\u05d9\u05ea|and|"
        "\u0661\u0662|English,|a|\u0301mark|after|the|space,|\u4e00\u4e8c|\u4e09|||and|"
        "a|longer|word:|https://www.tarvio.example/a-long-address-of-a-download|</p>"
        "<table><tr><td>|cell|one</td><td>cell|\u05e9\u05e0\u05d9\u05d9\u05dd|</td></tr></table>"
        "<ul><li>|item|one</li><li>item|two|</li></ul><pre>kept  as\tit is</pre>");
    const auto pageApartBy = [&](const QString& apart) {
        return QString(sample).replace(u'|', apart).repeated(2000).toUtf8();
    };
    const auto rebuiltOf = [](const QByteArray& page, qsizetype shownCharacters, qsizetype& spent) {
        NetworkPageRebuilder::Limits limits;
        limits.shownCharacters = shownCharacters;
        return NetworkPageRebuilder::Rebuild(QByteArrayView(page), limits, spent);
    };
    // Cut by the budget, and by a cap on the characters shown. Against as
    // many spaces as the white space has characters: the closing line
    // counts the bytes of the page as received.
    for (const qsizetype shownCharacters : {qsizetype(-1), qsizetype(5000)}) {
        SCOPED_TRACE(shownCharacters);
        for (const char* apart : {"\t", "\n", "\f", "\r", "\r\n", "\t\n\f\r ", " \t"}) {
            SCOPED_TRACE(QByteArray(apart).toPercentEncoding().toStdString());
            qsizetype spent = 0;
            const QByteArray written =
                rebuiltOf(pageApartBy(QString::fromLatin1(apart)), shownCharacters, spent);
            qsizetype spacedSpent = 0;
            const QByteArray spaced =
                rebuiltOf(pageApartBy(QString(qsizetype(std::string_view(apart).size()), u' ')),
                          shownCharacters, spacedSpent);
            ASSERT_GT(scanRebuiltPage(spaced).notShownKB, 0) << "not cut: nothing to compare";
            EXPECT_EQ(spent, spacedSpent);
            EXPECT_EQ(firstDifference(QString::fromUtf8(written), QString::fromUtf8(spaced)), "");
        }
    }
}

TEST(NetworkPageRebuilderTest, APageLongerThanTheLayoutBudgetEndsWithALineThatSaysHowMuchIsNotShown)
{
    const QByteArray page = "<h1>News</h1><p>" + repeated("word ", 150000) + "</p><p>never shown</p>";
    const QByteArray written = NetworkPageRebuilder::Rebuild(QByteArrayView(page));
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(written);
    EXPECT_EQ(shape.fault, QString());
    EXPECT_EQ(shape.capExceeded(), QString());
    EXPECT_TRUE(normalisedText(shape.text).startsWith(QStringLiteral("News word word")));
    EXPECT_TRUE(krax::test::isShownInOrder(normalisedText(shape.text),
                                           QStringLiteral("News ") + words(QStringLiteral("word"), 150000) +
                                               QStringLiteral(" never shown"),
                                           true));
    // About 384 K of the 733 KB shown, the rest not.
    EXPECT_GE(shape.notShownKB, 330);
    EXPECT_LE(shape.notShownKB, 370);
    EXPECT_TRUE(written.endsWith(
        QStringLiteral("</p><p>The rest of this page (%L1 KB) is not shown.</p></body></html>")
            .arg(shape.notShownKB)
            .toUtf8()));
}

// What the rebuild says it spent is what its budget counted: a short page
// spends a unit a character and more for its elements, a long one all but
// less than an element's worth of the units, never more; and the page is the
// one the rebuild writes without being asked.
TEST(NetworkPageRebuilderTest, TheUnitsSpentOnAPageAreThoseTheBudgetCounted)
{
    using krax::controls::LayoutBudget;
    const QByteArray shortPage = "<h1>News</h1><p>" + repeated("word ", 100) + "</p>";
    const QByteArray longPage = "<p>" + repeated("word ", 150000) + "</p>";
    qsizetype spent = 0;
    EXPECT_EQ(NetworkPageRebuilder::Rebuild(QByteArrayView(shortPage), {}, spent),
              NetworkPageRebuilder::Rebuild(QByteArrayView(shortPage)));
    EXPECT_GT(spent, 4 + 100 * 5 - 1);
    EXPECT_LT(spent, LayoutBudget::kLayoutUnits / 16);
    EXPECT_EQ(NetworkPageRebuilder::Rebuild(QByteArrayView(longPage), {}, spent),
              NetworkPageRebuilder::Rebuild(QByteArrayView(longPage)));
    EXPECT_LE(spent, LayoutBudget::kLayoutUnits);
    EXPECT_GT(spent, LayoutBudget::kLayoutUnits - LayoutBudget::kBreakCost - LayoutBudget::kGlyphCost);
}

// The characters of text a page shows, and whether it is cut.
std::pair<qsizetype, bool> shownOf(const QByteArray& page)
{
    const krax::test::RebuiltPageShape shape =
        scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
    EXPECT_EQ(shape.fault, QString());
    return {QString(normalisedText(shape.text)).remove(u' ').size(), shape.notShownKB > 0};
}

TEST(NetworkPageRebuilderTest, WhatTheLayoutSpendsItsTimeOnIsCountedAndCutsThePageSooner)
{
    // Each page is cut where its counts run out, in order; the same
    // characters without what the layout pays for are shown further.
    const QString alternating = [] {
        QString word;
        for (int letter = 0; letter < 20000; ++letter)
            word += QChar(letter % 2 ? u'a' + letter / 2 % 26 : u'\u05d0' + letter / 2 % 27);
        return word;
    }();
    const QString han = [] {
        QString text;
        for (char16_t c = u'\u4e00'; c < u'\u4e00' + 20000; ++c)
            text += QChar(c);
        return text;
    }();
    const auto page = [](const QString& open, const QString& text, const QString& close) {
        return (open + text + close).toUtf8();
    };
    const struct
    {
        const char* name;
        QByteArray costly;
        QByteArray cheaper; // the same length of text, without that cost
        // Where the cost is a share of each character, the part of the
        // cheaper page's text the costly page shows at the most.
        double most = 1.0;
    } cases[] = {
        {"runs of script and direction in one long word", page("<p>", alternating, "</p>"),
         page("<p>", QString(alternating.size(), u'a'), "</p>")},
        // Words of fewer runs than a word may have.
        {"the same letters in words of 4,000 in a large heading",
         page("<h1>", words(alternating.left(4000), 5), "</h1>"),
         page("<p>", words(alternating.left(4000), 5), "</p>")},
        {"the same words in a table's cell",
         page("<table><tr><td>", words(alternating.left(4000), 5), "</td></tr></table>"),
         page("<h1>", words(alternating.left(4000), 5), "</h1>")},
        {"characters met for the first time", page("<p>", han, "</p>"),
         page("<p>", QString(han.size(), u'\u4e00'), "</p>")},
        {"the same characters in another style",
         page("<p>", han.left(1500) + "<b>" + han.left(1500) + "</b><i>" + han.left(1500) + "</i>", "</p>"),
         page("<p>", han.left(1500).repeated(3), "</p>")},
        {"one long preformatted line", page("<pre>", QStringLiteral("word ").repeated(40000), "</pre>"),
         page("<pre>", QStringLiteral("word\n").repeated(40000), "</pre>")},
        {"tabs in preformatted text", page("<pre>", QStringLiteral("t\t").repeated(40000), "</pre>"),
         page("<pre>", QStringLiteral("t ").repeated(40000), "</pre>")},
        {"Arabic numbers among Latin text",
         page("<p>", QStringLiteral("\u0661\u0662 ab ").repeated(20000), "</p>"),
         page("<p>", QStringLiteral("12 ab ").repeated(20000), "</p>")},
        {"marks on their letters", page("<p>", QStringLiteral("e\u0301\u0302 ").repeated(100000), "</p>"),
         page("<p>", QStringLiteral("eee ").repeated(100000), "</p>")},
        // A long word wraps into as many lines as its block's lines are
        // narrow, and the layout walks the rest of it, and the word after
        // it, again at each.
        {"a long word in a one-wide cell",
         page("<table width=1><tr><td width=1>", QString(16000, u'a'), "</td></tr></table>"),
         page("<p>", QString(16000, u'a'), "</p>")},
        {"a long word in a cell as wide as a paragraph, which the table lays out at its narrowest too",
         page("<table><tr><td width=332>", QString(40000, u'a'), "</td></tr></table>"),
         page("<p>", QString(40000, u'a'), "</p>"), 0.8},
        {"long words in a one-wide cell",
         page("<table width=1><tr><td width=1>", words(QString(3000, u'a'), 10), "</td></tr></table>"),
         page("<p>", words(QString(3000, u'a'), 10), "</p>")},
        {"long words in one block of a one-wide cell",
         page("<table width=1><tr><td width=1>", words(QString(1000, u'a'), 30), "</td></tr></table>"),
         page("<table width=1><tr><td width=1><p>",
              QStringList(30, QString(1000, u'a')).join(QStringLiteral("</p><p>")),
              "</p></td></tr></table>")},
        {"a long word in fourteen nested definitions",
         page(QStringLiteral("<dl><dd>").repeated(14), QString(30000, u'a'),
              QStringLiteral("</dd></dl>").repeated(14)),
         page("<p>", QString(30000, u'a'), "</p>")},
        {"letters apart by spaces in fourteen nested definitions, a line each",
         page(QStringLiteral("<dl><dd>").repeated(14), words(QStringLiteral("a"), 200000),
              QStringLiteral("</dd></dl>").repeated(14)),
         page("<p>", words(QStringLiteral("a"), 200000), "</p>"), 0.75},
        {"long words in four lists and four quotations",
         page(QStringLiteral("<ul><li><blockquote>").repeated(4), words(QString(1000, u'a'), 370),
              QStringLiteral("</blockquote></li></ul>").repeated(4)),
         page("<p>", words(QString(1000, u'a'), 370), "</p>")},
        {"a long word in a padded cell of a width of its own",
         page("<table cellpadding=16><tr><td width=48>", QString(8000, u'a'), "</td></tr></table>"),
         page("<table><tr><td width=48>", QString(8000, u'a'), "</td></tr></table>")},
        {"a long word in a cell whose column the first row made narrow",
         page("<table><tr><td width=10>x</td></tr><tr><td width=300>", QString(8000, u'a'),
              "</td></tr></table>"),
         page("<table><tr><td width=300>", QString(8000, u'a'), "</td></tr></table>")},
        // Past the cap on cells, each cell's text is written with a space
        // for it, in one block with the text around it.
        {"Arabic and Latin digits in turns, in cells past the cap",
         page("<table><tr>", QStringLiteral("<td>\u0661</td><td>1</td>").repeated(750), "</tr></table>"),
         page("<table><tr>", QStringLiteral("<td>2</td><td>1</td>").repeated(750), "</tr></table>")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto [costly, costlyCut] = shownOf(each.costly);
        const auto [cheaper, cheaperCut] = shownOf(each.cheaper);
        EXPECT_TRUE(costlyCut);
        EXPECT_GT(costly, 0);
        EXPECT_LT(costly, cheaper);
        EXPECT_LE(double(costly), each.most * double(cheaper));
    }
}

TEST(NetworkPageRebuilderTest, AWordOfMoreRunsThanTheLayoutWalksEndsThePageThere)
{
    // Hebrew and Latin at every letter: a run each, and no more, as the base
    // font set's default family has both. Well within the units, but a word
    // of more runs than a word may have ends the page.
    QString word;
    for (int letter = 0; letter < 5000; ++letter)
        word += QChar(letter % 2 ? u'a' + letter / 2 % 26 : u'\u05d0' + letter / 2 % 27);
    const auto [shown, cut] = shownOf(("<p>" + word + "</p>").toUtf8());
    EXPECT_TRUE(cut);
    // The word's first letter starts no run of its own.
    EXPECT_EQ(shown, krax::controls::LayoutBudget::kMostRunsInAWord + 1);
    // The same letters in words of a thousand, and in preformatted text,
    // where no word wraps, are shown whole.
    QString spaced = word;
    for (qsizetype at = 1000; at < spaced.size(); at += 1001)
        spaced.insert(at, u' ');
    EXPECT_EQ(shownOf(("<p>" + spaced + "</p>").toUtf8()), std::make_pair(qsizetype(word.size()), false));
    EXPECT_EQ(shownOf(("<pre>" + word.left(4500) + "</pre>").toUtf8()),
              std::make_pair(qsizetype(4500), false));
}

TEST(NetworkPageRebuilderTest, ALongWordDrawnFromAnotherFontIsWalkedAtGreaterCost)
{
    // A letter of left to right text that the default family lacks and
    // another has, and that a line may not break after (as after kana): the
    // layout shapes each run of it with that family's tables, again at
    // every line a word of them breaks.
    char32_t elsewhere = 0;
    for (char32_t c = 0x0900; c < 0xd7a4 && !elsewhere; ++c) {
        if (QChar::isLetter(c) && QChar::direction(c) == QChar::DirL &&
            QChar::script(c) > QChar::Script_Common && !krax::controls::PageTextCharacters::BreaksAfter(c) &&
            !krax::fonts::InstalledFonts::FamilyHas(0, c, {}) && krax::fonts::InstalledFonts::AnyHas(c))
            elsewhere = c;
    }
    if (!elsewhere)
        GTEST_SKIP() << "every letter here is in the default font, or in none";
    // Words of 3,000 letters, each a run between left to right marks, which
    // start no fragment of the document however the font changes: all
    // that tells the words apart is the font their letters are drawn from.
    const auto shown = [](const QString& letter) {
        const QString word = (letter + QChar(0x200e)).repeated(1500);
        return shownOf(("<h1>" + QStringList(10, word).join(u' ') + "</h1>").toUtf8());
    };
    const auto [inTheDefault, cutInTheDefault] = shown(QStringLiteral("a"));
    const auto [inAnother, cutInAnother] = shown(QString::fromUcs4(&elsewhere, 1));
    ASSERT_TRUE(cutInTheDefault);
    ASSERT_TRUE(cutInAnother);
    // Walked alike, the two would be cut within a few letters of each other.
    EXPECT_LT(inAnother * 100, inTheDefault * 85) << inAnother << " of " << inTheDefault;
}

TEST(NetworkPageRebuilderTest, OrdinaryTextOfEveryKindIsKeptWholeAsTheLayoutCountsIt)
{
    // Text that the counts once cut or changed although the layout shows it
    // quickly: Japanese without spaces (a line may break after any
    // ideograph or kana), one-line preformatted blocks, and Korean written in
    // letters rather than syllables.
    const QString japanese =
        QStringLiteral("新しいレベルパックが届きました。エディターは大きなレベルセットを数秒で開きます。")
            .repeated(8);
    const QString korean = QStringLiteral("한국어 업데이트 안내").normalized(QString::NormalizationForm_D);
    const struct
    {
        const char* name;
        QString page;
        QString text;
    } cases[] = {
        {"a long paragraph of Japanese", "<p>" + japanese.repeated(60) + "</p>", japanese.repeated(60)},
        {"Japanese in a table's cell", "<table><tr><td>" + japanese.repeated(10) + "</td></tr></table>",
         japanese.repeated(10)},
        {"one-line preformatted blocks",
         QStringLiteral("<pre>A line of its own, as long as a line of a notice may be.</pre>").repeated(1500),
         words(QStringLiteral("A line of its own, as long as a line of a notice may be."), 1500)},
        {"Korean in letters", "<p>" + korean + "</p>", korean},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(each.page.toStdString()));
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.notShownKB, 0);
        EXPECT_EQ(firstDifference(normalisedText(shape.text), normalisedText(each.text)), "");
    }
}

TEST(NetworkPageRebuilderTest, WhatAStartTagCarriesIsCountedAndPlacesInThePageAreCapped)
{
    // The layout compares the names of every place in the page with those
    // of every other: past the cap, anchors keep their text and links but
    // lose their names.
    QByteArray named;
    for (int place = 0; place < 5000; ++place)
        named += "<a name=\"n" + QByteArray::number(place) + "\" href=\"#n" + QByteArray::number(place) +
                 "\">x</a> ";
    const QByteArray written = NetworkPageRebuilder::Rebuild(QByteArrayView(named));
    EXPECT_EQ(written.count(" name=\""), 200);
    EXPECT_EQ(written.count(" href=\""), 5000);
    EXPECT_EQ(scanRebuiltPage(written).notShownKB, 0);

    // Long addresses cost the layout their bytes: a page of them is cut,
    // where the same links with short addresses are not.
    const QByteArray longAddress = "https://www.tarvio.example/" + QByteArray(2000, 'x');
    QByteArray linked;
    QByteArray shortLinked;
    for (int link = 0; link < 5000; ++link) {
        linked += "<a href=\"" + longAddress + "\">x</a> ";
        shortLinked += "<a href=\"https://www.tarvio.example/\">x</a> ";
    }
    EXPECT_GT(scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(linked))).notShownKB, 0);
    EXPECT_EQ(scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(shortLinked))).notShownKB, 0);
}

TEST(NetworkPageRebuilderTest, AClusterIsNeverPartedWhereTheCountsRunOut)
{
    // Letters with marks: wherever the units run out, the page ends before
    // a letter, never between it and its marks.
    const QString stacked = QStringLiteral("a\u0301\u0316");
    const QByteArray page = ("<p>" + stacked.repeated(200000) + "</p>").toUtf8();
    const krax::test::RebuiltPageShape shape =
        scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(page)));
    ASSERT_GT(shape.notShownKB, 0);
    const QString text = normalisedText(shape.text);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.size() % stacked.size(), 0);
    EXPECT_TRUE(text.endsWith(stacked));
}

TEST(NetworkPageRebuilderTest, EmojiSequencesAndConjunctsAreRebuiltCharacterForCharacter)
{
    // A family of four, a subdivision flag's tags, a kiss, a conjunct with a
    // joiner, a flag of two regional indicators and a keycap in English.
    const auto notices = krax::test::ordinaryNoticesInManyScripts();
    const auto notice = std::find_if(notices.begin(), notices.end(), [](const krax::test::NamedPage& page) {
        return page.name == "english-emoji-and-conjuncts.html";
    });
    ASSERT_NE(notice, notices.end());
    QTextDocument document;
    document.setHtml(QString::fromUtf8(notice->page));
    const krax::test::RebuiltPageShape shape =
        scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(notice->page)));
    EXPECT_EQ(shape.fault, QString());
    EXPECT_EQ(shape.notShownKB, 0);
    EXPECT_EQ(normalisedText(shape.text), normalisedText(document.toPlainText()));
    for (const QString& sequence : {
             QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"),
             QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"),
             QStringLiteral("\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468"),
             QStringLiteral("\u0915\u094D\u200D\u0937\u0947\u0902"),
             QStringLiteral("\U0001F1EF\U0001F1F5"),
             QStringLiteral("1\uFE0F\u20E3"),
         })
        EXPECT_TRUE(shape.text.contains(sequence)) << sequence.toStdString();

    // The longest cluster of each kind in ordinary text, one after another.
    QString clusters;
    for (const auto& each : krax::tests::kOrdinaryClusters)
        clusters += QString::fromUcs4(each.text.data(), qsizetype(each.text.size())) + QLatin1Char(' ');
    const krax::test::RebuiltPageShape ordinary =
        scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(("<p>" + clusters + "</p>").toUtf8())));
    EXPECT_EQ(ordinary.notShownKB, 0);
    EXPECT_EQ(normalisedText(ordinary.text), normalisedText(clusters));
}

TEST(NetworkPageRebuilderTest, ACharacterIsLostNowhereButAtTheCutWhichSaysSo)
{
    // Letters each joined to what follows by a joiner that joins nothing,
    // and a cluster past any ordinary text's: the page is whole, or a start
    // of it with the line that says the rest is not shown, and a cluster
    // too long ends it there.
    const QString stacked = QStringLiteral("a") + QString(1000, QChar(0x301));
    const QString zalgo = QStringLiteral("z\u0351\u0352\u0357\u0316\u0317") + QStringLiteral("o") +
                          QStringLiteral("\u0301\u0316\u0358").repeated(100);
    const struct
    {
        const char* name;
        QString page;
        QString text;
        qsizetype endsAt; // where the cluster too long starts, if any
    } cases[] = {
        {"64 KB of letters and joiners",
         QStringLiteral("<p>") + QStringLiteral("a\u200D").repeated(64 * 1024 / 4) + QStringLiteral("</p>"),
         QStringLiteral("a\u200D").repeated(64 * 1024 / 4), -1},
        {"a letter with 1000 marks", QStringLiteral("<p>Before it ") + stacked + QStringLiteral(" after</p>"),
         QStringLiteral("Before it ") + stacked + QStringLiteral(" after"), 10},
        {"a letter with 1000 marks across inline elements",
         QStringLiteral("<p>Before it <b>a</b><i>") + stacked.mid(1) + QStringLiteral("</i> after</p>"),
         QStringLiteral("Before it ") + stacked + QStringLiteral(" after"), 10},
        {"Zalgo text", QStringLiteral("<p>Before ") + zalgo + QStringLiteral("</p>"),
         QStringLiteral("Before ") + zalgo, 13},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QByteArray written = NetworkPageRebuilder::Rebuild(QByteArrayView(each.page.toUtf8()));
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(written);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.capExceeded(), QString());
        const QString text = normalisedText(shape.text);
        EXPECT_TRUE(krax::test::isShownInOrder(text, each.text, shape.notShownKB > 0))
            << firstDifference(text, each.text);
        if (each.endsAt < 0) {
            EXPECT_TRUE(shape.notShownKB > 0 || text == each.text);
            continue;
        }
        EXPECT_TRUE(written.endsWith("<p>The rest of this page (1 KB) is not shown.</p></body></html>"))
            << written.right(100).toStdString();
        // All before the cluster too long is shown, and no more than the
        // longest cluster of ordinary text of it.
        EXPECT_GT(text.size(), each.endsAt);
        EXPECT_LE(text.size(), each.endsAt + 32);
    }
}

TEST(NetworkPageRebuilderTest, TheLineThatEndsAPageCountsTheBytesOfThePageAsReceived)
{
    // Each byte that is no UTF-8 is read as a replacement character, three
    // bytes of UTF-8: counted so, a page of 1 MiB said up to 3 MB were not shown.
    constexpr int kMiB = 1024 * 1024;
    const struct
    {
        const char* name;
        std::string_view piece;
    } cases[] = {
        {"letters", "ab"},
        {"letters between bytes that are no UTF-8", "a\xff"},
        {"bytes that are no UTF-8 alone", "\xfe\xff"},
        {"letters of three bytes", "\xe2\x82\xac"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QByteArray page = "<p>" + repeated(each.piece, int((kMiB - 8) / each.piece.size())) + "</p>";
        ASSERT_LE(page.size(), kMiB);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(page.toStdString()));
        EXPECT_EQ(shape.fault, QString());
        // About 64 K characters shown of at most 1,024 KB.
        EXPECT_LE(shape.notShownKB, 1024);
        EXPECT_GE(shape.notShownKB, 800);
    }
}

TEST(NetworkPageRebuilderTest, ACutInCharactersEndsThePageThereAsASpentBudgetDoes)
{
    const std::string page =
        "<h1>News</h1><p>" + repeated("word ", 2000).toStdString() + "</p><p>never shown</p>";
    const QString whole =
        QStringLiteral("News ") + words(QStringLiteral("word"), 2000) + QStringLiteral(" never shown");
    for (const qsizetype cut : {0, 1, 4, 5, 100, 7999}) {
        SCOPED_TRACE(cut);
        NetworkPageRebuilder::Limits limits;
        limits.shownCharacters = cut;
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(page, limits));
        EXPECT_EQ(shape.fault, QString());
        const QString text = normalisedText(shape.text);
        EXPECT_TRUE(krax::test::isShownInOrder(text, whole, true)) << text.toStdString();
        // The characters shown, the spaces between words not counted.
        EXPECT_EQ(QString(text).remove(u' ').size(), cut);
        EXPECT_GT(shape.notShownKB, 0);
    }
    NetworkPageRebuilder::Limits limits;
    limits.shownCharacters = 20000;
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(page, limits));
    EXPECT_EQ(normalisedText(shape.text), whole);
    EXPECT_EQ(shape.notShownKB, 0);
}

TEST(NetworkPageRebuilderTest, ACutInCharactersCountsCodePointsAndNeverPartsACluster)
{
    // Cut after so many characters shown, in code points whatever their
    // plane; a cut that falls inside a cluster keeps the cluster whole.
    const struct
    {
        const char* name;
        QString page;
        qsizetype cut;
        QString shown;
    } cases[] = {
        {"letters outside the basic plane",
         QStringLiteral("<p>\U0001F600\U0001F600\U0001F600 \U0001F600\U0001F600</p>"), 4,
         QStringLiteral("\U0001F600\U0001F600\U0001F600 \U0001F600")},
        {"a vowel sign after its consonant", QStringLiteral("<p>\u0915\u093F\u0924\u093E\u092C</p>"), 1,
         QStringLiteral("\u0915\u093F")},
        {"emoji joined by a zero-width joiner", QStringLiteral("<p>\U0001F469\u200D\U0001F4BB and more</p>"),
         1, QStringLiteral("\U0001F469\u200D\U0001F4BB")},
        {"a letter with its marks", QStringLiteral("<p>a\u0301\u0302b</p>"), 1,
         QStringLiteral("a\u0301\u0302")},
        {"a number sign before its number", QStringLiteral("<p>\u060012 more</p>"), 1,
         QStringLiteral("\u06001")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        NetworkPageRebuilder::Limits limits;
        limits.shownCharacters = each.cut;
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(rebuilt(each.page.toStdString(), limits));
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(normalisedText(shape.text), each.shown);
        EXPECT_GT(shape.notShownKB, 0);
    }
}

TEST(NetworkPageRebuilderTest, OrdinaryPagesAreRebuiltWhole)
{
    // Whatever their script or mix of scripts, with or without a font for
    // each; and the notices grown to 64 KB of their own text.
    std::vector<krax::test::NamedPage> pages = krax::test::ordinaryPages();
    for (const krax::test::NamedPage& notice : krax::test::ordinaryNoticesInManyScripts()) {
        QByteArray grown;
        while (grown.size() + notice.page.size() <= 64 * 1024)
            grown += notice.page;
        pages.push_back({notice.name + " grown to 64 KB", grown});
    }
    krax::test::expectRebuiltWhole(pages);
}

TEST(NetworkPageRebuilderTest, APageCutInTheTextItEndsWithSaysSo)
{
    // The parser hands text on in pieces and has read a piece whole when the
    // budget runs out inside it: in the last piece of a page, nothing of the
    // page is left to read, yet its end is not shown.
    NetworkPageRebuilder::Limits shortCut;
    shortCut.shownCharacters = 10;
    const struct
    {
        const char* name;
        std::string page;
        NetworkPageRebuilder::Limits limits;
    } cases[] = {
        {"loose text cut short", repeated("word ", 50).toStdString(), shortCut},
        {"a paragraph left open, cut short", "<p>" + repeated("word ", 50).toStdString(), shortCut},
        {"a paragraph left open, past the layout budget", "<p>" + repeated("word ", 78700).toStdString(), {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QByteArray written = rebuilt(each.page, each.limits);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(written);
        EXPECT_EQ(shape.fault, QString());
        const QString whole = normalisedText(QString::fromStdString(each.page).remove(QStringLiteral("<p>")));
        const QString text = normalisedText(shape.text);
        ASSERT_TRUE(krax::test::isShownInOrder(text, whole, true)) << text.toStdString();
        ASSERT_LT(text.size(), whole.size());
        EXPECT_TRUE(written.endsWith("<p>The rest of this page (1 KB) is not shown.</p></body></html>"))
            << written.right(100).toStdString();
    }
}

TEST(NetworkPageRebuilderTest, APageOfParserFaultsStopsOnceTheirBudgetIsSpent)
{
    // The parser writes a message for each fault it finds, which costs far
    // more than the bytes: a page of little else must end, as a page past the
    // layout budget does, not take the parser half a second.
    const struct
    {
        const char* name;
        std::string_view fault;
    } cases[] = {
        {"control characters", "\x01"},
        {"bogus instructions", "<?"},
        {"empty character references", "&#"},
        {"end tags that close nothing", "</i>"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QByteArray page = "<h1>News</h1>" + repeated(each.fault, 200000) + "<p>never shown</p>";
        const QByteArray written = NetworkPageRebuilder::Rebuild(QByteArrayView(page));
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(written);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.capExceeded(), QString());
        EXPECT_TRUE(normalisedText(shape.text).startsWith(QStringLiteral("News")));
        EXPECT_FALSE(written.contains("never shown"));
        EXPECT_GT(shape.notShownKB, 0);
    }
    // An ordinary page that the parser finds fault with here and there is
    // shown whole.
    const QByteArray sloppy = "<nav><section>" + repeated("<p>Item &copy <widget>one</widget></i>", 500) +
                              "</section></nav><p>the end</p>";
    const krax::test::RebuiltPageShape shape =
        scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(sloppy)));
    EXPECT_EQ(shape.notShownKB, 0);
    EXPECT_TRUE(normalisedText(shape.text).endsWith(QStringLiteral("the end")));
}

TEST(NetworkPageRebuilderTest, HostileShapesStayWithinTheCapsAndShowTheirTextInOrder)
{
    for (const krax::test::HostilePage& hostile : krax::test::hostilePages()) {
        SCOPED_TRACE(hostile.name);
        ASSERT_LE(hostile.page.size(), 1024 * 1024);
        QByteArray page;
        {
            const krax::test::HangWatchdog watchdog(std::string("Rebuilding ") + hostile.name);
            page = NetworkPageRebuilder::Rebuild(QByteArrayView(hostile.page));
        }
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(page);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.capExceeded(), QString());
        // Compared whole; only where they differ is shown, but any difference is a fault.
        EXPECT_TRUE(
            krax::test::isShownInOrder(normalisedText(shape.text), hostile.text, shape.notShownKB > 0))
            << firstDifference(normalisedText(shape.text), hostile.text);
    }
}

TEST(NetworkPageRebuilderTest, TheCallersCapsHoldAndWhatIsBeyondThemIsKeptAsText)
{
    NetworkPageRebuilder::Limits limits;
    limits.maxElements = 12;
    limits.maxDepth = 4;
    limits.maxTableDepth = 1;
    limits.maxListDepth = 1;
    limits.maxQuoteDepth = 1;
    const QByteArray page = rebuilt("<h1>Title</h1><ul><li>one<ul><li>inner</ul><li>two</ul>"
                                    "<blockquote>out<blockquote>in</blockquote></blockquote>"
                                    "<table><tr><td>a<table><tr><td>b</td></tr></table></td></tr></table>"
                                    "<div><div><div><div><div><b>deep</b></div></div></div></div></div>"
                                    "<p>many<p>more<p>paragraphs<br>than<br>fit</p>",
                                    limits);
    const krax::test::RebuiltPageShape shape = scanRebuiltPage(page);
    EXPECT_EQ(shape.fault, QString());
    EXPECT_EQ(shape.capExceeded(limits), QString());
    EXPECT_EQ(shape.elements, 12);
    EXPECT_EQ(normalisedText(shape.text),
              QStringLiteral("Title one inner two out in a b deep many more paragraphs than fit"));
    // Beyond a cap an element's whole content is text.
    EXPECT_EQ(bodyOf(rebuilt("<p><b>x<i>y</i></b><br>z</p>", {1, 32, 4, 4, 4})), "<p>xy z</p>");
}

TEST(NetworkPageRebuilderTest, CapsThatKeepTheLayoutFastKeepTheTextToo)
{
    const struct
    {
        const char* name;
        QByteArray page;
        QString text;
    } cases[] = {
        {"list items", "<ul>" + repeated("<li>i", 2000) + "</ul>", words(QStringLiteral("i"), 2000)},
        {"pictures", repeated("<img src=p>", 1000) + "end", QStringLiteral("end")},
        {"wide cells", "<table>" + repeated("<tr><td colspan=8 rowspan=8>s<td>c", 400) + "</table>",
         words(QStringLiteral("s c"), 400)},
        {"preformatted lines", "<pre>" + repeated("line\n", 5000) + "</pre><pre>more\n</pre>",
         words(QStringLiteral("line"), 5000) + QStringLiteral(" more")},
        {"a long word", repeated("w", 100000), QString(100000, QLatin1Char('w'))},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const krax::test::RebuiltPageShape shape =
            scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(each.page)));
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.capExceeded(), QString());
        EXPECT_TRUE(krax::test::isShownInOrder(normalisedText(shape.text), each.text, shape.notShownKB > 0))
            << firstDifference(normalisedText(shape.text), each.text);
    }

    // A great deal of text, or of elements, inside tables inside tables: the
    // tables end, and the rest follows them.
    const struct
    {
        const char* name;
        QByteArray page;
        QString text;
    } nested[] = {
        {"text", repeated("<table><tr><td>", 4) + repeated("word ", 40000) + "<p>last",
         words(QStringLiteral("word"), 40000) + QStringLiteral(" last")},
        {"elements", repeated("<table><tr><td>", 4) + repeated("<p>x</p>", 4000) + "<p>last",
         words(QStringLiteral("x"), 4000) + QStringLiteral(" last")},
    };
    for (const auto& each : nested) {
        SCOPED_TRACE(each.name);
        const QByteArray page = NetworkPageRebuilder::Rebuild(QByteArrayView(each.page));
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(page);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.tableDepth, 4);
        EXPECT_TRUE(krax::test::isShownInOrder(normalisedText(shape.text), each.text, shape.notShownKB > 0))
            << firstDifference(normalisedText(shape.text), each.text);
        EXPECT_LT(page.lastIndexOf("</table>"), page.size() / 4);
    }
}

// Where the page ends at a cell's start tag, as the word before it is
// counted, the tags not written are none to close: a page of nested tables
// whose text ends there (with the base font set) stays of the rebuilt form.
TEST(NetworkPageRebuilderTest, APageEndingAtACellsTagClosesOnlyWhatItOpened)
{
    const QByteArray page = QByteArray::fromBase64(
        "PHRhYmxlPjx0cj48dGQ+PHRhYmxlPjx0cj48dGQ+PHRhYmxlPjx0cj48dGQ+PHRhYmxlPjx0cj48dGQ+YdeQYtioY+C4gWTg"
        "pJVlzrFm15Bn2Kho4LiBaeCklWrYqHLguIFz4KSVdM6xddeQdtiod+C4gXjgpJV5zrF615Bh2Khi4LiBY+CklWTOsSBh15Bi"
        "2Khj4LiBZOCklWXOsWbXkGfYqGjguIFp4KSVas6xa9eQbNiobeC4gW7gpJVvzrFw15Bx2Khy4LiBc+CklXTOsXXXkHbYqHfg"
        "uIF44KSVec6xeteQYdioYuC4gWPgpJVkzrEgYdeQYtioY+C4gWTgpJVlzrFm15Bn2Kho4LiBaeCklWrOsWvXkGzYqG3guIFu"
        "4KTguIFp4KSVas6xa9eQbNiobeC4gW7gpJVvzrFw15Bx2Khy4LiBc+CklXTOsXXXkHbYqHfguIF44KSVec6xeteQYdioYuC4"
        "gWPgpJVkzrEgYdeQYtioY+C4gWTgpJVlzrFm15Bn2Kho4LiBaeCklWrOsWvXkGzYqG3guIFu4KSVb86xcNeQcdiocuC4gXPg"
        "pJV0zrF115B22Kh34LiBeOCklXnOsXrXkGHYqGLguIFj4KSVZM6xIGHXkGLYqGPguIFk4KSVZc6xZteQZ9ioaOC4gWngpJVq"
        "zrFr15Bs2Kht4LiBbuCklW/OsXDXkHHYqHLguIFz4KSVdM6xddeQdtiod+C4gXjgpJV5zrF615Bh2Khi4LiBY+CklWTOsSBh"
        "15Bi2Khj4LiBZOCklWXOsWbXkGfYqGjguIFp4KSVas6xa9eQbNiobeC4gW7gpJVvzrFw15Bx2Khy4LiBc+CklXTOsXXXkHbY"
        "qHfguIF44KSVec6xeteQYdioYuC4gWNh1zx0ZCBjb2xzcGFuPTcgcm93c3Bhbj04PoFp4KSVas6xa9eQbNiobeC4gW7gpJVv"
        "zrFw15Bx2Khy4LiBc+CklXTOsXXXkHbYqHfguIF44KSVec6xeteQYdioYuC4gWPgpJVkzrEgYdeQYtioY+C4gWTgpJVlzrFm"
        "15Bn2Kho4LiBaeCklWrOsWvXkGzYqG3guIFu4KSVb86xcNeQcdiocuC4gXPgpJV0zrF115B22Kh34LiBeOCklXnOsXrXkGHY"
        "qGLguIFj4KSVZM6xIGHXkGLYqGPguIFk4KSVZc6xZteQZ9ioaOC4gWngpJVqzrFr15A=");
    EXPECT_EQ(scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(page))).fault, QString());
}

} // namespace

// A wide cell whose table and row are still to be written, met as the
// budget nears its end, is written with them or the page ends before any of
// them: text before it leaves enough for the three tags, but not for the
// cell's area too, or leaves plenty.
TEST(NetworkPageRebuilderTest, ATableIsWrittenWithItsWideCellOrNotAtAll)
{
    using krax::controls::LayoutBudget;
    const auto text = [](int words) { return "<p>" + repeated("word ", words) + "</p>"; };
    const auto spentOn = [](const QByteArray& page) {
        qsizetype spent = 0;
        NetworkPageRebuilder::Rebuild(QByteArrayView(page), {}, spent);
        return spent;
    };
    const qsizetype perThousand = spentOn(text(2000)) - spentOn(text(1000));
    constexpr qsizetype kArea = 8 * 8;
    const qsizetype tags = 3 * LayoutBudget::kBreakCost + 64;
    const qsizetype wanted = tags + kArea * LayoutBudget::kCellCost / 2;
    const int justShort =
        1000 + int((LayoutBudget::kLayoutUnits - wanted - spentOn(text(1000))) * 1000 / perThousand);
    const qsizetype left = LayoutBudget::kLayoutUnits - spentOn(text(justShort));
    ASSERT_GT(left, tags);
    ASSERT_LT(left, tags + kArea * LayoutBudget::kCellCost);

    for (const int words : {justShort / 2, justShort}) {
        SCOPED_TRACE(words);
        const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(
            QByteArrayView(text(words) + "<table><tr><td colspan=8 rowspan=8>cell</td></tr></table>"));
        EXPECT_EQ(scanRebuiltPage(rebuilt).fault, QString());
        EXPECT_EQ(rebuilt.contains("<table>"), rebuilt.contains("<td colspan=\"8\" rowspan=\"8\">cell"));
        EXPECT_EQ(rebuilt.contains("<table>"), words < justShort);
    }
}
