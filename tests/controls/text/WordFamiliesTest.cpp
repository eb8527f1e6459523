#include "ChildTestRun.h"
#include "DrawnFamilies.h"
#include "NetworkViewDocument.h"
#include "OrdinaryNotices.h"
#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/TextRuns.h"
#include "fonts/FontReads.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <set>
#include <utility>
#include <vector>

using krax::controls::ClusterFonts;
using krax::controls::FontlessText;
using krax::controls::NetworkPageRebuilder;
using krax::controls::PageTextCharacters;
using krax::controls::TextRuns;
using krax::fonts::InstalledFonts;
using krax::fonts::MissingGlyphFont;
using krax::fonts::FontReads::SoFar;
using krax::test::Drawn;
using krax::test::drawnFrom;
using krax::test::setUpAsTheNetworkView;
using krax::test::wordsOf;

namespace {

// Set in the child that draws words with a desktop's font set.
constexpr char kWordsChild[] = "KRAX_WORD_FAMILIES_CHILD";

// Sentences of scripts whose letters the layout shapes together: joined
// (Urdu, Persian, Arabic, Syriac, N'Ko, Mongolian) or in conjuncts
// (Devanagari). With a desktop's fonts, the Urdu letters ے and ہ are in
// other families than the first that has the rest of the Arabic letters.
const std::vector<QString> kSentences = {
    QStringLiteral(
        "آج سے آپ چالیس نئی سطحیں ڈاؤن لوڈ کر سکتے ہیں۔ ہر سطح میں نئے دشمن اور چھپے ہوئے سکے ہیں۔"),
    QStringLiteral(
        "از امروز می‌توانید چهل مرحلهٔ تازه بارگیری کنید، و ما "
        "هر "
        "پیام "
        "را "
        "با "
        "دقت "
        "می‌خوانیم."),
    QStringLiteral("يمكنك من اليوم تنزيل أربعين مستوى جديدًا، ونقرأ كل رسالة بعناية."),
    QStringLiteral("ܫܠܡܐ ܥܠܡܐ ܟܬܒܐ"),
    QStringLiteral("ߒߞߏ ߞߊ߲ ߓߊ߯ߙߊ"),
    QStringLiteral("ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ ᠪᠢᠴᠢᠭ"),
    QStringLiteral("नमस्ते दुनिया, हिन्दी में नए स्तर।"),
    // Myanmar words with the tall aa and the visarga, clusters of their own.
    QStringLiteral("အဆင့်အသစ်များ ထွက်ရှိလာပါပြီ၊ ဒေါင်းလုဒ်လုပ်နိုင်ပါပြီ။"),
    QStringLiteral("བོད་ཡིག་གི་ཚིག་ཐོ་གསར་པ།"),
    // Ideographs and kana, each drawn from its own first family.
    QStringLiteral("从今天起，您可以为 KRAX 下载四十个新关卡。"),
    QStringLiteral("今日から、新しいレベルを四十個ダウンロードできます。"),
};

// Emoji among words, each drawn from a colour family where one has it: some
// asked for by a selector or a keycap after a character the default font
// has, which changes the font of their cluster at its end; and what stays
// text.
const QString kEmojiSentence =
    QStringLiteral("Hi 👋🏽 and ❤️ ❤ #️⃣ 1⃣ 👨‍👩‍👧 🇫🇷 © 😀︎ new.");

// A Latin letter the default family lacks and a later one has with the
// basic Latin letters: the words it ends are drawn from that family from
// their first letter on.
char32_t latinLetterNotInTheDefault()
{
    for (const auto& [first, last] :
         {std::pair(0x0180u, 0x02AFu), std::pair(0x1E00u, 0x1EFFu), std::pair(0xA720u, 0xA7FFu)}) {
        for (char32_t c = first; c <= last; ++c) {
            if (!QChar::isLetter(c) || InstalledFonts::FamilyHas(0, c, {}))
                continue;
            for (int family = 1; family < InstalledFonts::FamilyCount(); ++family) {
                if (InstalledFonts::FamilyHas(family, c, {}) && InstalledFonts::FamilyHas(family, u'e', {}) &&
                    InstalledFonts::FamilyHas(family, u'l', {}) &&
                    InstalledFonts::FamilyHas(family, u'v', {}))
                    return c;
            }
        }
    }
    return 0;
}

// Each sentence as a notice holds it: a heading, a paragraph with strong,
// emphasised and linked words, and a list's item.
QString pageOfSentences()
{
    QString body;
    std::vector<QString> sentences = kSentences;
    if (const char32_t letter = latinLetterNotInTheDefault(); letter != 0) {
        const QString other = QString::fromUcs4(&letter, 1);
        sentences.push_back(QStringLiteral("New leve%1 and le%1el, %1ell.").arg(other));
    }
    sentences.push_back(kEmojiSentence);
    for (const QString& sentence : sentences) {
        const QString text = sentence.toHtmlEscaped();
        body += QStringLiteral(
                    "<h2>%1</h2><p>%1 <strong>%1</strong> <em>%1</em> <a href=\"https://example.com/\">"
                    "%1</a></p><ul><li>%1</li></ul>")
                    .arg(text);
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// The family the document has the text at the position drawn from alone,
// empty where the engine finds it.
QString markedAt(const QTextBlock& block, int at)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (at >= start && at < start + fragment.length()) {
            const QTextCharFormat format = fragment.charFormat();
            return format.fontStyleStrategy() & QFont::NoFontMerging
                       ? format.fontFamilies().toStringList().join(u',')
                       : QString();
        }
    }
    return QString();
}

// Whether the count charges a run at each cluster of the block, and one at
// a change of font (a fragment of its own), as the budget takes them: what
// a later letter of a word changed of the run at its piece's start too.
struct Charged
{
    std::vector<bool> run;
    std::vector<bool> fontChange;
};

Charged chargedFor(const QString& text, const std::vector<ClusterFonts::DefaultFrom>& defaults,
                   const std::vector<ClusterFonts::Cluster>& clusters)
{
    Charged charged{std::vector<bool>(clusters.size()), std::vector<bool>(clusters.size())};
    TextRuns runs;
    std::size_t cluster = 0;
    std::vector<std::size_t> pieceStarts;
    auto nextDefault = defaults.begin();
    int position = 0;
    PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        while (cluster + 1 < clusters.size() && position >= clusters[cluster].end)
            ++cluster;
        for (; nextDefault != defaults.end() && nextDefault->start <= position; ++nextDefault) {
            runs.SetDefaultFamily(nextDefault->family);
            runs.SetStyle(nextDefault->style);
        }
        if (runs.Starts(c)) {
            charged.run[cluster] = true;
            charged.fontChange[cluster] = runs.FontChanged();
        } else if (runs.Withdrawn()) {
            charged.run[cluster] = charged.fontChange[cluster] = false;
        }
        const ClusterFonts::PieceFeed& pieces = runs.Pieces();
        if (pieces.redrawn.piece >= 0) {
            const std::size_t start = pieceStarts.at(std::size_t(pieces.redrawn.piece));
            charged.run[start] = runs.RedrawnRun().starts;
            charged.fontChange[start] = runs.RedrawnRun().starts && runs.RedrawnRun().fontChanged;
        }
        if (pieces.piece >= 0 && std::size_t(pieces.piece) >= pieceStarts.size())
            pieceStarts.resize(std::size_t(pieces.piece) + 1, cluster);
        if (pieces.piece >= 0 && pieces.clusters == 0)
            pieceStarts[std::size_t(pieces.piece)] = cluster;
        position += QChar::requiresSurrogates(c) ? 2 : 1;
    });
    return charged;
}

