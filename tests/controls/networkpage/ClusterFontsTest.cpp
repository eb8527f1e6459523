#include "controls/networkpage/ClusterFonts.h"

#include "CharactersThatDrawNothing.h"
#include "NetworkViewDocument.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/PageTextCharacters.h"
#include "controls/networkpage/TextRuns.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using krax::controls::ClusterFonts;
using krax::controls::FontlessText;
using krax::controls::PageTextCharacters;
using krax::controls::TextRuns;
using krax::fonts::InstalledFonts;
using krax::fonts::MissingGlyphFont;
using krax::test::setUpAsTheNetworkView;

namespace {

// Text of every kind the view draws, each in a paragraph of its own: what
// the default font has, what another font has, what no font has, and
// clusters whose characters are found in different fonts, or in none.
struct TextKind
{
    const char* name;
    QString text;
};

std::vector<TextKind> textOfEveryKind()
{
    const QString noFont = QString::fromUcs4(U"\U0010FFFD");
    return {
        {"English", QStringLiteral("Forty new levels, 12 enemies (and more).")},
        {"accents, precomposed and combining", QStringLiteral("Caf\u00e9 cafe\u0301 n\u0303o\u0308")},
        {"a mark no font has on a Latin letter", QStringLiteral("a\u0901a\u0901 b\u0901c")},
        {"Hebrew points no font has", QStringLiteral("a\u0591 \u05d0\u0591\u05d1\u05b8 \u05d2")},
        {"keycaps", QStringLiteral("1\ufe0f\u20e3#\ufe0f\u20e3 2\u20e3 text")},
        {"a selector of the supplement", QString::fromUcs4(U"a\U000E0100 \u4e2d\U000E0100 b")},
        {"Han with Latin and ideographic punctuation",
         QStringLiteral("\u4e2d\u6587\u5b57 text \u4e2d\u3002\u3000\u6587")},
        {"kana with sound marks", QStringLiteral("\u30ab\u3099 \uff76\uff9e \u304b")},
        {"Hangul syllables and letters", QStringLiteral("\ud55c\uad6d\uc5b4 \u1100\u1161\u11a8 a")},
        {"Greek and Cyrillic",
         QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1 \u041c\u043e\u0441\u043a\u0432\u0430")},
        {"Hebrew and Arabic with digits",
         QStringLiteral("\u05e9\u05dc\u05d5\u05dd 12 \u0645\u0631\u062d\u0628\u0627 34 and")},
        {"a script no font has among digits and punctuation",
         QStringLiteral("(1) \u0928\u092f\u093e 12, 34! and \u0928\u092f\u093e.")},
        {"private use", noFont + QStringLiteral(" 12, ") + noFont + QStringLiteral("x")},
        {"emoji joined and toned", QString::fromUcs4(U"\U0001F468\u200D\U0001F469 \U0001F44D\U0001F3FB ok")},
        {"symbols", QStringLiteral("\u2603 \u26a1 \u2713 \u2200x \u20ac5")},
        {"tabs and direction controls", QStringLiteral("a\tb\u200fc\u2066d\u2069e")},
        {"a mark after a space", QStringLiteral("a \u0301b")},
        {"a Georgian letter no font has", QStringLiteral("\u10d0\u10c7\u10d1, 12 \u10c7")},
        {"a joiner after text no font has", noFont + QStringLiteral("\u200db c")},
        {"Thai and Lao", QStringLiteral("\u0e20\u0e32\u0e29\u0e32 \u0ea5\u0eb2\u0ea7")},
        {"marks newer than Qt's tables, Kannada and Kawi",
         QString::fromUcs4(U"\u0c95\u0cf3 \U00011F04\U00011F34\U00011F00 a\u0cf3")},
        {"control characters, C0, DEL and C1",
         QString::fromUcs4(U"a\u0001b\u007f \u0080\u0081\u009f \u05d0\u008d\u05d1 \u041c\u0090")},
        {"characters that draw nothing",
         QString::fromUcs4(U"a\u061cb \u05d0\u2060\u05d1\ufeff c\u2065\U000E0001\U000E0041 d\u00ad")},
        {"characters that draw nothing but where a font draws them",
         QString::fromUcs4(U"l\u3164m \u05d0\uffa0\u05d1 \u4e2d\u3164\u6587 a\U0001BCA0b \u1100\u1160 "
                           U"\u115f\u1161 a\u180fb \u3164 \u180b\u3164")},
        {"letters that faces of a style lack where others of the family have them",
         QString::fromUcs4(U"\U0001D5A0\U0001D5A1 \U0001EE01\U0001EE02 \u066e")},
        {"symbols and digits after a Hebrew letter no font has",
         QStringLiteral("\u05d0\u05ef 2024, \u00a9 123 \u263a\ufe0e") +
             QString::fromUcs4(U"\U0001F600\u0301")},
    };
}

// The page, with every kind of text in a paragraph, a large heading, bold
// and italic text, a table's cell, and monospaced text within a paragraph
// and preformatted.
QString pageOfEveryKind()
{
    QString body;
    for (const TextKind& kind : textOfEveryKind()) {
        const QString text = kind.text.toHtmlEscaped();
        body += QStringLiteral("<p>") + text + QStringLiteral("</p><h1>") + text +
                QStringLiteral("</h1><p><b>") + text + QStringLiteral("</b> <i>") + text +
                QStringLiteral("</i></p><table><tr><td>") + text + QStringLiteral("</td></tr></table><p>") +
                text + QStringLiteral(" <code>") + text + QStringLiteral("</code> <tt>") + text +
                QStringLiteral("</tt></p><pre>") + text + QStringLiteral("</pre>");
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

// How the document has a character drawn: from its family alone, or as
// the engine finds it (an empty family).
QString drawnAs(const QTextBlock& block, int at)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (at < start || at >= start + fragment.length())
            continue;
        const QTextCharFormat own = fragment.charFormat();
        return own.fontStyleStrategy() & QFont::NoFontMerging ? own.fontFamilies().toStringList().join(u',')
                                                              : QString();
    }
    return QString();
}

// The default font of each stretch of each block of the page, as read
// before any of it is marked.
std::vector<std::vector<ClusterFonts::DefaultFrom>> defaultsOfEachBlock(const QString& page, int own)
{
    QTextDocument unmarked;
    setUpAsTheNetworkView(unmarked);
    unmarked.setHtml(page);
    std::vector<std::vector<ClusterFonts::DefaultFrom>> defaults;
    for (QTextBlock block = unmarked.begin(); block.isValid(); block = block.next())
        defaults.push_back(ClusterFonts::DefaultsOf(block, own));
    return defaults;
}

std::string at(const QTextBlock& block, const ClusterFonts::Cluster& cluster)
{
    return block.text().mid(cluster.start, cluster.end - cluster.start).toStdString() + " in \"" +
           block.text().toStdString() + "\"";
}

} // namespace

TEST(ClusterFontsTest, TheCountStartsARunWhereverTheMarkedPageChangesFont)
{
    QTextDocument document;
    setUpAsTheNetworkView(document);
    FontlessText::ReadIn(document, [&] { document.setHtml(pageOfEveryKind()); });
    const int own = InstalledFonts::IndexOf(QFontInfo(document.defaultFont()).family());
    const auto defaultsOfBlocks = defaultsOfEachBlock(pageOfEveryKind(), own);
    ASSERT_EQ(defaultsOfBlocks.size(), std::size_t(document.blockCount()));
    int changes = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const std::vector<ClusterFonts::DefaultFrom>& defaults =
            defaultsOfBlocks[std::size_t(block.blockNumber())];
        const std::vector<ClusterFonts::Cluster> clusters = ClusterFonts::OfBlock(block.text(), defaults);
        // Whether the count charged a run in each cluster, as the budget
        // takes it: started, and not withdrawn since.
        std::vector<bool> charged(clusters.size(), false);
        TextRuns runs;
        std::size_t cluster = 0;
        auto nextDefault = defaults.begin();
        int position = 0;
        PageTextCharacters::EachCodePoint(block.text(), [&](char32_t c) {
            while (cluster + 1 < clusters.size() && position >= clusters[cluster].end)
                ++cluster;
            for (; nextDefault != defaults.end() && nextDefault->start <= position; ++nextDefault) {
                runs.SetDefaultFamily(nextDefault->family);
                runs.SetStyle(nextDefault->style);
            }
            if (runs.Starts(c))
                charged[cluster] = true;
            else if (runs.Withdrawn())
                charged[cluster] = false;
            position += QChar::requiresSurrogates(c) ? 2 : 1;
        });
        for (std::size_t index = 0; index < clusters.size(); ++index) {
            const ClusterFonts::Cluster& each = clusters[index];
            // A cluster is marked whole, or not at all.
            const QString drawn = drawnAs(block, each.start);
            for (int within = each.start + 1; within < each.end; ++within)
                EXPECT_EQ(drawnAs(block, within), drawn) << at(block, each);
            // Marked from the family the account chose.
            if (each.font.source == ClusterFonts::Source::Default) {
                EXPECT_TRUE(drawn.isEmpty()) << at(block, each);
            } else if (each.font.source == ClusterFonts::Source::Other) {
                EXPECT_EQ(drawn.toStdString(), InstalledFonts::Family(each.font.family).toStdString())
                    << at(block, each);
            }
            if (index == 0 || drawnAs(block, clusters[index - 1].start) == drawn)
                continue;
            ++changes;
            EXPECT_TRUE(charged[index]) << "a change of font the count missed at " << at(block, each);
        }
    }
    // The page has text drawn from other fonts, and from none.
    EXPECT_GT(changes, 20);
}

