#pragma once

#include <QByteArray>

namespace krax::test {

// Notices as the maker writes them in Japanese and in Chinese, which name
// no language: whether their ideographs are Japanese is theirs to tell.

// A Japanese release notice whose headings, and a list item, are ideographs
// alone.
inline const QByteArray kJapaneseHeadings =
    "<h2>修正点</h2>"
    "<p>直線の骨格を描くときに、角度の誤差が大きくなる問題を修正しました。保存したレベルを開き直すと、"
    "正しい角度で表示されます。</p>"
    "<h2>既知問題</h2>"
    "<p>一部の環境では、レベル一覧の読み込みに時間がかかることがあります。次の更新で改善する予定です。</p>"
    "<h3>動作環境</h3><ul><li>最新版編集器</li><li>画面解像度：千二百八十以上</li></ul>";

// A Japanese notice that lists its new levels first, in a table of
// ideographs alone: its first kana come after some 5,000 bytes of its text.
inline QByteArray japaneseWithLateKana()
{
    QByteArray page = "<h2>新面一覧</h2><table>";
    const char* const places[] = {"森林", "砂漠", "火山", "氷河", "海底", "天空",
                                  "地下", "古城", "遺跡", "湖畔", "草原", "雪山"};
    const char* const kinds[] = {"神殿", "迷宮", "洞窟", "要塞", "尖塔",
                                 "庭園", "大橋", "村落", "港町", "山峠"};
    const char* const regions[] = {"北部山地", "南部海岸", "東部平原", "西部砂丘"};
    const char* const rewards[] = {"金貨百枚", "銀貨千枚", "宝石十個", "魔法巻物"};
    int number = 1;
    for (const char* place : places) {
        for (const char* kind : kinds) {
            page += "<tr><td>第" + QByteArray::number(number) + "面</td><td>" + place + kind + "</td><td>" +
                    regions[number % 4] + "</td><td>" + rewards[number / 4 % 4] + "</td></tr>";
            ++number;
        }
    }
    page +=
        "</table>"
        "<p>"
        "今回の更新では、百の新しい面を追加しました。どの面も、最初から最後まで一人で遊べるように作られていま"
        "す。"
        "難しいと感じたときは、設定画面からヒントを表示することができます。</p>"
        "<p>面を作るときに使った道具も、同じ日に公開しました。自分で作った面は、そのまま仲間と共有できます。"
        "うまく動かないときは、お知らせのページに書かれている手順をもう一度確かめてください。</p>"
        "<p>これからも、みなさんの声を聞きながら、少しずつよくしていきます。ご意見やご感想があれば、"
        "ぜひ掲示板に書きこんでください。楽しみにしています。</p>"
        "<p>なお、古いパソコンでは、大きな面を開くときに少し時間がかかることがあります。そのときは、"
        "しばらく待ってから、もう一度ためしてみてください。</p>"
        "<p>それぞれの面には、ちがう地方の名前がついています。地方ごとに、出てくる敵や、手に入るごほうびも"
        "かわります。まずは北のほうの面から、ゆっくりとためしてみてください。</p>"
        "<p>ごほうびは、面をさいごまでクリアしたときにもらえます。とちゅうでやめてしまった場合は、"
        "もう一度はじめからやりなおすことになりますので、気をつけてください。</p>"
        "<p>また、なかまといっしょに遊べるように、あたらしいモードもよういしました。くわしいことは、"
        "つぎのおしらせでごしょうかいします。どうぞおたのしみに。</p>"
        "<p>さいごになりましたが、いつもあそんでくださって、ほんとうにありがとうございます。"
        "これからもよろしくおねがいします。</p>";
    return page;
}

// A Chinese notice that quotes a Japanese player's thanks, as the page
// writes it and inside a span that says so.
inline const QByteArray kChineseQuoting =
    "<h2>更新说明</h2>"
    "<p>直线骨骼画角说误差已修正。本次更新还改进了关卡列表的载入速度，并修复了保存时偶尔崩溃的问题。</p>"
    "<p>感谢日本玩家的反馈，他们在论坛上写道：「ありがとうございます」。我们会继续改进编辑器。</p>";
inline const QByteArray kChineseQuotingInASpan =
    "<h2>更新说明</h2>"
    "<p>直线骨骼画角说误差已修正。本次更新还改进了关卡列表的载入速度，并修复了保存时偶尔崩溃的问题。</p>"
    "<p>感谢日本玩家的反馈，他们在论坛上写道：「<span lang=\"ja\">ありがとうございます</span>」。"
    "我们会继续改进编辑器。</p>";

} // namespace krax::test