// Whether each letter of the text joins the one before it, and the one after
// it, as Unicode's joining types join them: across what is transparent to
// joining (marks), by a letter that joins on that side, a joiner or a tatweel.
std::vector<std::pair<bool, bool>> joinsOf(const QString& text)
{
    std::vector<std::pair<bool, bool>> joins(std::size_t(text.size()));
    int before = -1;
    bool beforeJoinsAfter = false;
    for (int at = 0; at < text.size(); ++at) {
        const QChar::JoiningType type = text.at(at).joiningType();
        if (type == QChar::Joining_Transparent)
            continue;
        const bool joins_ =
            beforeJoinsAfter &&
            (type == QChar::Joining_Dual || type == QChar::Joining_Right || type == QChar::Joining_Causing);
        if (joins_ && before >= 0)
            joins[std::size_t(before)].second = true;
        joins[std::size_t(at)].first = joins_;
        before = at;
        beforeJoinsAfter =
            type == QChar::Joining_Dual || type == QChar::Joining_Left || type == QChar::Joining_Causing;
    }
    return joins;
}

// Prints how the words of letters of the script, from the blocks, are drawn:
// words of letters of every coverage, each in a paragraph, and the pieces
// the layout draws each in against the fewest each of which one family has
// whole.
void printPiecesOfWords(const char* name, QChar::Script script,
                        std::initializer_list<std::pair<char32_t, char32_t>> blocks)
{
    // The families the text engine takes for the script, with layout tables
    // for it where it is shaped from them (a family that has the letters
    // alone, as Unifont has Arabic's, draws none of its words), and of each
    // letter of the blocks, which of them have it: asked of each family
    // directly.
    const int count = InstalledFonts::FamilyCount();
    std::vector<int> taking;
    for (int family = 0; family < count; ++family) {
        if (InstalledFonts::FamilyTakes(family, script, {}) &&
            InstalledFonts::FamilyCarries(family, script, {}))
            taking.push_back(family);
    }
    std::vector<char32_t> letters;
    std::vector<std::vector<bool>> had;
    for (const auto& [first, last] : blocks) {
        for (char32_t c = first; c <= last; ++c) {
            if (!QChar::isLetter(c) || QChar::script(c) != script)
                continue;
            std::vector<bool> by(taking.size());
            bool any = false;
            for (std::size_t index = 0; index < taking.size(); ++index)
                any = (by[index] = InstalledFonts::FamilyHas(taking[index], c, {})) || any;
            if (any) {
                letters.push_back(c);
                had.push_back(std::move(by));
            }
        }
    }
    // Words of letters of every coverage, drawn each in a paragraph.
    std::minstd_rand random(79);
    std::vector<std::vector<std::size_t>> words;
    QString body;
    for (int word = 0; word < 300; ++word) {
        std::vector<std::size_t>& picked = words.emplace_back();
        QString text;
        for (int length = 2 + int(random() % 9); length > 0; --length) {
            picked.push_back(random() % letters.size());
            text += QString::fromUcs4(&letters[picked.back()], 1);
        }
        body += QStringLiteral("<p>") + text + QStringLiteral("</p>");
    }
    QTextDocument document;
    setUpAsTheNetworkView(document);
    FontlessText::ReadIn(document, [&] {
        document.setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
    });
    document.documentLayout()->documentSize();
    int splitWords = 0;
    int fewer = 0;
    QStringList wrong;
    QTextBlock block = document.begin();
    for (const std::vector<std::size_t>& word : words) {
        // The fewest pieces each of which one family has whole.
        std::vector<int> fewest(word.size() + 1, 1 << 20);
        fewest[0] = 0;
        for (std::size_t end = 1; end <= word.size(); ++end) {
            for (std::size_t start = 0; start < end; ++start) {
                for (std::size_t family = 0; family < taking.size(); ++family) {
                    bool all = true;
                    for (std::size_t at = start; at < end && all; ++at)
                        all = had[word[at]][family];
                    if (all) {
                        fewest[end] = std::min(fewest[end], fewest[start] + 1);
                        break;
                    }
                }
            }
        }
        // Each letter from its own first family: pieces where that changes.
        int ownFirsts = 1;
        for (std::size_t at = 1; at < word.size(); ++at)
            ownFirsts += InstalledFonts::FirstWith(letters[word[at]]) !=
                         InstalledFonts::FirstWith(letters[word[at - 1]]);
        // The pieces the layout draws: a change of family between letters.
        while (block.isValid() && block.text().isEmpty())
            block = block.next();
        if (!block.isValid())
            return;
        int pieces = 1;
        QString before;
        bool box = false;
        for (int at = 0; at < block.text().size(); ++at) {
            const Drawn drawn = drawnFrom(*block.layout(), at, 1);
            box = box || drawn.box || drawn.families.size() != 1;
            const QString family = drawn.families.empty() ? QString() : *drawn.families.begin();
            pieces += at > 0 && family != before ? 1 : 0;
            before = family;
        }
        splitWords += fewest.back() > 1 ? 1 : 0;
        fewer += fewest.back() < ownFirsts ? 1 : 0;
        if (pieces != fewest.back() || box)
            wrong.append(QStringLiteral("%1: %2 pieces, %3 at the fewest%4")
                             .arg(block.text())
                             .arg(pieces)
                             .arg(fewest.back())
                             .arg(box ? QStringLiteral(", a box") : QString()));
        block = block.next();
    }
    std::printf(
        "%s letters: %zu\n%s split words: %d\n%s fewer than each letter's own: %d\n%s wrong: %lld %s\n", name,
        letters.size(), name, splitWords, name, fewer, name, qlonglong(wrong.size()),
        qPrintable(wrong.join(QStringLiteral(" | ")).left(800)));
    std::fflush(stdout);
}

} // namespace