TEST(ClusterFontsTest, TheTextEngineDrawsEachClusterWholeFromTheFamilyChosenForIt)
{
    QTextDocument document;
    setUpAsTheNetworkView(document);
    FontlessText::ReadIn(document, [&] { document.setHtml(pageOfEveryKind()); });
    document.documentLayout()->documentSize();
    const QString ownFamily = QFontInfo(document.defaultFont()).family();
    const int own = InstalledFonts::IndexOf(ownFamily);
    ASSERT_GE(own, 0);
    const auto defaultsOfBlocks = defaultsOfEachBlock(pageOfEveryKind(), own);
    ASSERT_EQ(defaultsOfBlocks.size(), std::size_t(document.blockCount()));
    std::set<ClusterFonts::Source> sources;
    std::set<QString> defaultFamilies;
    int fromPlainerFaces = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout& layout = *block.layout();
        for (const ClusterFonts::Cluster& cluster :
             ClusterFonts::OfBlock(block.text(), defaultsOfBlocks[std::size_t(block.blockNumber())])) {
            std::set<QString> families;
            for (const QGlyphRun& run : layout.glyphRuns(cluster.start, cluster.end - cluster.start))
                families.insert(run.rawFont().familyName());
            // Some characters are laid out with no glyph (a line's last
            // space, a direction control).
            if (families.empty())
                continue;
            sources.insert(cluster.font.source);
            ASSERT_EQ(families.size(), 1u) << "split between fonts: " << at(block, cluster);
            // Boxes from the program's own font; the rest from the family
            // chosen, whatever the script of its item.
            const QString expected = cluster.font.source == ClusterFonts::Source::Box
                                         ? MissingGlyphFont::Family()
                                         : InstalledFonts::Family(cluster.font.family);
            EXPECT_EQ(families.begin()->toStdString(), expected.toStdString()) << at(block, cluster);
            // A face of a plainer style than the text's, where one was chosen.
            if (cluster.font.face) {
                ++fromPlainerFaces;
                const QString face = InstalledFonts::FaceStyleName(cluster.font.family, *cluster.font.face);
                for (const QGlyphRun& run : layout.glyphRuns(cluster.start, cluster.end - cluster.start)) {
                    EXPECT_EQ(run.rawFont().styleName().toStdString(), face.toStdString())
                        << at(block, cluster);
                    EXPECT_FALSE(run.glyphIndexes().contains(0u)) << at(block, cluster);
                }
            }
            if (cluster.font.source == ClusterFonts::Source::Default)
                defaultFamilies.insert(expected);
        }
    }
    EXPECT_EQ(sources.size(), 3u);
    // Italic Arabic and bold mathematical letters, from DejaVu's book faces.
    EXPECT_GT(fromPlainerFaces, 0);
    // The monospaced text is drawn from the monospaced family, by default.
    EXPECT_TRUE(defaultFamilies.contains(ownFamily));
    EXPECT_TRUE(defaultFamilies.contains(InstalledFonts::MonospacedFamily()));
}

