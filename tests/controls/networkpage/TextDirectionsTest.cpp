#include "BudgetLanguages.h"
#include "QtPrinters.h"
#include "RebuiltPageShape.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageAllowList.h"
#include "controls/networkpage/PageEventReader.h"
#include "controls/networkpage/PageLanguage.h"
#include "controls/networkpage/RebuiltPageWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using krax::controls::NetworkPageRebuilder;
using krax::controls::RebuiltPageWriter;
using krax::test::scanRebuiltPage;

namespace {

QByteArray rebuiltWithDirections(std::string_view page)
{
    return NetworkPageRebuilder::Rebuild(QByteArrayView(page.data(), qsizetype(page.size())));
}

// The rebuilt page from its body's start tag on, the head past.
std::string fromBody(const QByteArray& page)
{
    const qsizetype body = page.indexOf("<body");
    return body < 0 ? "not a rebuilt page: " + page.toStdString() : page.sliced(body).toStdString();
}

struct FromBodyCase
{
    const char* page;
    const char* rebuilt; // from the body's start tag on
};

void expectRebuilt(std::initializer_list<FromBodyCase> cases)
{
    for (const FromBodyCase& each : cases) {
        SCOPED_TRACE(each.page);
        const QByteArray page = rebuiltWithDirections(each.page);
        EXPECT_EQ(fromBody(page), each.rebuilt);
        EXPECT_EQ(scanRebuiltPage(page).fault, QString());
    }
}

TEST(TextDirectionsTest, EveryElementWrittenCarriesTheDirectionItLaysItsTextOutIn)
{
    expectRebuilt({
        // The body's, on all it holds.
        {"<body dir=RTL><h1>כותרת</h1><p>שלום</p><ul><li>אחד</li></ul></body>",
         "<body dir=\"rtl\"><h1 dir=\"rtl\">כותרת</h1><p dir=\"rtl\">שלום</p>"
         "<ul dir=\"rtl\"><li dir=\"rtl\">אחד</li></ul></body></html>"},
        // The whole page's, the body taking it.
        {"<html dir=rtl><body><p>x</p></body></html>",
         "<body dir=\"rtl\"><p dir=\"rtl\">x</p></body></html>"},
        // One paragraph's: the rest of the page is written as before.
        {"<p>One</p><p dir=rtl>שתיים</p><p>Three</p>",
         "<body><p>One</p><p dir=\"rtl\">שתיים</p><p>Three</p></body></html>"},
        // Inherited through an element that is not written, and overridden.
        {"<section dir=rtl><div><p>a</p><div dir=ltr>b<blockquote>c</blockquote></div></div></section>",
         "<body><div dir=\"rtl\"><p dir=\"rtl\">a</p><div dir=\"ltr\">b<blockquote "
         "dir=\"ltr\">c</blockquote>"
         "</div></div> </body></html>"},
        // Tables, their rows and cells, a row added where a cell had none.
        {"<table dir=rtl><tr><td>a</td><td dir=ltr>b</td></tr></table><table><td dir=rtl>c</td></table>",
         "<body><table dir=\"rtl\"><tr dir=\"rtl\"><td dir=\"rtl\">a</td><td dir=\"ltr\">b</td></tr></table> "
         "<table><tr><td dir=\"rtl\">c</td></tr></table></body></html>"},
        // Nested lists.
        {"<ul dir=rtl><li>a<ul><li>b</li></ul><ol dir=ltr><li>c</li></ol></li></ul>",
         "<body><ul dir=\"rtl\"><li dir=\"rtl\">a<ul dir=\"rtl\"><li dir=\"rtl\">b</li></ul>"
         "<ol dir=\"ltr\"><li dir=\"ltr\">c</li></ol></li></ul></body></html>"},
        // Bad values are dropped: the direction is the one around.
        {"<div dir=rtl><p dir=rtl2>a</p><p dir=\"\">b</p><p dir=up>c</p></div><p dir=\"l tr\">d</p>",
         "<body><div dir=\"rtl\"><p dir=\"rtl\">a</p><p dir=\"rtl\">b</p><p "
         "dir=\"rtl\">c</p></div><p>d</p></body></html>"},
    });
}

TEST(TextDirectionsTest, AutoTakesTheDirectionOfItsFirstStrongLetter)
{
    expectRebuilt({
        {"<p dir=auto>שלום world</p><p dir=auto>Hello שלום</p><p dir=auto>مرحبا</p>",
         "<body><p dir=\"rtl\">שלום world</p><p dir=\"ltr\">Hello שלום</p><p "
         "dir=\"rtl\">مرحبا</p></body></html>"},
        // Past digits and punctuation, which are no strong letters.
        {"<p dir=auto>12, (3) - שלום</p>", "<body><p dir=\"rtl\">12, (3) - שלום</p></body></html>"},
        // With none, the direction around it.
        {"<div dir=rtl><p dir=auto>123</p></div><p dir=auto>456</p>",
         "<body><div dir=\"rtl\"><p dir=\"rtl\">123</p></div><p dir=\"ltr\">456</p></body></html>"},
        // The letter may come after the elements it decides were written.
        {"<div dir=auto><p>123</p><ul><li>4</li></ul><p>שלום</p><p>x</p></div>",
         "<body><div dir=\"rtl\"><p dir=\"rtl\">123</p><ul dir=\"rtl\"><li dir=\"rtl\">4</li></ul>"
         "<p dir=\"rtl\">שלום</p><p dir=\"rtl\">x</p></div></body></html>"},
        // What an element with a direction of its own holds does not count,
        // but an element inside it with none passes on the letter.
        {"<div dir=auto><p dir=ltr>English</p><p><b>שלום</b></p></div>",
         "<body><div dir=\"rtl\"><p dir=\"ltr\">English</p><p "
         "dir=\"rtl\"><b>שלום</b></p></div></body></html>"},
        // An undecided one inside another takes the outer one's, decided
        // later.
        {"<div dir=auto><div dir=auto><p>1</p></div><p>שלום</p></div>",
         "<body><div dir=\"rtl\"><div dir=\"rtl\"><p dir=\"rtl\">1</p></div><p dir=\"rtl\">שלום</p></div>"
         "</body></html>"},
        // The body's, decided by the page's first letter.
        {"<body dir=auto><p>1</p><p>שלום</p></body>",
         "<body dir=\"rtl\"><p dir=\"rtl\">1</p><p dir=\"rtl\">שלום</p></body></html>"},
        {"<body dir=auto><p>1</p></body>", "<body dir=\"ltr\"><p dir=\"ltr\">1</p></body></html>"},
        // What a dropped element holds is no text.
        {"<p dir=auto><script>var שלום;</script>x</p>", "<body><p dir=\"ltr\">x</p></body></html>"},
    });
}

// Past the depth the rebuild writes, the text of an element that gives a
// direction is laid out in the block of the innermost element written
// around it: that element carries the direction of the first element inside
// it that gives one, decided as that one's would be, and left to right
// where none does.
TEST(TextDirectionsTest, TheDeepestElementWrittenTakesTheDirectionGivenInsideIt)
{
    NetworkPageRebuilder::Limits limits;
    limits.maxDepth = 2;
    const FromBodyCase cases[] = {
        {"<div><div><div dir=rtl>abc</div></div></div>",
         "<body><div><div dir=\"rtl\"> abc </div></div></body></html>"},
        {"<div><div><div><div dir=auto>12 שלום</div></div></div></div>",
         "<body><div><div dir=\"rtl\"> 12 שלום </div></div></body></html>"},
        // No strong letter: the direction around it.
        {"<div><div dir=rtl><div><div dir=auto>12</div></div></div></div>",
         "<body><div><div dir=\"rtl\"> 12 </div></div></body></html>"},
        {"<div><div><div dir=auto>12</div></div></div>",
         "<body><div><div dir=\"ltr\"> 12 </div></div></body></html>"},
        // Given around it and inside it: the one inside.
        {"<div dir=ltr><div><div dir=rtl>abc</div></div></div>",
         "<body><div dir=\"ltr\"><div dir=\"rtl\"> abc </div></div></body></html>"},
        // The first one inside that gives a direction.
        {"<div><div><div dir=rtl>a</div><div dir=ltr>b</div></div></div>",
         "<body><div><div dir=\"rtl\"> a b </div></div></body></html>"},
        // None inside.
        {"<div><div><div>abc</div></div></div>",
         "<body><div><div dir=\"ltr\"> abc </div></div></body></html>"},
        // One around that is still to be decided decides it.
        {"<div dir=auto><div><div dir=rtl>abc</div>English</div></div>",
         "<body><div dir=\"ltr\"><div dir=\"ltr\"> abc English</div></div></body></html>"},
    };
    for (const FromBodyCase& each : cases) {
        SCOPED_TRACE(each.page);
        const QByteArray page = NetworkPageRebuilder::Rebuild(QByteArrayView(each.page), limits);
        EXPECT_EQ(fromBody(page), each.rebuilt);
        const krax::test::RebuiltPageShape shape = scanRebuiltPage(page);
        EXPECT_EQ(shape.fault, QString());
        EXPECT_EQ(shape.capExceeded(limits), QString());
    }
}

// The direction written on the deepest elements for what is nested inside
// them is charged as one the page gives.
TEST(TextDirectionsTest, TheDirectionOfTheDeepestElementIsChargedAsOneGiven)
{
    NetworkPageRebuilder::Limits limits;
    limits.maxDepth = 2;
    qsizetype unwrittenSpent = 0;
    qsizetype givenSpent = 0;
    const QByteArray unwritten = NetworkPageRebuilder::Rebuild(
        QByteArrayView("<div><div><div>abc</div></div></div><p>x</p>"), limits, unwrittenSpent);
    const QByteArray given = NetworkPageRebuilder::Rebuild(
        QByteArrayView("<div><div dir=ltr><div>abc</div></div></div><p>x</p>"), limits, givenSpent);
    EXPECT_EQ(fromBody(unwritten), fromBody(given));
    EXPECT_EQ(unwrittenSpent, givenSpent);
}

TEST(TextDirectionsTest, ALanguageIsKeptCheckedAndCarriedToEveryBlockAfterIt)
{
    expectRebuilt({
        // None given: the page is written as before.
        {"<p>a</p><div>b</div>", "<body><p>a</p><div>b</div></body></html>"},
        // Kept in lower case, its number on every block from then on.
        {"<p>a</p><p lang=JA>b</p><p>c</p>",
         "<body><p>a</p><p lang=\"ja\" style=\"-qt-user-state:00257\">b</p>"
         "<p style=\"-qt-user-state:00000\">c</p></body></html>"},
        // The body's on the body; inherited by what it holds.
        {"<html lang=zh-Hant><body><p>a</p></body></html>",
         "<body lang=\"zh-hant\" style=\"-qt-user-state:00257\"><p style=\"-qt-user-state:00257\">a</p>"
         "</body></html>"},
        // Text that goes on in an element after a block inside it ended is
        // in the outer one's language: written over as it comes.
        {"<div lang=ko><p lang=en>a</p>b</div>", "<body><div lang=\"ko\" style=\"-qt-user-state:00257\"><p "
                                                 "lang=\"en\" style=\"-qt-user-state:00258\">"
                                                 "a</p>b</div></body></html>"},
        // Bad or overlong tags are dropped; an empty one says none is known.
        {"<div lang=ja><p lang=\"x y\">a</p><p lang=\"-en\">b</p><p lang=\"en-\">c</p><p lang=1en>d</p>"
         "<p lang=abcdefghi>e</p><p lang=\"en-abcdefgh-abcdefgh-abcdefgh-abcdefgh\">f</p><p "
         "lang=\"\">g</p></div>",
         "<body><div lang=\"ja\" style=\"-qt-user-state:00257\"><p style=\"-qt-user-state:00257\">a</p>"
         "<p style=\"-qt-user-state:00257\">b</p><p style=\"-qt-user-state:00257\">c</p>"
         "<p style=\"-qt-user-state:00257\">d</p><p style=\"-qt-user-state:00257\">e</p>"
         "<p style=\"-qt-user-state:00257\">f</p><p lang=\"\" style=\"-qt-user-state:00000\">g</p></div>"
         "</body></html>"},
        // A span is written for a language alone, without its direction; a
        // page's own state is never taken.
        {"<p><span>a</span><span lang=he-IL dir=rtl>b</span><span dir=rtl class=x>c</span></p>"
         "<p style=\"-qt-user-state:00258\">d</p>",
         "<body><p>a<span lang=\"he-il\" style=\"background-color:rgba(0,0,001,0)\">b</span>c</p>"
         "<p style=\"-qt-user-state:00000\">d</p></body></html>"},
    });
    // The table of the page's languages stands in its head.
    EXPECT_TRUE(rebuiltWithDirections("<p lang=ja>a</p><p lang=ZH>b</p><p lang=ja>c</p>")
                    .startsWith("<html><head><meta charset=\"utf-8\"><meta name=\"languages\" content=\"ja "
                                "zh\"></head><body>"));
}

// The words of each text, and the language it was counted in.
std::vector<std::pair<QString, QString>> wordsOf(const std::vector<std::pair<QString, QString>>& texts)
{
    std::vector<std::pair<QString, QString>> words;
    for (const auto& [text, language] : texts) {
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
            for (const QString& line : word.split(u'\n', Qt::SkipEmptyParts))
                words.emplace_back(line, language);
        }
    }
    return words;
}