TEST(DesktopWordsChild, DrawsEachWordFromOneFamilyAndCountsItsRuns)
{
    if (qEnvironmentVariableIsEmpty(kWordsChild))
        GTEST_SKIP() << "only run as the child of WordFamiliesTest";
    QTextDocument unmarked;
    setUpAsTheNetworkView(unmarked);
    unmarked.setHtml(pageOfSentences());
    QTextDocument document;
    setUpAsTheNetworkView(document);
    FontlessText::ReadIn(document, [&] { document.setHtml(pageOfSentences()); });
    document.documentLayout()->documentSize();
    ASSERT_EQ(document.blockCount(), unmarked.blockCount());
    const int own = InstalledFonts::IndexOf(QFontInfo(document.defaultFont()).family());
    int words = 0;
    int fontChanges = 0;
    QStringList split;
    QStringList boxes;
    QStringList miscounted;
    for (QTextBlock block = document.begin(), read = unmarked.begin(); block.isValid();
         block = block.next(), read = read.next()) {
        const QString text = block.text();
        for (const auto& [start, end] : wordsOf(text)) {
            const Drawn drawn = drawnFrom(*block.layout(), start, end - start);
            ++words;
            const QString word = text.mid(start, end - start);
            if (drawn.families.size() > 1)
                split.append(word + QStringLiteral(" (") +
                             QStringList(drawn.families.begin(), drawn.families.end()).join(u'+') + u')');
            if (drawn.box)
                boxes.append(word);
        }
        // A run at each change of the family the page is marked with, and
        // none where it goes on.
        const std::vector<ClusterFonts::DefaultFrom> defaults = ClusterFonts::DefaultsOf(read, own);
        const std::vector<ClusterFonts::Cluster> clusters = ClusterFonts::OfBlock(read.text(), defaults);
        const Charged charged = chargedFor(read.text(), defaults, clusters);
        for (std::size_t index = 1; index < clusters.size(); ++index) {
            const bool changes =
                markedAt(block, clusters[index].start) != markedAt(block, clusters[index - 1].start);
            fontChanges += changes ? 1 : 0;
            if (changes != bool(charged.fontChange[index]) || (changes && !charged.run[index]))
                miscounted.append(
                    text.mid(clusters[index].start, clusters[index].end - clusters[index].start) +
                    QStringLiteral(" in ") + text);
        }
    }
    std::printf("words: %d\nsplit: %lld %s\nboxes: %lld %s\nfont changes: %d\nmiscounted: %lld %s\n", words,
                qlonglong(split.size()), qPrintable(split.join(QStringLiteral(" | "))),
                qlonglong(boxes.size()), qPrintable(boxes.join(QStringLiteral(" | "))), fontChanges,
                qlonglong(miscounted.size()), qPrintable(miscounted.join(QStringLiteral(" | ")).left(600)));
    std::fflush(stdout);
}