// Each stretch of a block in its own style, as Qt's HTML import gives it:
// bold in the headings but the least, in table headers and in bold and
// strong text, italic in italic and emphasised text; and the monospaced
// family in monospaced text.
TEST(ClusterFontsTest, TheDefaultFontOfEachStretchIsInTheStyleOfItsText)
{
    using Style = InstalledFonts::Style;
    const Style regular;
    const Style bold{true, false};
    const Style italic{false, true};
    const Style boldItalic{true, true};
    const int own = InstalledFonts::IndexOf(InstalledFonts::DefaultFamily());
    const int monospaced = InstalledFonts::MonospacedIndex();
    struct Case
    {
        const char* html;
        std::vector<ClusterFonts::DefaultFrom> defaults;
    };
    const std::vector<Case> cases = {
        {"<p>ab</p>", {{0, own, regular}}},
        {"<p>a<b>b</b><i>c</i><b><em>d</em></b>e</p>",
         {{0, own, regular}, {1, own, bold}, {2, own, italic}, {3, own, boldItalic}, {4, own, regular}}},
        {"<h1>ab</h1>", {{0, own, bold}}},
        {"<h5>ab</h5>", {{0, own, bold}}},
        {"<h6>ab</h6>", {{0, own, regular}}},
        {"<table><tr><th>ab</th></tr></table>", {{0, own, bold}}},
        {"<p>a<strong>b<code>c</code></strong></p>",
         {{0, own, regular}, {1, own, bold}, {2, monospaced, bold}}},
        {"<pre>ab</pre>", {{0, monospaced, regular}}},
    };
    for (const Case& test : cases) {
        QTextDocument document;
        setUpAsTheNetworkView(document);
        document.setHtml(QString::fromLatin1(test.html));
        QTextBlock block = document.begin();
        while (block.isValid() && block.text().isEmpty())
            block = block.next();
        ASSERT_TRUE(block.isValid()) << test.html;
        const std::vector<ClusterFonts::DefaultFrom> defaults = ClusterFonts::DefaultsOf(block, own);
        ASSERT_EQ(defaults.size(), test.defaults.size()) << test.html;
        for (std::size_t index = 0; index < defaults.size(); ++index) {
            EXPECT_EQ(defaults[index].start, test.defaults[index].start) << test.html << " at " << index;
            EXPECT_EQ(defaults[index].family, test.defaults[index].family) << test.html << " at " << index;
            EXPECT_EQ(defaults[index].style, test.defaults[index].style) << test.html << " at " << index;
        }
    }
}

