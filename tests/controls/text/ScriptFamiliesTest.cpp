#include "BudgetLanguages.h"
#include "ChildTestRun.h"
#include "DrawnFamilies.h"
#include "FontFileTables.h"
#include "FontSets.h"
#include "IdeographNotices.h"
#include "NetworkViewDocument.h"
#include "OrdinaryNotices.h"
#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageEventReader.h"
#include "controls/networkpage/PageLanguage.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/RebuiltPageWriter.h"
#include "controls/networkpage/ScriptOrders.h"
#include "controls/networkpage/TextRuns.h"
#include "fonts/InstalledFonts.h"
#include "fonts/ScriptLanguages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QLocale>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using krax::controls::ClusterFonts;
using krax::controls::FontlessText;
using krax::controls::ScriptOrders;
using krax::fonts::InstalledFonts;
using krax::fonts::ScriptLanguages;
using krax::test::ChildTestRun;
using krax::test::Drawn;
using krax::test::drawnFrom;
using krax::test::setUpAsTheNetworkView;
using krax::test::wordsOf;

namespace {

// Set in the child that draws the scripts with another font set.
constexpr char kScriptsChild[] = "KRAX_SCRIPT_FAMILIES_CHILD";

// A Japanese notice: kana and ideographs, in headings, emphasis, a link and
// a list, as the maker writes them.
const QString kJapanese = QStringLiteral(
    "<h3>新しいレベルパックが登場しました</h3>"
    "<p>今日から、KRAX 用の新しいレベルを四十個ダウンロードできます。各レベルには新しいパズル、"
    "<b>新しい敵</b>、そして<em>隠されたコイン</em>があります。</p>"
    "<p>新しいエディターは、以前の二倍の速さでレベルを開きます。自分のレベルを保存する前に、"
    "<a href=\"https://example.com/\">古いレベルのバックアップ</a>を取ってください。</p>"
    "<ul><li>問題があれば、ヘルプメニューからご連絡ください。</li></ul>");

// Syriac words of letters that join none of their neighbours (ܕܗܘܬ, ܐܢ)
// among words whose letters join.
const QString kSyriac = QStringLiteral("<p>ܫܠܡܐ ܕܗܘܬ ܥܠܡܐ ܐܢ ܟܬܒܐ ܕܗܘܬ ܡܠܟܐ</p><p><b>ܕܗܘܬ ܫܠܡܐ</b></p>");

// Thaana upright and bold; in italic, and Ethiopic in bold: styles the
// fonts made for them have no face of.
const QString kThaana = QStringLiteral("<p>ދިވެހި ބަސް، ކުރީގެ ލެވެލްތައް</p><p><b>ދިވެހި ބަސް</b></p>");
const QString kItalicThaana = QStringLiteral("<p><i>ދިވެހި ބަސް، ކުރީގެ ލެވެލްތައް</i></p>");
const QString kBoldEthiopic = QStringLiteral("<p><b>አዲስ ደረጃዎች ዛሬ ወጥተዋል።</b> <strong>ሰላም ለዓለም</strong></p>");

// The tags a face's GSUB or GPOS table lists the script under, as HarfBuzz
// looks for them.
std::vector<QByteArray> tagsOf(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Myanmar:
        return {"mym2", "mymr"};
    case QChar::Script_Tibetan:
        return {"tibt"};
    case QChar::Script_Thaana:
        return {"thaa"};
    case QChar::Script_Ethiopic:
        return {"ethi"};
    case QChar::Script_Syriac:
        return {"syrc"};
    default:
        return {};
    }
}

// Whether the face the layout drew from has a GSUB or GPOS table that
// lists the script: read here from the font's own bytes.
bool carries(const QRawFont& font, QChar::Script script)
{
    const std::vector<QByteArray> tags = tagsOf(script);
    for (const char* name : {"GSUB", "GPOS"}) {
        const QByteArray table = font.fontTable(name);
        const auto word = [&table](qsizetype at) {
            return at >= 0 && at + 2 <= table.size() ? int(uchar(table[at]) << 8 | uchar(table[at + 1])) : 0;
        };
        const qsizetype scripts = word(4);
        for (int record = 0, count = word(scripts); record < count; ++record) {
            const QByteArray tag = table.mid(scripts + 2 + 6 * record, 4);
            if (std::find(tags.begin(), tags.end(), tag) != tags.end())
                return true;
        }
    }
    return false;
}