TEST(DesktopWordsChild, SplitsAWordNoFamilyHasWholeAtTheFewestPlaces)
{
    if (qEnvironmentVariableIsEmpty(kWordsChild))
        GTEST_SKIP() << "only run as the child of WordFamiliesTest";
    printPiecesOfWords("Arabic", QChar::Script_Arabic,
                       {{0x0620, 0x06FF}, {0x0750, 0x077F}, {0x0870, 0x08C9}});
    printPiecesOfWords(
        "Latin", QChar::Script_Latin,
        {{0x0180, 0x024F}, {0x1E00, 0x1EFF}, {0xA720, 0xA7FF}, {0xAB30, 0xAB64}, {0x1DF00, 0x1DF2A}});
}

TEST(DesktopWordsChild, ALongWordIsChargedAsTheOneRunItIsDrawnIn)
{
    if (qEnvironmentVariableIsEmpty(kWordsChild))
        GTEST_SKIP() << "only run as the child of WordFamiliesTest";
    // س from the first family with Arabic letters, ے from another that has
    // both: drawn as one run, where a run at every letter would pass the
    // runs a word may have.
    for (const int pairs : {3000, 30000}) {
        QString word;
        for (int pair = 0; pair < pairs; ++pair)
            word += QStringLiteral("سے");
        const QString rebuilt = NetworkPageRebuilder::Rebuild(QStringLiteral("<html><body><p>") + word +
                                                              QStringLiteral("</p></body></html>"));
        std::printf("kept of %d: %lld\n", 2 * pairs,
                    qlonglong(rebuilt.count(u'\u06D2') + rebuilt.count(u'\u0633')));
    }
    std::fflush(stdout);
}

