#include "ChildTestRun.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "fonts/InstalledFonts.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

// A Korean font composes each syllable of conjoining jamo into a glyph of
// its own, which the view's thread draws into its glyph cache the first
// time it paints it: a page of thousands of different syllables, made of a
// few dozen jamo, costs it far more than as many syllables of a few kinds
// (with a desktop's fonts, 0.15 s against 0.01 for 4,000 of them). The
// budget charges each syllable met, and so shows far less of the first page
// than of the second. Counted, not timed: how much of each page the rebuild
// shows.

using krax::controls::NetworkPageRebuilder;
using krax::fonts::InstalledFonts;

namespace {

constexpr char kComposedChild[] = "KRAX_COMPOSED_GLYPH_COST_CHILD";

// Syllables of a leading consonant, a vowel and a trailing consonant, each
// jamo conjoining: the first `kinds` of them in turn, to `count`, eight to
// a word.
QString syllables(int count, int kinds)
{
    QString page = QStringLiteral("<p>");
    for (int at = 0; at < count; ++at) {
        const int kind = (at % kinds) * 7919 % (19 * 21 * 27);
        const char32_t jamo[] = {char32_t(0x1100 + kind % 19), char32_t(0x1161 + kind / 19 % 21),
                                 char32_t(0x11A8 + kind / (19 * 21))};
        page += QString::fromUcs4(jamo, 3);
        if (at % 8 == 7)
            page += u' ';
    }
    return page + QStringLiteral("</p>");
}

// The jamo the rebuilt page shows, and whether it is cut.
std::pair<int, bool> jamoShown(const QString& page)
{
    const QString rebuilt = QString::fromUtf8(NetworkPageRebuilder::Rebuild(QByteArrayView(page.toUtf8())));
    int shown = 0;
    for (const char32_t c : rebuilt.toUcs4())
        shown += c >= 0x1100 && c <= 0x11FF ? 1 : 0;
    return {shown, rebuilt.contains(QStringLiteral("is not shown."))};
}

// A syllable's parts: a precomposed syllable (a leading consonant and a
// vowel) or a conjoining jamo each, every part drawn from `kinds` of its
// own.
struct SyllableShape
{
    const char* name;
    std::vector<char32_t> firsts; // of each part, the first of its kinds
    std::vector<int> steps;       // between two kinds of each part
    int kinds;
};

// Every syllable the shape makes of its parts' kinds, or only as many as
// each part has kinds (the first kind of every part, then the second...):
// the same jamo and syllables met either way, eight syllables to a word, in
// as many syllables.
QString syllablesOf(const SyllableShape& shape, bool everyCombination)
{
    const int parts = int(shape.firsts.size());
    int combinations = 1;
    for (int part = 0; part < parts; ++part)
        combinations *= shape.kinds;
    QString page = QStringLiteral("<p>");
    for (int at = 0; at < combinations; ++at) {
        for (int part = 0, rest = at; part < parts; ++part, rest /= shape.kinds) {
            const int kind = everyCombination ? rest % shape.kinds : at % shape.kinds;
            const char32_t c =
                shape.firsts[std::size_t(part)] + char32_t(kind * shape.steps[std::size_t(part)]);
            page += QString::fromUcs4(&c, 1);
        }
        if (at % 8 == 7)
            page += u' ';
    }
    return page + QStringLiteral("</p>");
}

qsizetype unitsCharged(const QString& page)
{
    qsizetype units = 0;
    NetworkPageRebuilder::Rebuild(QByteArrayView(page.toUtf8()), NetworkPageRebuilder::Limits(), units);
    return units;
}

} // namespace

TEST(ComposedGlyphCostChild, ThousandsOfSyllablesAreCutFarSoonerThanAFewKindsOfThem)
{
    if (qEnvironmentVariableIsEmpty(kComposedChild))
        GTEST_SKIP() << "only run as the child of ComposedGlyphCostTest";
    std::printf("drawn from: %s\n", qPrintable(InstalledFonts::Family(InstalledFonts::FirstWith(0x1161))));
    constexpr int kSyllables = 6000;
    const auto [different, differentCut] = jamoShown(syllables(kSyllables, 19 * 21 * 27));
    const auto [few, fewCut] = jamoShown(syllables(kSyllables, 4));
    std::printf("different: %d%s\nfew: %d%s\n", different, differentCut ? " cut" : "", few,
                fewCut ? " cut" : "");
    std::fflush(stdout);
}

TEST(ComposedGlyphCostTest, ThousandsOfSyllablesAreCutFarSoonerThanAFewKindsOfThem)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ComposedGlyphCostChild.*"), kComposedChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    // Some family draws the jamo (not boxes, which compose nothing).
    ASSERT_FALSE(value("drawn from").isEmpty()) << child.output.toStdString();
    ASSERT_TRUE(value("different").endsWith(QStringLiteral(" cut"))) << child.output.toStdString();
    const int different = value("different").section(u' ', 0, 0).toInt();
    const int few = value("few").section(u' ', 0, 0).toInt();
    EXPECT_GT(different, 0);
    // Charged alike, the two would be shown alike: the few kinds whole.
    EXPECT_LT(different * 3, few) << different << " jamo shown of different syllables, " << few
                                  << " of a few";
    RecordProperty("different", different);
    RecordProperty("few", few);
}

// Whichever jamo completes a syllable, each syllable met is charged: a
// vowel after a leading consonant, a trailing consonant after a precomposed
// syllable, or both after a leading consonant. A page of every combination of
// a few kinds of each part against one of as many syllables of the same
// parts, fewer combinations of them: the same glyphs of jamo met, far more
// syllables composed.
TEST(ComposedGlyphCostChild, EachKindOfSyllableMetIsCharged)
{
    if (qEnvironmentVariableIsEmpty(kComposedChild))
        GTEST_SKIP() << "only run as the child of ComposedGlyphCostTest";
    const SyllableShape shapes[] = {
        {"leading and vowel", {0x1100, 0x1161}, {1, 1}, 19},
        // Syllables of a leading consonant and a vowel are 28 apart.
        {"syllable and trailing", {0xAC00, 0x11A8}, {28, 1}, 27},
        {"leading, vowel and trailing", {0x1100, 0x1161, 0x11A8}, {1, 1, 1}, 9},
    };
    for (const SyllableShape& shape : shapes) {
        std::printf("%s every: %lld\n%s few: %lld\n", shape.name,
                    qlonglong(unitsCharged(syllablesOf(shape, true))), shape.name,
                    qlonglong(unitsCharged(syllablesOf(shape, false))));
    }
    std::fflush(stdout);
}

TEST(ComposedGlyphCostTest, EachKindOfSyllableMetIsCharged)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("ComposedGlyphCostChild.EachKind*"), kComposedChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    for (const char* shape : {"leading and vowel", "syllable and trailing", "leading, vowel and trailing"}) {
        SCOPED_TRACE(shape);
        const auto units = [&](const char* which) {
            return child.Value(QString::fromLatin1(shape) + u' ' + QString::fromLatin1(which)).toLongLong();
        };
        EXPECT_GT(units("few"), 0) << child.output.toStdString();
        // Charged alike, the two would cost within a few glyphs of each other.
        EXPECT_GT(units("every"), 3 * units("few")) << child.output.toStdString();
    }
}