// Whether the text has ideographs or kana, which are drawn from the
// families of the language's order.
bool drawnInTheIdeographsOrder(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana ||
               c.script() == QChar::Script_Katakana;
    });
}

// The budget counts each text in the language the view draws it in: that of
// the block it is laid out in, as the view reads it in (PageLanguage), but
// where an element within the block names its own.
TEST(TextDirectionsTest, TheBudgetIsToldTheLanguageTheViewLaysEachTextOutIn)
{
    const char* const pages[] = {
        "<html lang=EN><body><p>one</p><p lang=ja-JP>two <span lang=ko>three</span> "
        "four</p>five</body></html>",
        "<div lang=ja><div lang=ko><p lang=en>one</p></div>two</div><p>three</p>",
        "<p>one</p><div><p lang=sr-Latn>two</p>three</div><p>four</p>",
        "<div lang=zh-TW><ul><li>one</li><li lang=ja>two</li></ul><table><tr><td>three</td>"
        "<td lang=ko>four</td></tr></table>five<pre lang=ja>six\nseven</pre>eight</div>",
        "<p><span lang=ja>one</span></p><blockquote lang=zh-CN><p>two</p>three</blockquote>",
        "<p>one</p><ul><li>two</li></ul>",
        // Blocks with kana, whose ideographs may come long before them.
        "<p>山川</p><div><p lang=en>one 海空 <b>東京</b> です</p>二 <i>大阪</i> ます<pre>三\n京都\nかな</pre>"
        "</div><p>名古屋</p>",
        "<ul><li>森林</li><li><b>神戸</b>カナ</li></ul><table><tr><td>福岡</td><td><i>札幌</i>でした</td></"
        "tr>"
        "</table><p lang=zh-TW>台北 ひらがな</p><div><p>one</p>x <b>仙台</b> ません</div>",
        // Elements within a block that name a language, with and without
        // blocks inside them, on pages Japanese or not.
        "<p>中文 上海 <span lang=ja>日本語 <b>東京</b> <span lang=ko>한국어 漢字</span> 大阪</span> 北京</p>"
        "<div>广州 <span lang=ja>本 <p>名古屋</p> 京都 <i>奈良</i></span> 深圳</div>",
        "<p>東京ですよね <span lang=en>Tokyo 大阪</span> 名古屋</p><div lang=zh><p>中文</p>台北 <span "
        "lang=ja-JP>京都 <b>ですね</b></span> 上海</div><ul><li>一 <span lang=ko>二 <p>三</p> 四</span> "
        "五</li></ul>",
    };
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        RebuiltPageWriter writer((NetworkPageRebuilder::Limits()));
        writer.Reading(page);
        krax::test::BudgetLanguages events(writer);
        krax::controls::PageEventReader reader(events);
        reader.Read(QByteArray(page));
        writer.EndPage(0);
        const QByteArray rebuilt = writer.Page();
        QTextDocument document;
        document.setHtml(QString::fromUtf8(rebuilt));
        krax::controls::PageLanguage::ReadIn(document, rebuilt);
        ASSERT_FALSE(events.languages.empty());
        for (const auto& [words, language] : wordsOf(events.languages)) {
            const QTextCursor found = document.find(words);
            ASSERT_FALSE(found.isNull()) << words.toStdString();
            // The language orders the families of ideographs and kana alone:
            // text without them may be counted before its block's first come.
            const QString drawnIn = krax::controls::PageLanguage::OfText(found.charFormat(), found.block());
            if (drawnIn == u"ja" && language.isEmpty() && !drawnInTheIdeographsOrder(words))
                continue;
            EXPECT_EQ(language, drawnIn) << words.toStdString();
        }
    }
}