// An Urdu notice, as the view shows it: each word from one family, each
// letter that joins another drawn in a glyph other than the one the font
// draws it alone in, and from a family whose letters are not all of one
// width. A family that has the letters only alone (or draws them in the
// cells of a monospaced font) draws the words apart.
TEST(DesktopWordsChild, DrawsAnUrduNoticeJoined)
{
    if (qEnvironmentVariableIsEmpty(kWordsChild))
        GTEST_SKIP() << "only run as the child of WordFamiliesTest";
    const auto notices = krax::test::longerNotices();
    const auto notice = std::find_if(notices.begin(), notices.end(), [](const krax::test::NamedPage& page) {
        return page.name == "urdu.html";
    });
    ASSERT_NE(notice, notices.end());
    QTextDocument document;
    setUpAsTheNetworkView(document);
    FontlessText::ReadIn(document, [&] { document.setHtml(QString::fromUtf8(notice->page)); });
    document.documentLayout()->documentSize();
    int words = 0;
    int joined = 0;
    QStringList split;
    QStringList apart;
    QStringList monospaced;
    QStringList boxes;
    std::set<QString> families;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const std::vector<std::pair<bool, bool>> joins = joinsOf(text);
        for (const auto& [start, end] : wordsOf(text)) {
            const QString word = text.mid(start, end - start);
            if (QChar::script(word.at(0).unicode()) != QChar::Script_Arabic)
                continue;
            ++words;
            const Drawn drawn = drawnFrom(*block.layout(), start, end - start);
            if (drawn.families.size() != 1)
                split.append(word);
            if (drawn.box)
                boxes.append(word);
            for (const QString& family : drawn.families) {
                families.insert(family);
                if (QFontDatabase::isFixedPitch(family))
                    monospaced.append(word + QStringLiteral(" (") + family + u')');
            }
            for (int at = start; at < end; ++at) {
                if (!joins[std::size_t(at)].first && !joins[std::size_t(at)].second)
                    continue;
                for (const QGlyphRun& run : block.layout()->glyphRuns(at, 1)) {
                    const QList<quint32> alone = run.rawFont().glyphIndexesForString(text.mid(at, 1));
                    if (run.glyphIndexes().isEmpty() || alone.isEmpty())
                        continue;
                    ++joined;
                    if (run.glyphIndexes().contains(alone.front()))
                        apart.append(word + QStringLiteral(" at ") + text.at(at) + QStringLiteral(" (") +
                                     run.rawFont().familyName() + u')');
                }
            }
        }
    }
    std::printf("words: %d\njoined letters: %d\nsplit: %lld %s\napart: %lld %s\nmonospaced: %lld %s\n"
                "boxes: %lld %s\nfamilies: %s\njoining faces read: %d\n",
                words, joined, qlonglong(split.size()), qPrintable(split.join(QStringLiteral(" | "))),
                qlonglong(apart.size()), qPrintable(apart.join(QStringLiteral(" | ")).left(600)),
                qlonglong(monospaced.size()), qPrintable(monospaced.join(QStringLiteral(" | ")).left(600)),
                qlonglong(boxes.size()), qPrintable(boxes.join(QStringLiteral(" | "))),
                qPrintable(QStringList(families.begin(), families.end()).join(QStringLiteral(", "))),
                SoFar().joiningFaces);
    std::fflush(stdout);
}

