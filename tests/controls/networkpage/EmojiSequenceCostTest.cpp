#include "ChildTestRun.h"
#include "FontFileTables.h"
#include "FontSets.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "fonts/InstalledFonts.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

// A colour font draws a joined emoji sequence (a ZWJ family, a flag, a hand
// with a skin tone, a keycap) as one glyph where its layout tables combine
// it, and as its pieces where they do not: the budget charges the colour
// glyphs drawn, so that a page of such sequences is shown as far as a page
// of as many single emoji, with Noto Color Emoji as packaged, and a glyph a
// piece where the font lacks its ligatures. Counted, not timed: how much of
// each page the rebuild shows.

using krax::controls::NetworkPageRebuilder;
using krax::fonts::InstalledFonts;

namespace {

constexpr char kSequenceChild[] = "KRAX_EMOJI_SEQUENCE_COST_CHILD";

// Each class of sequence, in four kinds met in turn, and the glyphs a
// sequence is charged as where the font does not combine it.
struct SequenceClass
{
    const char* name;
    QStringList kinds;
    int pieces;
};

const SequenceClass& singles()
{
    static const SequenceClass single{"single",
                                      {QStringLiteral("\U0001F600"), QStringLiteral("\U0001F680"),
                                       QStringLiteral("\U0001F3A8"), QStringLiteral("\U0001F52C")},
                                      1};
    return single;
}

const std::vector<SequenceClass>& sequenceClasses()
{
    static const std::vector<SequenceClass> classes = {
        {"family",
         {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"),
          QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F466\u200D\U0001F466"),
          QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F467"),
          QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")},
         4},
        {"flag",
         {QStringLiteral("\U0001F1FA\U0001F1F8"), QStringLiteral("\U0001F1EB\U0001F1F7"),
          QStringLiteral("\U0001F1EF\U0001F1F5"), QStringLiteral("\U0001F1E9\U0001F1EA")},
         2},
        {"hand with a skin tone",
         {QStringLiteral("\U0001F44B\U0001F3FB"), QStringLiteral("\U0001F44B\U0001F3FD"),
          QStringLiteral("\U0001F44D\U0001F3FF"), QStringLiteral("\U0001F44C\U0001F3FC")},
         2},
        {"keycap",
         {QStringLiteral("1\uFE0F\u20E3"), QStringLiteral("#\uFE0F\u20E3"), QStringLiteral("5\uFE0F\u20E3"),
          QStringLiteral("*\uFE0F\u20E3")},
         2},
    };
    return classes;
}

// So many more than the budget shows of a page of single emoji.
constexpr int kUnits = 2000;

// The sequences of the class the rebuilt page of kUnits of them, spaced,
// shows.
int shown(const SequenceClass& sequences)
{
    QString page = QStringLiteral("<p>");
    for (int at = 0; at < kUnits; ++at)
        page += sequences.kinds[at % sequences.kinds.size()] + u' ';
    page += QStringLiteral("</p>");
    const QString rebuilt = NetworkPageRebuilder::Rebuild(page);
    if (!rebuilt.contains(QStringLiteral("is not shown.")))
        return -1;
    int count = 0;
    for (const QString& kind : sequences.kinds)
        count += int(rebuilt.count(kind));
    return count;
}

// Writes a font configuration of the base set and Noto Color Emoji, with its
// ligatures or without them (its table of them under another name).
bool writeConfiguration(const QTemporaryDir& folder, bool ligatures, QString& configuration)
{
    QFile original(krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration()) +
                   QStringLiteral("/truetype/noto/NotoColorEmoji.ttf"));
    if (!original.open(QIODevice::ReadOnly))
        return false;
    QByteArray font = original.readAll();
    if (!ligatures) {
        const QByteArray renamed = krax::test::withTableRenamed(font, "GSUB", "GSUA");
        if (renamed == font)
            return false;
        font = renamed;
    }
    const QString fonts = folder.filePath(QStringLiteral("fonts"));
    const QString cache = folder.filePath(QStringLiteral("cache"));
    QFile file(fonts + QStringLiteral("/NotoColorEmoji.ttf"));
    if (!QDir().mkpath(fonts) || !QDir().mkpath(cache) || !file.open(QIODevice::WriteOnly) ||
        file.write(font) != font.size())
        return false;
    file.close();
    configuration = folder.filePath(QStringLiteral("fonts.conf"));
    const QString base = krax::test::baseFontsConfiguration();
    return krax::test::writeFontConfiguration(configuration, {cache, krax::test::cacheFolderOf(base)},
                                              {krax::test::fontsFolderOf(base), fonts});
}

} // namespace

