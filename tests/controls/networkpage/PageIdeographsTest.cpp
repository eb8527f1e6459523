#include "controls/networkpage/PageIdeographs.h"

#include "IdeographNotices.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

using krax::controls::PageIdeographs;
using krax::test::japaneseWithLateKana;
using krax::test::kChineseQuoting;
using krax::test::kChineseQuotingInASpan;
using krax::test::kJapaneseHeadings;

// Whether a page's ideographs are Japanese is the page's to tell, from its
// kana against its ideographs: a Japanese notice holds kana in nearly every
// sentence, wherever its first come and whatever its headings hold, and a
// Chinese one only in what it quotes. Only the text the page shows counts,
// and none whose own language is one that writes ideographs.
TEST(PageIdeographsTest, AJapanesePageIsToldFromItsKanaAgainstItsIdeographs)
{
    struct Case
    {
        const char* name;
        QByteArray page;
        bool japanese;
    };
    const QByteArray lateKana = japaneseWithLateKana();
    ASSERT_GT(lateKana.indexOf("今回"), 5000);
    const Case cases[] = {
        {"headings of ideographs alone", kJapaneseHeadings, true},
        {"kana after 5,000 bytes", lateKana, true},
        {"a break between ideographs and kana", "<p>直骨<br>かな</p>", true},
        {"kana alone", "<p>ダウンロード</p>", true},
        {"a Chinese notice quoting Japanese", kChineseQuoting, false},
        {"the quotation in a span", kChineseQuotingInASpan, false},
        {"no kana", "<p>直线骨骼画角说误差</p>", false},
        {"no ideographs nor kana", "<p>Levels</p>", false},
        // Kana in a script, a style, a comment or an attribute are not shown.
        {"kana not shown",
         "<p>直线骨骼画角说误差已修正。</p><script>var s = 'ありがとうございます';</script>"
         "<style>p::after { content: 'ありがとうございます'; }</style><!-- ありがとうございます -->"
         "<p title=\"ありがとうございます\"><a href=\"#\" title=\"ありがとうございます\">关卡</a></p>",
         false},
        // A Chinese quotation the page says is Chinese counts for nothing.
        {"a Japanese notice quoting Chinese",
         "<p>中国の方から、次のような感想をいただきました。</p><blockquote lang=\"zh-CN\">"
         "直线骨骼画角说误差已修正。本次更新还改进了关卡列表的载入速度，并修复了保存时偶尔崩溃的问题。"
         "感谢开发团队的努力。</blockquote>",
         true},
        // Kana in text said to be Chinese are quoted there.
        {"Japanese said to be Chinese", "<div lang=\"zh\"><p>新しい敵があります。</p></div><p>关卡</p>",
         false},
        {"Japanese said to be English", "<div lang=\"en\"><p>新しい敵があります。</p></div>", true},
    };
    for (const Case& each : cases)
        EXPECT_EQ(PageIdeographs::JapaneseIn(each.page), each.japanese) << each.name;
}

// A page cut where it nests too deep is read on as text, and counted so.
TEST(PageIdeographsTest, TextReadPastACutIsCounted)
{
    QByteArray page = "<p>直线骨骼画角说误差</p>";
    for (int depth = 0; depth < 200; ++depth)
        page += "<div>";
    page += "<p>新しい敵があります。ダウンロードしてください。</p>";
    EXPECT_TRUE(PageIdeographs::JapaneseIn(page));
}