namespace {

// A letter of the script that no installed font has, in the script's
// blocks, where a font has another letter of it before; none where every
// font has every letter, or none has one.
std::optional<std::pair<char32_t, char32_t>> letterNoFontHas(QChar::Script script, char32_t first,
                                                             char32_t last)
{
    char32_t had = 0;
    for (char32_t c = first; c <= last; ++c) {
        if (QChar::script(c) != script || !QChar::isLetter(c))
            continue;
        if (InstalledFonts::AnyHas(c))
            had = had == 0 ? c : had;
        else if (had != 0)
            return std::pair(had, c);
    }
    return std::nullopt;
}

} // namespace

// Past a letter no font has, the digits, punctuation and symbols that follow
// in its item (of a script other than Latin) are drawn from the fonts that
// have them, as they are after any other letter: no box but the letter's.
TEST(ClusterFontsTest, NoBoxFollowsABoxWhereAFontHasTheGlyph)
{
    const QString after = QStringLiteral(" 2024, \u00a9 (123) \u263a\ufe0e \u2192 ") +
                          QString::fromUcs4(U"\U0001F600\u0301 1.");
    const struct
    {
        QChar::Script script;
        char32_t first;
        char32_t last;
    } scripts[] = {
        {QChar::Script_Cyrillic, 0x0400, 0x052F}, {QChar::Script_Cyrillic, 0xA640, 0xA69F},
        {QChar::Script_Hebrew, 0x05D0, 0x05FF},   {QChar::Script_Greek, 0x1F00, 0x1FFF},
        {QChar::Script_Georgian, 0x10A0, 0x10FF}, {QChar::Script_Armenian, 0x0531, 0x058F},
        {QChar::Script_Arabic, 0x0620, 0x08FF},   {QChar::Script_Devanagari, 0x0900, 0x097F},
    };
    int tried = 0;
    for (const auto& [script, first, last] : scripts) {
        const std::optional<std::pair<char32_t, char32_t>> letters = letterNoFontHas(script, first, last);
        if (!letters)
            continue;
        ++tried;
        const char32_t pair[] = {letters->first, letters->second};
        const QString word = QString::fromUcs4(pair, 2);
        SCOPED_TRACE(word.toStdString());
        QTextDocument document;
        setUpAsTheNetworkView(document);
        const QList<QFont> held =
            FontlessText::ReadIn(document, [&] { document.setHtml(QStringLiteral("<p>") + word + after); });
        document.documentLayout()->documentSize();
        const QTextBlock block = document.begin();
        const int own = InstalledFonts::IndexOf(QFontInfo(document.defaultFont()).family());
        for (const ClusterFonts::Cluster& cluster :
             ClusterFonts::OfBlock(block.text(), ClusterFonts::DefaultsOf(block, own))) {
            const QString text = block.text().mid(cluster.start, cluster.end - cluster.start);
            const char32_t base = text.toUcs4().value(0);
            if (cluster.start < word.size() || !ClusterFonts::TakesAGlyph(base) || text == u" ")
                continue;
            const bool had = InstalledFonts::AnyHas(base);
            EXPECT_EQ(cluster.font.source == ClusterFonts::Source::Box, !had) << at(block, cluster);
            if (!had)
                continue;
            const QList<QGlyphRun> runs =
                block.layout()->glyphRuns(cluster.start, cluster.end - cluster.start);
            ASSERT_FALSE(runs.isEmpty()) << at(block, cluster);
            EXPECT_NE(runs.front().rawFont().familyName(), MissingGlyphFont::Family()) << at(block, cluster);
            EXPECT_TRUE(runs.front().rawFont().supportsCharacter(base)) << at(block, cluster);
            EXPECT_NE(runs.front().glyphIndexes().value(0), 0u) << at(block, cluster);
        }
    }
    if (tried == 0)
        GTEST_SKIP() << "the fonts have every letter of these scripts, or none";
}

