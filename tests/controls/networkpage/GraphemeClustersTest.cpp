#include "controls/networkpage/GraphemeClusters.h"

#include "OrdinaryClusters.h"
#include "controls/networkpage/GraphemeClusterTables.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using krax::controls::GraphemeClusters;

namespace {

// The length in code points of each cluster of the text.
std::vector<int> clusterLengths(std::u32string_view text)
{
    GraphemeClusters clusters;
    std::vector<int> lengths;
    for (const char32_t c : text) {
        if (clusters.Starts(c))
            lengths.push_back(0);
        ++lengths.back();
        EXPECT_EQ(clusters.Length(), lengths.back());
    }
    return lengths;
}

// Where clusters start within the text, in code points, the first not counted.
std::set<int> clusterStarts(std::u32string_view text)
{
    GraphemeClusters clusters;
    std::set<int> starts;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (clusters.Starts(text[at]) && at > 0)
            starts.insert(int(at));
    }
    return starts;
}

// The same, as Qt's text engine finds them.
std::set<int> qtClusterStarts(std::u32string_view text)
{
    const QString string = QString::fromUcs4(text.data(), qsizetype(text.size()));
    // Code points before each UTF-16 position.
    std::vector<int> codePoints(std::size_t(string.size()) + 1, 0);
    for (qsizetype at = 0, points = 0; at < string.size(); ++at) {
        points += string[at].isLowSurrogate() ? 0 : 1;
        codePoints[std::size_t(at) + 1] = int(points);
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    std::set<int> starts;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < string.size(); at = finder.toNextBoundary())
        starts.insert(codePoints[std::size_t(at)]);
    return starts;
}

// A line of Unicode's test of where clusters begin: code points in hex,
// with "÷" where a cluster starts and "×" where it goes on, before each and
// after the last ("÷ 0915 × 094D × 0924 ÷").
struct Breaks
{
    std::u32string text;
    std::set<int> starts; // as clusterStarts gives them
};

Breaks breaksOf(const QString& line)
{
    Breaks breaks;
    bool startsNext = false;
    const QStringList tokens =
        line.section(QLatin1Char('#'), 0, 0).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        if (token == QStringLiteral("÷") || token == QStringLiteral("×")) {
            startsNext = token == QStringLiteral("÷");
            continue;
        }
        bool ok = false;
        const char32_t c = token.toUInt(&ok, 16);
        EXPECT_TRUE(ok) << line.toStdString();
        if (startsNext && !breaks.text.empty())
            breaks.starts.insert(int(breaks.text.size()));
        breaks.text += c;
    }
    return breaks;
}

std::string codePointsOf(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text)
        out += QString::number(uint(c), 16).toUpper().toStdString() + ' ';
    return out;
}

// The value a data file of Unicode's gives each code point ("0600..0605 ;
// Prepend # ..."), as its index in `values`: 0 for a code point the file
// does not list; a value the file gives that `values` lacks fails the test
// unless `othersIgnored`.
std::vector<unsigned char> valuesOf(const char* file, const QStringList& values, bool othersIgnored = false)
{
    using krax::controls::graphemetables::kLastCodePoint;
    std::vector<unsigned char> indexes(std::size_t(kLastCodePoint) + 1, 0);
    QFile data(QStringLiteral(KRAX_UNICODE_DATA_DIR "/") + QString::fromLatin1(file));
    EXPECT_TRUE(data.open(QIODevice::ReadOnly | QIODevice::Text)) << data.fileName().toStdString();
    for (const QString& line : QString::fromUtf8(data.readAll()).split(u'\n')) {
        const QString fields = line.section(u'#', 0, 0).trimmed();
        if (fields.isEmpty())
            continue;
        const QString range = fields.section(u';', 0, 0).trimmed();
        const qsizetype index = values.indexOf(fields.section(u';', 1, 1).trimmed());
        if (index < 0) {
            EXPECT_TRUE(othersIgnored) << file << ": " << line.toStdString();
            continue;
        }
        const QStringList ends = range.split(QStringLiteral(".."));
        bool firstRead = false;
        bool lastRead = false;
        const char32_t first = ends.first().toUInt(&firstRead, 16);
        const char32_t last = ends.last().toUInt(&lastRead, 16);
        EXPECT_TRUE(firstRead && lastRead && first <= last && last <= kLastCodePoint) << line.toStdString();
        for (char32_t c = first; firstRead && lastRead && c <= std::min(last, kLastCodePoint); ++c)
            indexes[c] = static_cast<unsigned char>(index);
    }
    return indexes;
}

} // namespace