namespace {

// Checks the output of DrawsAnUrduNoticeJoined.
void expectJoined(const krax::test::ChildTestRun& child)
{
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    EXPECT_GT(value("words").toInt(), 300) << child.output.toStdString();
    EXPECT_GT(value("joined letters").toInt(), 1000) << child.output.toStdString();
    for (const char* fault : {"split", "apart", "monospaced", "boxes"})
        EXPECT_EQ(value(fault).section(u' ', 0, 0).toInt(), 0) << fault << ": " << value(fault).toStdString();
}

} // namespace

TEST(WordFamiliesTest, AnUrduNoticeIsDrawnJoined)
{
    expectJoined(krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopWordsChild.DrawsAnUrduNoticeJoined"), kWordsChild, 300000));
}

// The same with the Noto fonts alone, as many desktops have them: the
// desktop set's Noto folders beside the base set.
TEST(WordFamiliesTest, AnUrduNoticeIsDrawnJoinedWithTheNotoFonts)
{
    expectJoined(krax::test::runChildTestsWithNotoFonts(
        QStringLiteral("DesktopWordsChild.DrawsAnUrduNoticeJoined"), kWordsChild, 300000));
}

TEST(WordFamiliesTest, EachWordIsDrawnFromOneFamilyAndCountedAsDrawn)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopWordsChild.DrawsEachWordFromOneFamilyAndCountsItsRuns"), kWordsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    EXPECT_GT(value("words").toInt(), 300) << child.output.toStdString();
    EXPECT_EQ(value("split").section(u' ', 0, 0).toInt(), 0) << value("split").toStdString();
    EXPECT_EQ(value("boxes").section(u' ', 0, 0).toInt(), 0) << value("boxes").toStdString();
    // Words of one family next to spaces and words of another.
    EXPECT_GT(value("font changes").toInt(), 100) << child.output.toStdString();
    EXPECT_EQ(value("miscounted").section(u' ', 0, 0).toInt(), 0) << value("miscounted").toStdString();
}