// A document as the view marks and draws it.
std::unique_ptr<QTextDocument> drawn(const QString& html)
{
    auto document = std::make_unique<QTextDocument>();
    setUpAsTheNetworkView(*document);
    FontlessText::ReadIn(*document, [&] {
        document->setHtml(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"));
    });
    document->documentLayout()->documentSize();
    return document;
}

bool isIdeographic(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
           script == QChar::Script_Katakana || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF60);
}

// Prints the families the ideographs, kana and their punctuation of the
// page are drawn from, each character read apart, and whether any is a box.
void printIdeographicFamilies(const char* name, const QString& html)
{
    const std::unique_ptr<QTextDocument> document = drawn(html);
    std::set<QString> families;
    int characters = 0;
    bool box = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int at = 0; at < text.size(); ++at) {
            if (!isIdeographic(text.at(at).unicode()))
                continue;
            ++characters;
            const Drawn each = drawnFrom(*block.layout(), at, 1);
            families.insert(each.families.begin(), each.families.end());
            box = box || each.box;
        }
    }
    std::printf("%s characters: %d\n%s families: %zu %s\n%s boxes: %d\n", name, characters, name,
                families.size(), qPrintable(QStringList(families.begin(), families.end()).join(u'+')), name,
                box ? 1 : 0);
}

// Prints how the words of the script on the page are drawn: whole from one
// family, from a face that has layout tables for the script, and with no
// box.
void printWords(const char* name, const QString& html, QChar::Script script)
{
    const std::unique_ptr<QTextDocument> document = drawn(html);
    int words = 0;
    QStringList split;
    QStringList withoutTables;
    QStringList boxes;
    std::set<QString> families;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (const auto& [start, end] : wordsOf(text)) {
            const QString word = text.mid(start, end - start);
            if (QChar::script(word.at(0).unicode()) != script)
                continue;
            ++words;
            const Drawn each = drawnFrom(*block.layout(), start, end - start);
            families.insert(each.families.begin(), each.families.end());
            if (each.families.size() > 1)
                split.append(word);
            if (each.box)
                boxes.append(word);
            for (const QGlyphRun& run : block.layout()->glyphRuns(start, end - start)) {
                if (!run.glyphIndexes().isEmpty() && !carries(run.rawFont(), script)) {
                    withoutTables.append(word + QStringLiteral(" (") + run.rawFont().familyName() + u')');
                    break;
                }
            }
        }
    }
    std::printf(
        "%s words: %d\n%s split: %lld %s\n%s without tables: %lld %s\n%s boxes: %lld\n%s families: %zu "
        "%s\n",
        name, words, name, qlonglong(split.size()), qPrintable(split.join(u' ').left(300)), name,
        qlonglong(withoutTables.size()), qPrintable(withoutTables.join(u' ').left(300)), name,
        qlonglong(boxes.size()), name, families.size(),
        qPrintable(QStringList(families.begin(), families.end()).join(u'+')));
}

// Prints the families the letters of the script on the page are drawn
// from, each read apart, how many of them are drawn blank (a glyph without
// an outline), and whether any is a box.
void printLetters(const char* name, const QString& html, QChar::Script script)
{
    const std::unique_ptr<QTextDocument> document = drawn(html);
    std::set<QString> families;
    int letters = 0;
    int blank = 0;
    bool box = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int at = 0; at < text.size(); ++at) {
            if (text.at(at).script() != script || !text.at(at).isLetter())
                continue;
            ++letters;
            const Drawn each = drawnFrom(*block.layout(), at, 1);
            families.insert(each.families.begin(), each.families.end());
            box = box || each.box;
            for (const QGlyphRun& run : block.layout()->glyphRuns(at, 1)) {
                for (const quint32 glyph : run.glyphIndexes())
                    blank += run.rawFont().pathForGlyph(glyph).isEmpty() ? 1 : 0;
            }
        }
    }
    std::printf("%s letters: %d\n%s blank: %d\n%s boxes: %d\n%s families: %zu %s\n", name, letters, name,
                blank, name, box ? 1 : 0, name, families.size(),
                qPrintable(QStringList(families.begin(), families.end()).join(u'+')));
}

QString notice(const char* name)
{
    for (const krax::test::OrdinaryNotice& page : krax::test::ordinaryNoticesInManyScripts()) {
        if (page.name == name)
            return QString::fromUtf8(page.page);
    }
    return {};
}

// The text's ideographs' families (by name) as ClusterFonts chooses them
// for the block in the language.
std::set<QString> ideographFamilies(const QString& text, const QString& language)
{
    std::set<QString> families;
    for (const ClusterFonts::Cluster& cluster : ClusterFonts::OfBlock(text, {{0, 0, {}, language}})) {
        if (QChar::script(text.at(cluster.start).unicode()) == QChar::Script_Han)
            families.insert(InstalledFonts::Family(cluster.font.family));
    }
    return families;
}