namespace {

// A letter of each script of the program's notices.
const char32_t kLettersOfTheNotices[] = {
    U'l',      U'\u03b7', U'\u0440', U'\u0628', U'\u05e9', U'\u7248', U'\ud55c', U'\u0e01', U'\u0915',
    U'\u10d0', U'\u0561', U'\u12a0', U'\u1780', U'\u1000', U'\u0d9a', U'\u0ba4', U'\u0f40', U'\u0995',
};

std::string named(const QString& text)
{
    std::string name;
    for (const char32_t c : text.toUcs4())
        name += (name.empty() ? "" : " ") + QString::number(uint(c), 16).toUpper().toStdString();
    return name;
}

// The clusters of the text in one default family and style.
std::vector<ClusterFonts::Cluster>
clustersOf(const QString& text, int family,
           const std::shared_ptr<krax::controls::CharacterFamilies>& families)
{
    return ClusterFonts::OfBlock(text, {{0, family, {}}}, families);
}

// The font each character of the text that draws something is drawn from:
// its cluster's.
std::vector<ClusterFonts::Font> fontsOfWhatIsDrawn(const std::vector<ClusterFonts::Cluster>& clusters,
                                                   const QString& text)
{
    std::vector<ClusterFonts::Font> fonts;
    for (const ClusterFonts::Cluster& cluster : clusters) {
        PageTextCharacters::EachCodePoint(QStringView(text).mid(cluster.start, cluster.end - cluster.start),
                                          [&](char32_t c) {
                                              if (!ClusterFonts::DrawsNothing(c))
                                                  fonts.push_back(cluster.font);
                                          });
    }
    return fonts;
}

// Whether the cluster holds only characters that draw nothing.
bool drawsNothing(const ClusterFonts::Cluster& cluster, const QString& text)
{
    bool nothing = true;
    PageTextCharacters::EachCodePoint(
        QStringView(text).mid(cluster.start, cluster.end - cluster.start),
        [&](char32_t c) { nothing = nothing && ClusterFonts::DrawsNothing(c); });
    return nothing;
}

} // namespace