// Past the most languages a page's table holds, a language is taken for
// none: the view lays the text out in none, and the budget must count it so
// too, also where the text goes on after a block inside its element.
TEST(TextDirectionsTest, TheBudgetTakesALanguagePastTheTableForNoneAsTheViewDoes)
{
    QByteArray page;
    for (int number = 0; number < krax::controls::PageLanguage::kMostLanguages; ++number)
        page += "<p lang=en-" + QByteArray(1, char('a' + number / 26)) + char('a' + number % 26) + ">x</p>";
    page += "<div lang=ja><p>one</p>two</div><p>three</p>";
    RebuiltPageWriter writer((NetworkPageRebuilder::Limits()));
    krax::test::BudgetLanguages events(writer);
    krax::controls::PageEventReader reader(events);
    reader.Read(page);
    writer.EndPage(0);
    const QByteArray rebuilt = writer.Page();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(rebuilt));
    krax::controls::PageLanguage::ReadIn(document, rebuilt);
    std::vector<QString> checked;
    for (const auto& [words, language] : wordsOf(events.languages)) {
        if (words == u"x")
            continue;
        const QTextBlock block = document.find(words).block();
        ASSERT_TRUE(block.isValid()) << words.toStdString();
        EXPECT_EQ(language, krax::controls::PageLanguage::OfBlock(block)) << words.toStdString();
        EXPECT_EQ(language, QString()) << words.toStdString();
        checked.push_back(words);
    }
    EXPECT_EQ(checked,
              (std::vector<QString>{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

} // namespace

// On a page whose kana make its ideographs Japanese, a block with
// ideographs or kana is in Japanese where neither it nor an element around
// it names a language that writes ideographs, whatever comes first in it;
// every block carries a language's style, that of such a block written over
// in place at its first ideograph or kana. An element within a block that
// names a language gives its own text that one.
TEST(TextDirectionsTest, ABlockOfAPageWhoseKanaMakeItJapaneseIsWrittenInJapanese)
{
    expectRebuilt({
        // Ideographs alone are Japanese too; Chinese said is kept, English
        // is not.
        {"<p>漢字</p><p>東京<b>都</b>です</p><p lang=zh>中文かな</p><p lang=en>英語<i>の</i>かな</p>",
         "<body><p style=\"-qt-user-state:00257\">漢字</p><p style=\"-qt-user-state:00257\">東京<b>都</b>です"
         "</p><p lang=\"zh\" style=\"-qt-user-state:00514\">中文かな</p><p lang=\"en\" "
         "style=\"-qt-user-state:00257\">英語<i>の</i>かな</p></body></html>"},
        // A line break ends no block.
        {"<p>直骨<br>かな</p>", "<body><p style=\"-qt-user-state:00257\">直骨<br>かな</p></body></html>"},
        // Text after a block inside an element: its language is the one the
        // block before it says follows it, written before or after its
        // first letter.
        {"<div><p>abc</p>漢字<i>東京</i>です</div><div><p>abc</p>x <b>漢字</b>です</div>",
         "<body><div style=\"-qt-user-state:00000\"><p style=\"-qt-user-state:00256\">abc</p>漢字<i>東京</i>"
         "です</div><div style=\"-qt-user-state:00000\"><p style=\"-qt-user-state:00256\">abc</p>x "
         "<b>漢字</b>です</div></body></html>"},
        // What a dropped element holds is no text: a page of ideographs
        // alone is written as one without languages.
        {"<p>漢字漢字<script>var s = \"かなかな\";</script></p><p>東京</p>",
         "<body><p>漢字漢字</p><p>東京</p></body></html>"},
        // Nor does a Japanese phrase that a Chinese notice quotes make it
        // Japanese; quoted in a span that says so, the span's text is.
        {"<p>直线骨骼画角说误差已修正。本次更新还改进了关卡列表的载入速度。玩家写道「ありがとう」。</p>",
         "<body><p>直线骨骼画角说误差已修正。本次更新还改进了关卡列表的载入速度。玩家写道「ありがとう」。</p>"
         "</body></html>"},
        {"<p>中文中文中文<span lang=ja>日本語</span>中文</p>",
         "<body><p>中文中文中文<span lang=\"ja\" style=\"background-color:rgba(0,0,001,0)\">日本語</span>中文"
         "</p></body></html>"},
        // A span's language that writes no ideographs leaves them the page's.
        {"<p>東京です<span lang=en>Tokyo 東京</span></p>",
         "<body><p style=\"-qt-user-state:00257\">東京です<span lang=\"en\" "
         "style=\"background-color:rgba(0,0,001,0)\">Tokyo 東京</span></p></body></html>"},
    });
    EXPECT_TRUE(rebuiltWithDirections("<p>漢字</p><p>東京です</p><p lang=zh>中文</p>")
                    .startsWith("<html><head><meta charset=\"utf-8\"><meta name=\"languages\" content=\"ja "
                                "zh\"></head><body>"));
}

// Where the budget ends, a page whose ideographs are Japanese tells how
// much of it is not shown as the same page said to be Chinese does, be it
// mostly text or mostly markup.
TEST(TextDirectionsTest, WhatIsNotShownIsToldAlikeOnAPageWhoseKanaMakeItJapanese)
{
    NetworkPageRebuilder::Limits limits;
    limits.shownCharacters = 600;
    const QByteArray text = QStringLiteral("漢字です").repeated(3000).toUtf8();
    const QByteArray markup =
        QStringLiteral("漢字です").repeated(200).toUtf8() + QByteArray("<b class=\"x\">y</b>").repeated(3000);
    for (const QByteArray& held : {text, markup}) {
        const auto notShownKB = [&](const char* body) {
            const QByteArray page = QByteArray(body) + "<p>かな</p><p>" + held + "</p></body>";
            return scanRebuiltPage(NetworkPageRebuilder::Rebuild(QByteArrayView(page), limits)).notShownKB;
        };
        const int japanese = notShownKB("<body>");
        const int chinese = notShownKB("<body lang=zh>");
        EXPECT_GT(chinese, 30);
        EXPECT_NEAR(japanese, chinese, 1);
    }
}

// An element of a Japanese page keeps the attributes after one written
// without a value: the parser gives such an attribute with none (a null).
TEST(TextDirectionsTest, AnElementOfAJapanesePageKeepsTheAttributesAfterOneWithoutAValue)
{
    struct Case
    {
        const char* page;
        const char* withoutValueless;
        const char* kept;
    };
    const Case cases[] = {
        {"<p>漢字<span class=c translate lang=en>x</span>かな</p>", "<p>漢字<span lang=en>x</span>かな</p>",
         "<span lang=\"en\""},
        {"<p>漢字<a hidden name=n>x</a>です</p>", "<p>漢字<a name=n>x</a>です</p>", "<a name=\"n\">"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.page);
        const std::string page = fromBody(rebuiltWithDirections(each.page));
        EXPECT_EQ(page, fromBody(rebuiltWithDirections(each.withoutValueless)));
        EXPECT_NE(page.find(each.kept), std::string::npos) << page;
    }
}