// The same, as the budget's walk meets them character by character
// (TextRuns), told the language as the block starts.
std::set<QString> ideographFamiliesWalked(const QString& text, const QString& language)
{
    std::set<QString> families;
    krax::controls::TextRuns runs;
    runs.SetLanguage(language);
    krax::controls::PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        runs.Starts(c);
        if (QChar::script(c) == QChar::Script_Han)
            families.insert(InstalledFonts::Family(runs.Font().family));
    });
    return families;
}

// The first family the font configuration sorts for sans-serif text of the
// language that has every ideograph of the text: read from it here.
QString configurationsFirst(const QString& text, const char* language)
{
    const std::string name = std::string("sans-serif:lang=") + language;
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, wanted, FcFalse, nullptr, &result);
    FcPatternDestroy(wanted);
    QString first;
    for (int font = 0; sorted && font < sorted->nfont && first.isEmpty(); ++font) {
        FcCharSet* characters = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[font], FC_CHARSET, 0, &characters) != FcResultMatch ||
            FcPatternGetString(sorted->fonts[font], FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        const bool all = std::all_of(text.begin(), text.end(), [characters](QChar c) {
            return c.script() != QChar::Script_Han || FcCharSetHasChar(characters, c.unicode());
        });
        if (all)
            first = QString::fromUtf8(reinterpret_cast<const char*>(family));
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return first;
}

} // namespace

TEST(ScriptFamiliesChild, PrintsTheFamiliesEachScriptIsDrawnFrom)
{
    if (qEnvironmentVariableIsEmpty(kScriptsChild))
        GTEST_SKIP() << "only run as the child of ScriptFamiliesTest";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    printIdeographicFamilies("chinese", notice("chinese.html"));
    printIdeographicFamilies("japanese", kJapanese);
    printWords("myanmar", notice("myanmar.html"), QChar::Script_Myanmar);
    printWords("tibetan", notice("tibetan.html"), QChar::Script_Tibetan);
    printWords("syriac", kSyriac, QChar::Script_Syriac);
    printWords("thaana", kThaana, QChar::Script_Thaana);
    printWords("italic thaana", kItalicThaana, QChar::Script_Thaana);
    printWords("bold ethiopic", kBoldEthiopic, QChar::Script_Ethiopic);
    printLetters("korean", notice("korean.html"), QChar::Script_Hangul);
    std::fflush(stdout);
}

// A paragraph of common ideographs, and the same with a rare one at its
// end that its family lacks and another has.
TEST(ScriptFamiliesChild, PrintsARareIdeographsFamily)
{
    if (qEnvironmentVariableIsEmpty(kScriptsChild))
        GTEST_SKIP() << "only run as the child of ScriptFamiliesTest";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString common = QStringLiteral("每个关卡都有新的谜题新的敌人和隐藏的金币");
    const std::unique_ptr<QTextDocument> alone =
        drawn(QStringLiteral("<p>") + common + QStringLiteral("</p>"));
    const Drawn paragraph = drawnFrom(*alone->begin().layout(), 0, int(common.size()));
    ASSERT_EQ(paragraph.families.size(), 1u);
    const int family = InstalledFonts::IndexOf(*paragraph.families.begin());
    char32_t rare = 0;
    for (char32_t c = 0x20000; c < 0x2A6E0 && rare == 0; ++c) {
        if (!InstalledFonts::FamilyHas(family, c, {}) && InstalledFonts::FirstWith(c) >= 0)
            rare = c;
    }
    ASSERT_NE(rare, 0u) << "no family has an ideograph of extension B the paragraph's lacks";
    const QString withRare = common + QString::fromUcs4(&rare, 1);
    const std::unique_ptr<QTextDocument> both =
        drawn(QStringLiteral("<p>") + withRare + QStringLiteral("</p>"));
    const QTextLayout& layout = *both->begin().layout();
    int moved = 0;
    for (int at = 0; at < common.size(); ++at)
        moved += drawnFrom(layout, at, 1).families != paragraph.families ? 1 : 0;
    const Drawn last = drawnFrom(layout, int(common.size()), 2);
    std::printf("paragraph family: %s\nmoved: %d\nrare family: %s\nrare box: %d\n",
                qPrintable(*paragraph.families.begin()), moved,
                qPrintable(QStringList(last.families.begin(), last.families.end()).join(u'+')),
                last.box ? 1 : 0);
    std::fflush(stdout);
}