TEST(WordFamiliesTest, AWordNoFamilyHasWholeIsSplitAtTheFewestPlaces)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopWordsChild.SplitsAWordNoFamilyHasWholeAtTheFewestPlaces"), kWordsChild,
        300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const QString& script, const char* name) {
        return child.Value(script + u' ' + QLatin1String(name));
    };
    for (const QString& script : {QStringLiteral("Arabic"), QStringLiteral("Latin")}) {
        SCOPED_TRACE(script.toStdString());
        // Many words drawn in fewer pieces than their letters' own first
        // families, each in as few as can be.
        EXPECT_GT(value(script, "letters").toInt(), 200) << child.output.toStdString();
        EXPECT_GT(value(script, "fewer than each letter's own").toInt(), 30) << child.output.toStdString();
        EXPECT_EQ(value(script, "wrong").section(u' ', 0, 0).toInt(), 0)
            << value(script, "wrong").toStdString();
    }
    // Latin letters of the extended blocks are in no one family together:
    // some words are split.
    EXPECT_GT(value(QStringLiteral("Latin"), "split words").toInt(), 10) << child.output.toStdString();
}

TEST(WordFamiliesTest, ALongWordIsChargedAsTheOneRunItIsDrawnIn)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("DesktopWordsChild.ALongWordIsChargedAsTheOneRunItIsDrawnIn"), kWordsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    // Whole, far past the runs a word may have (LayoutBudget::
    // kMostRunsInAWord); and a word ten times as long, as far as the units
    // go.
    EXPECT_EQ(child.Value(QStringLiteral("kept of 6000")).toInt(), 6000) << child.output.toStdString();
    EXPECT_GT(child.Value(QStringLiteral("kept of 60000")).toInt(), 2 * 6000) << child.output.toStdString();
}

namespace {

// The families each paragraph's text is drawn from, as the view draws the
// paragraphs.
std::vector<Drawn> drawnParagraphs(const QStringList& paragraphs)
{
    QString body;
    for (const QString& paragraph : paragraphs)
        body += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
    QTextDocument document;
    setUpAsTheNetworkView(document);
    FontlessText::ReadIn(document, [&] {
        document.setHtml(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
    });
    document.documentLayout()->documentSize();
    std::vector<Drawn> drawn;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty())
            drawn.push_back(drawnFrom(*block.layout(), 0, block.text().size()));
    }
    return drawn;
}

// A letter that the family the word is drawn from lacks, where a family
// that has them all draws the word ended by it: the first of the letters
// given, as the view draws them; none (0) where no letter is so.
char32_t letterTheWordsFamilyLacks(const QString& word, const std::vector<char32_t>& letters)
{
    QStringList paragraphs{word};
    for (const char32_t letter : letters)
        paragraphs.append(word + QString::fromUcs4(&letter, 1));
    const std::vector<Drawn> drawn = drawnParagraphs(paragraphs);
    if (drawn.size() != std::size_t(paragraphs.size()) || drawn.front().families.size() != 1)
        return 0;
    for (std::size_t at = 0; at < letters.size(); ++at) {
        const Drawn& ended = drawn[at + 1];
        if (ended.families.size() == 1 && !ended.box && ended.families != drawn.front().families &&
            !QRawFont::fromFont(QFont(*drawn.front().families.begin())).supportsCharacter(letters[at]))
            return letters[at];
    }
    return 0;
}

// The letters of the script in the blocks that may end a word, `first`
// first: of a joined script, those that join the letter before them or none.
std::vector<char32_t> lettersOf(QChar::Script script,
                                std::initializer_list<std::pair<char32_t, char32_t>> blocks, char32_t first)
{
    std::vector<char32_t> letters{first};
    for (const auto& [from, to] : blocks) {
        for (char32_t c = from; c <= to; ++c) {
            const QChar::JoiningType joining = QChar::joiningType(c);
            if (c != first && QChar::isLetter(c) && QChar::script(c) == script &&
                (joining == QChar::Joining_None || joining == QChar::Joining_Dual ||
                 joining == QChar::Joining_Right))
                letters.push_back(c);
        }
    }
    return letters;
}

// Words whose last letter the family of the letters before it lacks, each
// with a mark, a zero-width non-joiner or a zero-width joiner before that
// letter, as the view draws them: an Urdu word before ے (or before another
// letter its family lacks), and a Latin one before a letter the default
// family lacks, where the fonts have such letters.
struct MarkedWords
{
    int scripts = 0; // with such a letter
    int words = 0;
    QStringList split; // drawn from more than one family, or with a box
};