// A character that draws nothing chooses no font, however many fonts have
// it: after a letter, the letter's cluster is drawn from the font the letter
// alone is drawn from (were the cluster drawn from a family that has the
// character too, the letter would change face), and so is what follows it,
// a space, punctuation and digits in the letter's item even where the
// character is of a script of its own; where it is a cluster alone, it is
// drawn alike the cluster before it, and between spaces, or leading a
// block, from the default font. In proportional and monospaced text alike:
// the machine's monospaced family lacks joiners and selectors that its
// other families have.
TEST(ClusterFontsTest, ACharacterThatDrawsNothingChoosesNoFont)
{
    const std::vector<char32_t> ignorable = krax::test::charactersThatDrawNothing();
    ASSERT_GT(ignorable.size(), 400u);
    const auto families = std::make_shared<krax::controls::CharacterFamilies>();
    int wrong = 0;
    for (const int family :
         {InstalledFonts::IndexOf(InstalledFonts::DefaultFamily()), InstalledFonts::MonospacedIndex()}) {
        ASSERT_GE(family, 0);
        const ClusterFonts::Font byDefault{ClusterFonts::Source::Default, family};
        for (const char32_t letter : kLettersOfTheNotices) {
            const QString l = QString::fromUcs4(&letter, 1);
            const QString after = QStringLiteral(", 1");
            const QString plain = l + l + after;
            const std::vector<ClusterFonts::Font> fonts =
                fontsOfWhatIsDrawn(clustersOf(plain, family, families), plain);
            for (const char32_t c : ignorable) {
                const QString d = QString::fromUcs4(&c, 1);
                const auto expect = [&](bool same, const QString& text, const char* what) {
                    if (same || ++wrong > 40)
                        return;
                    ADD_FAILURE() << what << " in " << named(text) << " (default family " << family << ")";
                };
                // After a letter, before another; after the second, before
                // a comma, a space and a digit.
                const QString between = l + d + l + d + after;
                const std::vector<ClusterFonts::Cluster> clusters = clustersOf(between, family, families);
                expect(fontsOfWhatIsDrawn(clusters, between) == fonts, between, "what is drawn changed font");
                for (std::size_t index = 1; index < clusters.size(); ++index) {
                    if (drawsNothing(clusters[index], between))
                        expect(clusters[index].font == clusters[index - 1].font, between,
                               "drawn apart from the cluster before it");
                }
                // Between spaces, and leading a block.
                const QString spaced = QStringLiteral(" ") + d + QStringLiteral(" ");
                for (const ClusterFonts::Cluster& cluster : clustersOf(spaced, family, families))
                    expect(cluster.font == byDefault, spaced, "between spaces, not from the default font");
                const QString leading = d + l + after;
                const std::vector<ClusterFonts::Cluster> led = clustersOf(leading, family, families);
                expect(!drawsNothing(led.front(), leading) || led.front().font == byDefault, leading,
                       "leading a block, not from the default font");
                expect(fontsOfWhatIsDrawn(led, leading) ==
                           fontsOfWhatIsDrawn(clustersOf(l + after, family, families), l + after),
                       leading, "what is drawn after it changed font");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}