// The family of the ideographs of a Japanese paragraph in each language
// the page may name, and in none with the user's locale Japanese; and the
// first the configuration itself sorts for each language.
TEST(ScriptFamiliesChild, PrintsTheIdeographsFamilyInEachLanguage)
{
    if (qEnvironmentVariableIsEmpty(kScriptsChild))
        GTEST_SKIP() << "only run as the child of ScriptFamiliesTest";
    const QString text = QStringLiteral("新しい敵と隠されたコインが今日から登場します。");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const char* language : {"ja", "zh-CN", "zh-TW", ""}) {
        const std::set<QString> families = ideographFamilies(text, QString::fromLatin1(language));
        const std::set<QString> walked = ideographFamiliesWalked(text, QString::fromLatin1(language));
        std::printf("chosen %s: %s\nwalked %s: %s\n", language,
                    qPrintable(QStringList(families.begin(), families.end()).join(u'+')), language,
                    qPrintable(QStringList(walked.begin(), walked.end()).join(u'+')));
    }
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const std::set<QString> inJapanese = ideographFamilies(text, QString());
    std::printf("chosen in a Japanese locale: %s\n",
                qPrintable(QStringList(inJapanese.begin(), inJapanese.end()).join(u'+')));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const char* language : {"ja", "zh-cn", "zh-tw"})
        std::printf("sorted %s: %s\n", language, qPrintable(configurationsFirst(text, language)));
    std::fflush(stdout);
}

namespace {

// A Japanese notice that names no language: paragraphs of kana and
// ideographs, some whose ideographs come first and their kana only after an
// element (the link, the emphasis) or in the next text; then a paragraph of
// ideographs alone, and one the page says is Chinese, kana and all.
const QByteArray kJapaneseOfNoLanguage =
    "<html><body><h3>新しいレベルパックが登場しました</h3>"
    "<p>今日から、KRAX 用の新しいレベルを四十個ダウンロードできます。各レベルには新しいパズル、"
    "<b>新しい敵</b>、そして<em>隠されたコイン</em>があります。</p>"
    "<p><a href=\"https://example.com/\">旧版</a>の<em>保存前</em>にバックアップを取ってください。</p>"
    "<ul><li><b>問題報告</b>\n\n<i>連絡先</i>：ヘルプメニュー</li></ul>"
    "<p>新関卡包今日上線。每個關卡都有新謎題。</p>"
    "<p lang=\"zh-CN\">新关卡包今日上线，名为「ひかり」。</p></body></html>";

// The notices whose ideographs and kana are drawn, each by name.
struct IdeographNotice
{
    const char* name;
    QByteArray page;
};

std::vector<IdeographNotice> ideographNotices()
{
    return {
        {"notice", kJapaneseOfNoLanguage},
        {"headings", krax::test::kJapaneseHeadings},
        {"late", krax::test::japaneseWithLateKana()},
        {"break", "<p>直骨<br>かな</p>"},
        {"quoting", krax::test::kChineseQuoting},
        {"span", krax::test::kChineseQuotingInASpan},
    };
}

bool isIdeographOrKana(QChar c)
{
    return c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana ||
           c.script() == QChar::Script_Katakana;
}

bool hasIdeographs(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

// The families the ideographs and kana of each notice are drawn from,
// rebuilt and drawn as the view draws it, apart by the language the view
// reads for them (the Chinese page says so of one of its paragraphs, a
// span of another notice of its text); the family the configuration sorts
// first for that text in Japanese and in simplified Chinese; how many of
// its texts the budget counted in another language than the view draws
// them in, and the families the budget's walk takes in the language it was
// told.
TEST(ScriptFamiliesChild, PrintsTheFamiliesOfNoticesOfNoLanguage)
{
    if (qEnvironmentVariableIsEmpty(kScriptsChild))
        GTEST_SKIP() << "only run as the child of ScriptFamiliesTest";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const IdeographNotice& notice : ideographNotices()) {
        krax::controls::RebuiltPageWriter writer((krax::controls::NetworkPageRebuilder::Limits()));
        writer.Reading(notice.page);
        krax::test::BudgetLanguages events(writer);
        krax::controls::PageEventReader(events).Read(notice.page);
        writer.EndPage(0);
        const QByteArray rebuilt = writer.Page();
        EXPECT_EQ(rebuilt, krax::controls::NetworkPageRebuilder::Rebuild(QByteArrayView(notice.page)));

        QTextDocument document;
        setUpAsTheNetworkView(document);
        FontlessText::ReadIn(document, [&] {
            document.setHtml(QString::fromUtf8(rebuilt));
            krax::controls::PageLanguage::ReadIn(document, rebuilt);
        });
        document.documentLayout()->documentSize();
        // By the language the view reads for the text: "ja", or "other".
        std::map<std::string, std::set<QString>> drawnFamilies;
        std::map<std::string, QString> texts;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QString language = krax::controls::PageLanguage::OfText(fragment.charFormat(), block);
                const std::string kind = language.startsWith(u"ja") ? "ja" : "other";
                const QString text = fragment.text();
                for (int at = 0; at < text.size(); ++at) {
                    if (!isIdeographOrKana(text.at(at)))
                        continue;
                    texts[kind] += text.at(at);
                    const Drawn each =
                        drawnFrom(*block.layout(), fragment.position() - block.position() + at, 1);
                    drawnFamilies[kind].insert(each.families.begin(), each.families.end());
                }
            }
        }
        int disagreeing = 0;
        int counted = 0;
        std::set<QString> walked;
        for (const auto& [given, language] : events.languages) {
            const QString text = given.trimmed();
            if (!hasIdeographs(text))
                continue;
            const QTextCursor found = document.find(text.left(3));
            if (found.isNull())
                continue;
            ++counted;
            const QString drawnIn = krax::controls::PageLanguage::OfText(found.charFormat(), found.block());
            if (language != drawnIn) {
                ++disagreeing;
                std::printf("%s counted in '%s': %s\n", notice.name, qPrintable(language), qPrintable(text));
            }
            if (language.startsWith(u"ja")) {
                const std::set<QString> each = ideographFamiliesWalked(text, language);
                walked.insert(each.begin(), each.end());
            }
        }
        for (const auto& [kind, families] : drawnFamilies) {
            std::printf("%s %s families: %zu %s\n", notice.name, kind.c_str(), families.size(),
                        qPrintable(QStringList(families.begin(), families.end()).join(u'+')));
            std::printf("%s %s sorted: %s\n", notice.name, kind.c_str(),
                        qPrintable(configurationsFirst(texts[kind], kind == "ja" ? "ja" : "zh-cn")));
            std::printf("%s %s sorted otherwise: %s\n", notice.name, kind.c_str(),
                        qPrintable(configurationsFirst(texts[kind], kind == "ja" ? "zh-cn" : "ja")));
        }
        std::printf("%s walked ja: %s\n%s texts counted: %d\n%s texts counted apart: %d\n", notice.name,
                    qPrintable(QStringList(walked.begin(), walked.end()).join(u'+')), notice.name, counted,
                    notice.name, disagreeing);
    }
    std::fflush(stdout);
}