TEST(EmojiSequenceCostChild, ShowsPagesOfSequences)
{
    if (qEnvironmentVariableIsEmpty(kSequenceChild))
        GTEST_SKIP() << "only run as the child of EmojiSequenceCostTest";
    std::printf("drawn from: %s\n", qPrintable(InstalledFonts::Family(InstalledFonts::FirstWith(0x1F468))));
    std::printf("coloured: %d\n",
                InstalledFonts::FamilyIsColored(InstalledFonts::FirstWith(0x1F468)) ? 1 : 0);
    std::printf("%s: %d\n", singles().name, shown(singles()));
    for (const SequenceClass& sequences : sequenceClasses())
        std::printf("%s: %d\n", sequences.name, shown(sequences));
    std::fflush(stdout);
}

// Without the font's ligatures, each piece of a sequence is charged as the
// glyph it is drawn as: a page of families is shown a quarter as far as one
// of single emoji, one of hands half. With them, a sequence is one glyph and
// each piece it combines a fraction of one more: a page of families shows
// more than twice as many, and at least half as many as the single emoji.
TEST(EmojiSequenceCostTest, SequencesAreChargedAsTheGlyphsTheColourFontDraws)
{
    // The sequences of each class shown, with the ligatures and without,
    // beside the single emoji.
    std::map<bool, std::map<std::string, int>> shownWith;
    for (const bool ligatures : {true, false}) {
        SCOPED_TRACE(ligatures ? "with its ligatures" : "without them");
        const QTemporaryDir folder;
        QString configuration;
        ASSERT_TRUE(folder.isValid() && writeConfiguration(folder, ligatures, configuration))
            << "`make desktop-fonts` unpacks Noto Color Emoji";
        const krax::test::ChildTestRun child = krax::test::runChildTestsWithFonts(
            configuration, QStringLiteral("EmojiSequenceCostChild.*"), kSequenceChild, 300000);
        ASSERT_TRUE(child.finished) << child.output.toStdString();
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        ASSERT_EQ(child.Value(QStringLiteral("drawn from")).toStdString(), "Noto Color Emoji");
        ASSERT_EQ(child.Value(QStringLiteral("coloured")).toInt(), 1);
        const int single = child.Value(QString::fromLatin1(singles().name)).toInt();
        // Cut, and far short of the page.
        ASSERT_GT(single, 100) << child.output.toStdString();
        ASSERT_LT(single, kUnits / 2) << child.output.toStdString();
        shownWith[ligatures][singles().name] = single;
        for (const SequenceClass& sequences : sequenceClasses()) {
            const int count = child.Value(QString::fromLatin1(sequences.name)).toInt();
            ASSERT_GT(count, 0) << sequences.name << "\n" << child.output.toStdString();
            shownWith[ligatures][sequences.name] = count;
            RecordProperty(std::string(sequences.name) + (ligatures ? " combined" : " pieces"), count);
        }
    }
    for (const SequenceClass& sequences : sequenceClasses()) {
        SCOPED_TRACE(sequences.name);
        const int combined = shownWith[true][sequences.name];
        const int pieces = shownWith[false][sequences.name];
        // What the characters of a sequence cost beside its glyphs (its
        // joiners and selectors, shaped with it) is a few percent of them.
        const int single = shownWith[false][singles().name];
        EXPECT_LE(pieces * sequences.pieces * 100, single * 105);
        EXPECT_GE(pieces * sequences.pieces * 100, single * 80);
        EXPECT_GE(combined * 2, shownWith[true][singles().name]);
        // The glyphs saved, less what each piece combined costs: 1.6 times
        // as many of two pieces, 2.3 times of four, as measured.
        if (sequences.pieces > 1) {
            EXPECT_GE(combined * 10, pieces * (10 + 2 * sequences.pieces))
                << combined << " against " << pieces;
        }
    }
}