MarkedWords drawMarkedWords()
{
    struct Script
    {
        QString word;
        char32_t letter;
        QStringList marks;
    };
    const QString urdu = QStringLiteral("\u06a9\u0633");
    const QString latin = QStringLiteral("leve");
    const Script scripts[] = {
        {urdu,
         letterTheWordsFamilyLacks(
             urdu, lettersOf(QChar::Script_Arabic, {{0x0620, 0x06FF}, {0x0750, 0x077F}}, 0x06D2)),
         {QStringLiteral("\u0650"), QStringLiteral("\u0651"), QStringLiteral("\u0651\u064e")}},
        {latin,
         letterTheWordsFamilyLacks(
             latin,
             lettersOf(QChar::Script_Latin, {{0x0180, 0x024F}, {0x1E00, 0x1EFF}, {0xA720, 0xA7FF}}, 0x0180)),
         {QStringLiteral("\u0301"), QStringLiteral("\u0308\u0301")}},
    };
    MarkedWords marked;
    QStringList words;
    for (const Script& script : scripts) {
        if (script.letter == 0)
            continue;
        ++marked.scripts;
        const QString letter = QString::fromUcs4(&script.letter, 1);
        words.append(script.word + letter);
        for (const QString& between :
             script.marks + QStringList{QStringLiteral("\u200c"), QStringLiteral("\u200d")})
            words.append(script.word + between + letter);
    }
    const std::vector<Drawn> drawn = drawnParagraphs(words);
    marked.words = int(words.size());
    for (std::size_t at = 0; at < drawn.size() && at < std::size_t(words.size()); ++at) {
        if (drawn[at].families.size() != 1 || drawn[at].box)
            marked.split.append(words[int(at)] + QStringLiteral(" (") +
                                QStringList(drawn[at].families.begin(), drawn[at].families.end()).join(u'+') +
                                u')');
    }
    if (drawn.size() != std::size_t(words.size()))
        marked.split.append(QStringLiteral("%1 paragraphs drawn of %2").arg(drawn.size()).arg(words.size()));
    return marked;
}

} // namespace

// What draws nothing between a word's letters, and a mark on one, are of the
// word: one whose last letter the family of the letters before it lacks is
// drawn from the one family that has it whole, with a mark, a zero-width
// non-joiner or a zero-width joiner before that letter as without them. With
// the base set, a Latin word.
TEST(WordFamiliesTest, AMarkOrAJoinerBeforeALetterTheWordsFamilyLacksLeavesTheWordInOneFamily)
{
    const MarkedWords marked = drawMarkedWords();
    ASSERT_GE(marked.scripts, 1);
    EXPECT_TRUE(marked.split.isEmpty()) << marked.split.join(QStringLiteral(" | ")).toStdString();
}

TEST(DesktopWordsChild, DrawsAWordWithAMarkOrAJoinerBeforeALetterItsFamilyLacksFromOneFamily)
{
    if (qEnvironmentVariableIsEmpty(kWordsChild))
        GTEST_SKIP() << "only run as the child of WordFamiliesTest";
    const MarkedWords marked = drawMarkedWords();
    std::printf("scripts: %d\nwords: %d\nsplit: %lld %s\n", marked.scripts, marked.words,
                qlonglong(marked.split.size()), qPrintable(marked.split.join(QStringLiteral(" | "))));
    std::fflush(stdout);
}

// The same with the desktop's fonts, an Urdu word among them.
TEST(WordFamiliesTest,
     AMarkOrAJoinerBeforeALetterTheWordsFamilyLacksLeavesTheWordInOneFamilyWithTheDesktopsFonts)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral(
            "DesktopWordsChild.DrawsAWordWithAMarkOrAJoinerBeforeALetterItsFamilyLacksFromOneFamily"),
        kWordsChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("scripts")).toInt(), 2) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("split")).section(u' ', 0, 0).toInt(), 0)
        << child.Value(QStringLiteral("split")).toStdString();
}