// Myanmar's tall aa and visarga (U+102B, U+102C, U+1038) are clusters of
// their own: each in the piece of the word before it, drawn with it.
TEST(ScriptFamiliesChild, PrintsTheMyanmarSignsApartFromTheirWords)
{
    if (qEnvironmentVariableIsEmpty(kScriptsChild))
        GTEST_SKIP() << "only run as the child of ScriptFamiliesTest";
    ClusterFonts fonts;
    int signs = 0;
    int apart = 0;
    int pieceBefore = -1;
    krax::controls::PageTextCharacters::EachCodePoint(
        QStringLiteral("ထွက်ရှိလာပါပြီ၊ ဒေါင်းလုဒ်လုပ်နိုင်ပါပြီ။ ဝှက်ထားသော ဒင်္ဂါးများ"), [&](char32_t c) {
            const int before = fonts.Pieces().piece;
            if (fonts.Take(c))
                pieceBefore = before;
            if (c == 0x102B || c == 0x102C || c == 0x1038) {
                ++signs;
                apart += fonts.Pieces().piece < 0 || fonts.Pieces().piece != pieceBefore ? 1 : 0;
            }
        });
    std::printf("myanmar signs: %d\nmyanmar signs apart: %d\n", signs, apart);
    std::fflush(stdout);
}