TEST(GraphemeClustersTest, OrdinaryTextKeepsEachClusterWhole)
{
    const struct
    {
        const char* name;
        std::u32string_view text;
        std::vector<int> lengths;
    } cases[] = {
        {"letters", U"ab", {1, 1}},
        {"a letter and its marks", U"e\u0301\u0323x", {3, 1}},
        {"a line that ends in a carriage return and a line feed", U"a\r\n\nb", {1, 2, 1, 1}},
        {"a mark after a control stands alone", U"\u0001\u0301", {1, 1}},
        {"a family of four joined", U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", {7}},
        {"a subdivision flag's tags",
         U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F",
         {7}},
        {"a kiss with a heart in its emoji form",
         U"\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468",
         {8}},
        {"a skin tone", U"\U0001F44D\U0001F3FD!", {2, 1}},
        {"a keycap", U"1\uFE0F\u20E3", {3}},
        {"regional indicators in pairs", U"\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1E9", {2, 2, 1}},
        {"a joiner joins no letter after a letter", U"a\u200Db", {2, 1}},
        {"a joiner joins no pictograph after a letter", U"a\u200D\U0001F600", {2, 1}},
        {"Devanagari conjunct with a joiner shown, a vowel sign and a nasal",
         U"\u0915\u094D\u200D\u0937\u0947\u0902",
         {6}},
        {"Devanagari conjunct, then a word", U"\u0915\u094D\u0937 \u0915", {3, 1, 1}},
        {"a virama after no consonant joins nothing after it", U"\u094D\u0915", {1, 1}},
        {"Bengali vowel sign that extends, Thai sara am", U"\u0995\u09BE\u0E01\u0E33", {2, 2}},
        {"Hangul written in letters, then syllables",
         U"\u1100\u1161\u11A8\u1100\u1161\uAC00\u11A8\u1100\uAC01",
         {3, 2, 2, 2}},
        {"a sign that prepends itself to a number", U"\u0600\u0661\u0662", {2, 1}},
        {"half-width katakana with its sound mark", U"\uFF76\uFF9E", {2}},
        // Unknown to Qt 6.4, whose Unicode is 14.0: it splits them from their base.
        {"Kannada with a mark new in Unicode 15.0", U"\u0C95\u0CF3\u0C95", {2, 1}},
        {"Kawi, new in Unicode 15.0: a letter, its vowel sign and a sign above, a repha",
         U"\U00011F04\U00011F34\U00011F00\U00011F02\U00011F04",
         {3, 2}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(clusterLengths(each.text), each.lengths);
    }
}

TEST(GraphemeClustersTest, TheLongestClusterOfEachKindInOrdinaryTextIsOne)
{
    for (const auto& each : krax::tests::kOrdinaryClusters) {
        SCOPED_TRACE(std::string(each.kind));
        EXPECT_EQ(clusterLengths(each.text), std::vector<int>{int(each.text.size())});
    }
}

// Which clusters are shown as emoji, and which as text: what each cluster
// is once whole, and what a cluster is as far as it goes, which a later
// character of it may change.
TEST(GraphemeClustersTest, TellsWhichClustersAreShownAsEmoji)
{
    const struct
    {
        const char* name;
        std::u32string_view text;
        std::vector<bool> emoji; // of each cluster, whole
    } cases[] = {
        {"a face, presented as emoji by default", U"\U0001F600a", {true, false}},
        {"a hand with a skin tone", U"\U0001F44B\U0001F3FD", {true}},
        {"a raised hand, text by default, with a skin tone", U"\u270B\U0001F3FB", {true}},
        {"a skin tone alone", U"\U0001F3FF", {true}},
        {"a family joined", U"\U0001F468\u200D\U0001F469\u200D\U0001F467", {true}},
        {"pictographs of text presentation, joined", U"\u26F9\u200D\u2642", {true}},
        {"a flag of regional indicators", U"\U0001F1EB\U0001F1F7", {true}},
        {"a subdivision flag's tags",
         U"\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F",
         {true}},
        {"a keycap", U"#\uFE0F\u20E3", {true}},
        {"a keycap without the selector", U"1\u20E3", {true}},
        {"a heart asked for as emoji", U"\u2764\uFE0F", {true}},
        {"a heart as text", U"\u2764", {false}},
        {"a face asked for as text", U"\U0001F600\uFE0E", {false}},
        {"copyright, number sign and digits as text", U"\u00A9#1", {false, false, false}},
        {"a letter after a joiner", U"\U0001F600\u200Da", {true, false}},
        // The selector asks for emoji only of a character that has an emoji
        // form (a pictograph, a digit, # or *): a space or a letter it
        // follows, left over from an emoji taken out, stays text.
        {"a digit asked for as emoji", U"1\uFE0F", {true}},
        {"a space before a selector", U" \uFE0F", {false}},
        {"a letter before a selector", U"a\uFE0F", {false}},
        {"a letter and a mark before a selector", U"e\u0301\uFE0F", {false}},
        {"a letter and a mark", U"e\u0301", {false}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        GraphemeClusters clusters;
        std::vector<bool> emoji;
        // Whether a character of each cluster may show it as emoji: text
        // with none is text throughout.
        std::vector<bool> may;
        for (const char32_t c : each.text) {
            if (clusters.Starts(c)) {
                emoji.push_back(false);
                may.push_back(false);
            }
            emoji.back() = clusters.ShownAsEmoji();
            may.back() = may.back() || GraphemeClusters::MayShowAsEmoji(c);
            EXPECT_TRUE(!clusters.ShownAsEmoji() || may.back());
        }
        EXPECT_EQ(emoji, each.emoji);
    }
    // A character that draws a cluster as emoji where it stands alone, or
    // asks for it after a base, may show it so; one of ordinary text never.
    for (const char32_t c : {U'\uFE0F', U'\u20E3', U'\u200D', U'\U0001F600', U'\U0001F3FD', U'\U0001F1EB'})
        EXPECT_TRUE(GraphemeClusters::MayShowAsEmoji(c)) << std::hex << unsigned(c);
    for (const char32_t c : {U'a', U'#', U'1', U'\u00A9', U'\u2764', U'\uFE0E', U'\u0301'})
        EXPECT_FALSE(GraphemeClusters::MayShowAsEmoji(c)) << std::hex << unsigned(c);
}

// A conjoining jamo that joins the cluster before it makes a syllable the
// font composes into a glyph of its own, whichever part it is: a vowel
// after a leading consonant, a trailing consonant after a vowel or after a
// syllable written whole (which only a trailing consonant can follow in a
// cluster), a leading consonant after another. A jamo that starts a
// cluster, and a precomposed syllable, compose nothing.
TEST(GraphemeClustersTest, TellsWhichConjoiningJamoJoinASyllable)
{
    const struct
    {
        const char* name;
        std::u32string_view text;
        const char* joined; // after each code point: 1 where a jamo joined
    } cases[] = {
        {"a vowel after a leading consonant", U"\u1100\u1161", "01"},
        {"a vowel and a trailing consonant after a leading one", U"\u1100\u1161\u11A8", "011"},
        {"leading consonants in a row, then a vowel", U"\u1100\u1100\u1161", "011"},
        {"a trailing consonant after a syllable of a consonant and a vowel", U"\uAC00\u11A8", "01"},
        {"a trailing consonant after a syllable that has one", U"\uAC01\u11A8", "01"},
        {"a vowel after a syllable of a consonant and a vowel", U"\uAC00\u1161", "01"},
        {"a syllable written whole after a leading consonant", U"\u1100\uAC00", "00"},
        {"jamo that start clusters", U"\u1161 \u11A8a\u1161", "00000"},
        {"a vowel after a trailing consonant", U"\u1100\u1161\u11A8\u1161", "0110"},
        {"a vowel after a syllable that has a trailing consonant", U"\uAC01\u1161", "00"},
        {"a leading consonant after a vowel", U"\u1100\u1161\u1100", "010"},
        {"a mark after a syllable", U"\u1100\u1161\u0301", "010"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        GraphemeClusters clusters;
        std::string joined;
        for (const char32_t c : each.text) {
            clusters.Starts(c);
            joined += clusters.JamoJoined() ? '1' : '0';
        }
        EXPECT_EQ(joined, each.joined) << codePointsOf(each.text);
        clusters.Reset();
        EXPECT_FALSE(clusters.JamoJoined());
    }
}

TEST(GraphemeClustersTest, AResetStartsAClusterAfresh)
{
    GraphemeClusters clusters;
    EXPECT_EQ(clusters.Length(), 0);
    EXPECT_TRUE(clusters.Starts(U'a'));
    EXPECT_FALSE(clusters.Starts(U'\u0301'));
    EXPECT_FALSE(clusters.Starts(U'\u200D'));
    EXPECT_EQ(clusters.Length(), 3);
    clusters.Reset();
    EXPECT_EQ(clusters.Length(), 0);
    // A mark, a joined pictograph or the second of a pair starts a block's text.
    EXPECT_TRUE(clusters.Starts(U'\u0301'));
    EXPECT_EQ(clusters.Length(), 1);
    clusters.Starts(U'\U0001F1EF');
    clusters.Reset();
    EXPECT_TRUE(clusters.Starts(U'\U0001F1F5'));
    EXPECT_FALSE(clusters.Starts(U'\U0001F1EB'));
}

// Every pair and triple of characters of each class the rules tell apart
// against Qt's own finder. Qt parts a pair of regional indicators after a
// pictograph; and it breaks the text of the Indic scripts and Thai by rules
// of its own for their syllables, not Unicode's (a foreign mark after one of
// their letters stands alone, and so does a line feed after a carriage return
// in a string that holds one of them), so those are compared on their words.
TEST(GraphemeClustersTest, AgreesWithQtsFinderButWhereItsOwnRulesDiffer)
{
    const char32_t representatives[] = {
        U'a',          U'\u4E00', U'\r',     U'\n',         U'\u0001',     U'\u200B',
        U'\u0301',     U'\u200C', U'\uFE0F', U'\U0001F3FB', U'\U000E0067', U'\u200D',
        U'\U0001F1E6', U'\u0600', U'\u1B04', U'\u1100',     U'\u1161',     U'\u11A8',
        U'\uAC00',     U'\uAC01', U'\u00A9', U'\u2764',     U'\U0001F468', U'\u05D0',
        U'\u05B8',     U'\u0628', U'\u064E', U'\uFF76',     U'\uFF9E',     U'\uA823',
    };
    const std::set<std::u32string> knownDifferences = {
        U"\u00A9\U0001F1E6\U0001F1E6",
        U"\u2764\U0001F1E6\U0001F1E6",
        U"\U0001F468\U0001F1E6\U0001F1E6",
    };
    std::vector<std::u32string> sequences;
    for (const char32_t first : representatives) {
        for (const char32_t second : representatives) {
            sequences.push_back({first, second});
            for (const char32_t third : representatives)
                sequences.push_back({first, second, third});
        }
    }
    std::set<std::u32string> differences;
    for (const std::u32string& sequence : sequences) {
        if (clusterStarts(sequence) != qtClusterStarts(sequence))
            differences.insert(sequence);
    }
    EXPECT_EQ(differences, knownDifferences);
    for (const std::u32string& sequence : knownDifferences)
        EXPECT_EQ(clusterLengths(sequence), (std::vector<int>{1, 2})) << codePointsOf(sequence);
}

TEST(GraphemeClustersTest, WordsOfTheIndicScriptsAndThaiAgreeWithQtsFinder)
{
    const std::u32string_view words[] = {
        U"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F", // kshatriya
        U"\u0939\u093F\u0928\u094D\u0926\u0940",             // hindi
        U"\u0938\u094D\u0924\u094D\u0930\u0940",             // stri
        U"\u0995\u09CD\u09B7\u09AE\u09BE",                   // kshama
        U"\u09AC\u09BE\u0982\u09B2\u09BE",                   // bangla
        U"\u0A97\u0AC1\u0A9C\u0AB0\u0ABE\u0AA4\u0AC0",       // gujarati
        U"\u0B13\u0B21\u0B3C\u0B3F\u0B06",                   // odia
        U"\u0C24\u0C46\u0C32\u0C41\u0C17\u0C41",             // telugu
        U"\u0D2E\u0D32\u0D2F\u0D3E\u0D33\u0D02",             // malayalam
        U"\u0E19\u0E49\u0E33\u0E17\u0E35\u0E48",             // nam, thi
        U"\u0915\u094D\u200D\u0937\u0947\u0902",             // a half form shown by a joiner
    };
    for (const std::u32string_view word : words)
        EXPECT_EQ(clusterStarts(word), qtClusterStarts(word)) << codePointsOf(word);
}

// Every case of Unicode's own test, of the version the table is made from.
// The code follows a rule of a later version too (GB9c, from 15.1: a
// conjunct of consonants linked by a virama is one cluster), which 15.0's
// file neither states nor has a case of, as it holds no letter of the
// scripts it applies to: that is checked, so that the file's breaks are
// what the code must give on each of its lines; the rule's own cases follow.
TEST(GraphemeClustersTest, FollowsUnicodesOwnTestOfWhereClustersBegin)
{
    QFile file(QStringLiteral(KRAX_UNICODE_DATA_DIR "/auxiliary/GraphemeBreakTest.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The table and the test are of one version.
    ASSERT_FALSE(lines.isEmpty());
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^# GraphemeBreakTest-(\\d+\\.\\d+\\.\\d+)\\.txt"))
            .match(lines.first());
    ASSERT_TRUE(version.hasMatch()) << lines.first().toStdString();
    EXPECT_EQ(version.captured(1).toStdString(), krax::controls::graphemetables::kUnicodeVersion);

    int cases = 0;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const Breaks breaks = breaksOf(line);
        ++cases;
        // No letter of Devanagari, Bengali, Gujarati, Oriya, Telugu or Malayalam.
        EXPECT_TRUE(std::none_of(breaks.text.begin(), breaks.text.end(), [](char32_t c) {
            return c >= 0x0900 && c <= 0x0D7F && QChar::isLetter(c);
        })) << line.toStdString();
        EXPECT_EQ(clusterStarts(breaks.text), breaks.starts) << line.toStdString();
    }
    EXPECT_GT(cases, 600);
}

// The table against the data it is made from, for every code point: one it
// lost (a mark new in its version read as Other, say) would part from its
// base, and Unicode's test of where clusters begin holds too few cases to
// see that.
TEST(GraphemeClustersTest, TheTableHoldsEachCodePointsPropertiesAsUnicodesDataGivesThem)
{
    namespace tables = krax::controls::graphemetables;
    // As tables::Break orders them, with Unicode's names.
    const QStringList breakNames = {
        QStringLiteral("Other"),
        QStringLiteral("CR"),
        QStringLiteral("LF"),
        QStringLiteral("Control"),
        QStringLiteral("Extend"),
        QStringLiteral("ZWJ"),
        QStringLiteral("Regional_Indicator"),
        QStringLiteral("Prepend"),
        QStringLiteral("SpacingMark"),
        QStringLiteral("L"),
        QStringLiteral("V"),
        QStringLiteral("T"),
        QStringLiteral("LV"),
        QStringLiteral("LVT"),
    };
    ASSERT_EQ(breakNames.size(), int(tables::Break::LVT) + 1);
    QFile breakFile(QStringLiteral(KRAX_UNICODE_DATA_DIR "/auxiliary/GraphemeBreakProperty.txt"));
    ASSERT_TRUE(breakFile.open(QIODevice::ReadOnly | QIODevice::Text)) << breakFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(breakFile.readLine()).trimmed().toStdString(),
              std::string("# GraphemeBreakProperty-") + tables::kUnicodeVersion + ".txt");
    QFile coreFile(QStringLiteral(KRAX_UNICODE_DATA_DIR "/DerivedCoreProperties.txt"));
    ASSERT_TRUE(coreFile.open(QIODevice::ReadOnly | QIODevice::Text)) << coreFile.fileName().toStdString();
    EXPECT_EQ(QString::fromUtf8(coreFile.readLine()).trimmed().toStdString(),
              std::string("# DerivedCoreProperties-") + tables::kUnicodeVersion + ".txt");
    const std::vector<unsigned char> breaks = valuesOf("auxiliary/GraphemeBreakProperty.txt", breakNames);
    const std::vector<unsigned char> pictographic =
        valuesOf("emoji/emoji-data.txt", {QString(), QStringLiteral("Extended_Pictographic")}, true);
    const std::vector<unsigned char> ignorable = valuesOf(
        "DerivedCoreProperties.txt", {QString(), QStringLiteral("Default_Ignorable_Code_Point")}, true);
    const std::vector<unsigned char> presentation =
        valuesOf("emoji/emoji-data.txt", {QString(), QStringLiteral("Emoji_Presentation")}, true);

    // Each stretch of code points the table gives other properties than
    // the files, with what each gives them: the break property,
    // kPictographicBit where it is pictographic, kDefaultIgnorableBit where
    // it is default-ignorable, and kEmojiPresentationBit where it is
    // presented as emoji by default.
    struct Wrong
    {
        char32_t first;
        char32_t last;
        unsigned table;
        unsigned data;
    };
    std::vector<Wrong> wrong;
    int pictographs = 0;
    int ignorables = 0;
    int presented = 0;
    const unsigned read = tables::kBreakMask | tables::kPictographicBit | tables::kDefaultIgnorableBit |
                          tables::kEmojiPresentationBit;
    for (char32_t c = 0; c <= tables::kLastCodePoint; ++c) {
        const unsigned table = tables::propertiesOf(c) & read;
        const unsigned data = breaks[c] | (pictographic[c] != 0 ? tables::kPictographicBit : 0) |
                              (ignorable[c] != 0 ? tables::kDefaultIgnorableBit : 0) |
                              (presentation[c] != 0 ? tables::kEmojiPresentationBit : 0);
        pictographs += pictographic[c] != 0 ? 1 : 0;
        ignorables += ignorable[c] != 0 ? 1 : 0;
        presented += presentation[c] != 0 ? 1 : 0;
        if (table == data)
            continue;
        if (!wrong.empty() && wrong.back().last + 1 == c && wrong.back().table == table &&
            wrong.back().data == data)
            wrong.back().last = c;
        else
            wrong.push_back({c, c, table, data});
    }
    EXPECT_GT(pictographs, 3000);
    EXPECT_GT(ignorables, 4000);
    EXPECT_GT(presented, 1000);
    const auto said = [&](unsigned properties) {
        return breakNames[int(properties & tables::kBreakMask)].toStdString() +
               (properties & tables::kPictographicBit ? ", pictographic" : "") +
               (properties & tables::kDefaultIgnorableBit ? ", default-ignorable" : "") +
               (properties & tables::kEmojiPresentationBit ? ", emoji presentation" : "");
    };
    for (const Wrong& each : wrong) {
        ADD_FAILURE() << QString::number(uint(each.first), 16).toUpper().toStdString() << ".."
                      << QString::number(uint(each.last), 16).toUpper().toStdString() << ": the table gives "
                      << said(each.table) << ", Unicode's data " << said(each.data);
    }
}

// The conjunct rule's cases, in the notation of Unicode's test: a consonant,
// then a virama (with marks that change a letter's shape or a joiner around
// it) joins the next consonant; a vowel sign between, or a virama after
// what is not a consonant, joins nothing after it.
TEST(GraphemeClustersTest, KeepsAConjunctOfConsonantsLinkedByAViramaWhole)
{
    const char* const cases[] = {
        "÷ 0915 ÷ 0924 ÷",                      // ka, ta
        "÷ 0915 × 094D × 0924 ÷",               // k-ta
        "÷ 0915 × 094D × 094D × 0924 ÷",        // two viramas
        "÷ 0915 × 094D × 200D × 0924 ÷",        // a half form shown
        "÷ 0915 × 093C × 200D × 094D × 0924 ÷", // a nukta, a joiner
        "÷ 0915 × 093C × 094D × 200D × 0924 ÷", // the joiner after
        "÷ 0915 × 094D × 0924 × 094D × 092F ÷", // three consonants
        "÷ 0915 × 094D ÷ 0061 ÷",               // not before a Latin letter
        "÷ 0061 × 094D ÷ 0924 ÷",               // nor after one
        "÷ 003F × 094D ÷ 0924 ÷",               // nor after a sign
        "÷ 0915 × 093F × 094D ÷ 0924 ÷",        // a vowel sign between
        "÷ 0915 × 0300 × 094D × 0924 ÷",        // an accent of any script
        "÷ 0995 × 09CD × 09B7 ÷",               // Bengali k-sha
        "÷ 0D15 × 0D4D × 0D15 ÷",               // Malayalam k-ka
        "÷ 0B95 × 0BCD ÷ 0BB7 ÷",               // not Tamil: its virama shows
    };
    for (const char* const each : cases) {
        const Breaks breaks = breaksOf(QString::fromUtf8(each));
        EXPECT_EQ(clusterStarts(breaks.text), breaks.starts) << each;
    }
}