namespace {

// The desktop set, with a rule that names Unifont first for the languages
// of Myanmar, Tibetan, Thaana and Ethiopic, as the configuration does a
// font of ideographs that maps their code points but has no layout tables
// for them, and ranks it next to the default families for English text
// too, ahead of the fonts made for those scripts: written to `path`.
// Whether it was.
bool writeUnifontFirstConfiguration(const QString& path)
{
    QFile configuration(path);
    if (!QFile::exists(krax::test::desktopFontsConfiguration()) || !configuration.open(QIODevice::WriteOnly))
        return false;
    QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig>\n  <include>%1</include>\n")
            .arg(krax::test::desktopFontsConfiguration().toHtmlEscaped());
    for (const char* language : {"my", "bo", "dv", "am"})
        text += QStringLiteral(
                    "  <match><test name=\"lang\" compare=\"contains\"><string>%1</string></test>"
                    "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>Unifont</string>"
                    "</edit></match>\n")
                    .arg(QLatin1String(language));
    text +=
        QStringLiteral("  <match><test name=\"lang\" compare=\"contains\"><string>en</string></test>"
                       "<test name=\"family\"><string>sans-serif</string></test>"
                       "<edit name=\"family\" mode=\"prepend\"><string>Unifont</string></edit></match>\n");
    text += QStringLiteral("</fontconfig>\n");
    return configuration.write(text.toUtf8()) > 0 && configuration.flush();
}

// Runs the child test of the name with the desktop set.
ChildTestRun withDesktopFonts(const char* test)
{
    return krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ScriptFamiliesChild.") + QLatin1String(test), kScriptsChild, 300000);
}

int count(const ChildTestRun& child, const QString& name)
{
    return child.Value(name).section(u' ', 0, 0).toInt();
}

// Checks what PrintsTheFamiliesEachScriptIsDrawnFrom printed with a set that
// has fonts made for each script.
void expectEachScriptFromItsFamilies(const ChildTestRun& child)
{
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString() << child.errors.toStdString();
    const std::string output = child.output.toStdString();
    for (const char* ideographic : {"chinese", "japanese"}) {
        const QString name = QString::fromLatin1(ideographic);
        EXPECT_GT(count(child, name + QStringLiteral(" characters")), 40) << output;
        EXPECT_EQ(count(child, name + QStringLiteral(" families")), 1) << output;
        EXPECT_EQ(count(child, name + QStringLiteral(" boxes")), 0) << output;
    }
    for (const char* shaped : {"myanmar", "tibetan", "syriac", "thaana", "italic thaana", "bold ethiopic"}) {
        const QString name = QString::fromLatin1(shaped);
        EXPECT_GE(count(child, name + QStringLiteral(" words")), 3) << output;
        for (const char* fault : {" split", " without tables", " boxes"})
            EXPECT_EQ(count(child, name + QLatin1String(fault)), 0) << shaped << fault << "\n" << output;
    }
    // The Syriac words that join no letter, and those that do, from one
    // family.
    EXPECT_EQ(count(child, QStringLiteral("syriac families")), 1) << output;
    EXPECT_GT(count(child, QStringLiteral("korean letters")), 100) << output;
    EXPECT_EQ(count(child, QStringLiteral("korean blank")), 0) << output;
    EXPECT_EQ(count(child, QStringLiteral("korean boxes")), 0) << output;
}

} // namespace

TEST(ScriptFamiliesTest, EachScriptIsDrawnFromTheFamiliesMadeForIt)
{
    expectEachScriptFromItsFamilies(krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ScriptFamiliesChild.PrintsTheFamiliesEachScriptIsDrawnFrom"), kScriptsChild, 300000));
}

// Unifont maps the letters of Myanmar, Tibetan, Thaana and Ethiopic with
// no layout tables for them: named first for their languages, and ahead of
// the fonts made for them for English, it is passed over for those fonts,
// whose tables shape the words. Thaana's (Noto Sans Thaana) positions its
// marks and substitutes nothing, which the engine refuses it for as it does
// every other font: still it is the one drawn from.
TEST(ScriptFamiliesTest, AFamilyWithoutTheScriptsTablesIsPassedOverWhereTheConfigurationNamesItFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
    if (!writeUnifontFirstConfiguration(configuration))
        GTEST_SKIP() << "no desktop font set: `make desktop-fonts` unpacks it";
    expectEachScriptFromItsFamilies(krax::test::runChildTestsWithFonts(
        configuration, QStringLiteral("ScriptFamiliesChild.PrintsTheFamiliesEachScriptIsDrawnFrom"),
        kScriptsChild, 300000));
}

namespace {

// The desktop set with NanumGothic's upright face, the one its Hangul is
// drawn from, in place of its own, its Hangul syllables from U+C720 on left
// without outlines, as a font may leave part of a block unfinished (and the
// font configuration still lists them): written to `path`, the face and
// the font caches it needs into `folder`. Whether it was.
bool writeHalfBlankNanumGothicConfiguration(const QString& path, const QString& folder)
{
    const QString desktop = krax::test::desktopFontsConfiguration();
    const QString nanum =
        krax::test::fontsFolderOf(desktop) + QStringLiteral("/truetype/nanum/NanumGothic.ttf");
    QFile original(nanum);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray font = original.readAll();
    QString unfinished;
    for (char32_t c = 0xC720; c <= 0xD7A3; ++c)
        unfinished += QString::fromUcs4(&c, 1);
    QList<quint32> glyphs = QRawFont(font, 12).glyphIndexesForString(unfinished);
    glyphs.removeAll(0);
    const QByteArray blank = krax::test::withGlyphsEmpty(font, glyphs);
    QFile face(folder + QStringLiteral("/NanumGothicUnfinished.ttf"));
    if (glyphs.size() < 1000 || blank == font || !face.open(QIODevice::WriteOnly) ||
        face.write(blank) != blank.size())
        return false;
    face.close();
    const QString set = folder + QStringLiteral("/set.conf");
    if (!krax::test::writeFontConfiguration(set, {folder, krax::test::cacheFolderOf(desktop)},
                                            {krax::test::fontsFolderOf(desktop), folder}))
        return false;
    QFile configuration(path);
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    const QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig>\n  <include>%1</include>\n"
                       "  <selectfont><rejectfont><glob>%2</glob></rejectfont></selectfont>\n</fontconfig>\n")
            .arg(set.toHtmlEscaped(), nanum.toHtmlEscaped());
    return configuration.write(text.toUtf8()) > 0 && configuration.flush();
}

} // namespace

// A face that leaves some of a script's letters without outlines draws them
// blank: its family is passed over for them in that style, for one whose
// face draws them.
TEST(ScriptFamiliesTest, AFaceThatLeavesLettersWithoutOutlinesIsPassedOverForThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
    if (!writeHalfBlankNanumGothicConfiguration(configuration, folder.path()))
        GTEST_SKIP() << "no desktop font set: `make desktop-fonts` unpacks it";
    expectEachScriptFromItsFamilies(krax::test::runChildTestsWithFonts(
        configuration, QStringLiteral("ScriptFamiliesChild.PrintsTheFamiliesEachScriptIsDrawnFrom"),
        kScriptsChild, 300000));
}

TEST(ScriptFamiliesTest, AMyanmarWordIsOnePieceWithItsSignsThatAreClustersOfTheirOwn)
{
    const ChildTestRun child = withDesktopFonts("PrintsTheMyanmarSignsApartFromTheirWords");
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_GE(count(child, QStringLiteral("myanmar signs")), 8) << child.output.toStdString();
    EXPECT_EQ(count(child, QStringLiteral("myanmar signs apart")), 0) << child.output.toStdString();
}

TEST(ScriptFamiliesTest, ChineseAndJapaneseAreEachDrawnFromOneFamilyWithTheNotoFontsAndTheBaseSet)
{
    for (const bool noto : {true, false}) {
        SCOPED_TRACE(noto ? "Noto fonts" : "base set");
        const QString filter = QStringLiteral("ScriptFamiliesChild.PrintsTheFamiliesEachScriptIsDrawnFrom");
        const ChildTestRun child =
            noto ? krax::test::runChildTestsWithNotoFonts(filter, kScriptsChild, 300000)
                 : krax::test::runChildTestsWithFonts(krax::test::baseFontsConfiguration(), filter,
                                                      kScriptsChild, 300000);
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        for (const char* name : {"chinese families", "japanese families"})
            EXPECT_EQ(count(child, QString::fromLatin1(name)), 1) << child.output.toStdString();
    }
}

TEST(ScriptFamiliesTest, ARareIdeographAloneTakesAnotherFamily)
{
    const ChildTestRun child = withDesktopFonts("PrintsARareIdeographsFamily");
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("moved")), QStringLiteral("0")) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("rare box")), QStringLiteral("0")) << child.output.toStdString();
    EXPECT_FALSE(child.Value(QStringLiteral("rare family")).isEmpty()) << child.output.toStdString();
    EXPECT_NE(child.Value(QStringLiteral("rare family")), child.Value(QStringLiteral("paragraph family")))
        << child.output.toStdString();
}

TEST(ScriptFamiliesTest, IdeographsTakeTheOrderOfThePagesLanguageElseTheUsersElseSimplifiedChinese)
{
    const ChildTestRun child = withDesktopFonts("PrintsTheIdeographsFamilyInEachLanguage");
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    const std::string output = child.output.toStdString();
    // The desktop set sorts another family first for Japanese than for
    // Chinese: the language tells.
    ASSERT_NE(value("sorted ja"), value("sorted zh-cn")) << output;
    EXPECT_EQ(value("chosen ja"), value("sorted ja")) << output;
    EXPECT_EQ(value("chosen zh-CN"), value("sorted zh-cn")) << output;
    EXPECT_EQ(value("chosen zh-TW"), value("sorted zh-tw")) << output;
    EXPECT_EQ(value("chosen "), value("sorted zh-cn")) << output;
    EXPECT_EQ(value("chosen in a Japanese locale"), value("sorted ja")) << output;
    // The budget's walk chooses as the view does.
    for (const char* language : {"ja", "zh-CN", "zh-TW", ""})
        EXPECT_EQ(child.Value(QStringLiteral("walked %1").arg(QLatin1String(language))),
                  child.Value(QStringLiteral("chosen %1").arg(QLatin1String(language))))
            << language << "\n"
            << output;
}

TEST(ScriptFamiliesTest, ALanguageTagNamesTheLanguageOfItsIdeographs)
{
    struct Case
    {
        const char* tag;
        const char* ideographs;
    };
    for (const Case& test : std::vector<Case>{{"ja", "ja"},
                                              {"ja-JP", "ja"},
                                              {"ko_KR", "ko"},
                                              {"zh", "zh-cn"},
                                              {"zh-CN", "zh-cn"},
                                              {"zh-Hans-SG", "zh-cn"},
                                              {"zh-Hant", "zh-tw"},
                                              {"zh_TW", "zh-tw"},
                                              {"zh-Hant-HK", "zh-hk"},
                                              {"yue", "zh-hk"},
                                              {"en", ""},
                                              {"jav", ""},
                                              {"", ""}}) {
        EXPECT_EQ(ScriptLanguages::IdeographsOf(QString::fromLatin1(test.tag)),
                  QString::fromLatin1(test.ideographs))
            << test.tag;
    }
}

// Where no `lang` names it, whether a page's ideographs are Japanese is the
// page's kana's to tell, for the whole page: each Japanese notice (with
// headings of ideographs alone, with its first kana late, with a line break
// between ideographs and kana) is drawn from one family, the one the
// configuration sorts first for Japanese, in the view and in the budget's
// walk alike. A Chinese notice quoting a Japanese phrase is drawn from the
// Chinese order's family, but for the phrase where a span says it is
// Japanese; and a paragraph the page says is Chinese keeps Chinese.
TEST(ScriptFamiliesTest, ANoticeOfNoLanguageIsDrawnInTheOrderItsKanaTellForTheWholePage)
{
    for (const bool noto : {false, true}) {
        SCOPED_TRACE(noto ? "Noto fonts" : "desktop set");
        const QString filter = QStringLiteral("ScriptFamiliesChild.PrintsTheFamiliesOfNoticesOfNoLanguage");
        const ChildTestRun child =
            noto ? krax::test::runChildTestsWithNotoFonts(filter, kScriptsChild, 300000)
                 : krax::test::runChildTestsWithDesktopFonts(filter, kScriptsChild, 300000);
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        const std::string output = child.output.toStdString();
        const auto value = [&child](const std::string& name) {
            return child.Value(QString::fromStdString(name));
        };
        // Drawn from the one family sorted first for the text in its
        // language. The desktop set sorts another first for Japanese text
        // in Chinese, so that the language tells; the Noto fonts draw both
        // from one family.
        const auto expectOneFamily = [&](const std::string& what, bool japanese) {
            ASSERT_FALSE(value(what + " sorted").isEmpty()) << what << "\n" << output;
            if (japanese && !noto) {
                EXPECT_NE(value(what + " sorted"), value(what + " sorted otherwise")) << what << "\n"
                                                                                      << output;
            }
            EXPECT_EQ(value(what + " families"), QStringLiteral("1 ") + value(what + " sorted"))
                << what << "\n"
                << output;
        };
        for (const char* japanese : {"notice", "headings", "late", "break"}) {
            const std::string name = japanese;
            expectOneFamily(name + " ja", true);
            EXPECT_EQ(value(name + " walked ja"), value(name + " ja sorted")) << name << "\n" << output;
        }
        expectOneFamily("span ja", true);
        EXPECT_TRUE(value("quoting ja families").isEmpty()) << output;
        for (const char* chinese : {"notice other", "quoting other", "span other"})
            expectOneFamily(chinese, false);
        for (const char* name : {"notice", "headings", "late", "break", "quoting", "span"}) {
            EXPECT_GE(count(child, QString::fromLatin1(name) + QStringLiteral(" texts counted")), 1)
                << output;
            EXPECT_EQ(value(std::string(name) + " texts counted apart"), QStringLiteral("0")) << output;
        }
    }
}
