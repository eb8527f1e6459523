#include "controls/networkpage/TextRuns.h"

#include "controls/networkpage/PageTextCharacters.h"
#include "fonts/InstalledFonts.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

using krax::controls::PageTextCharacters;
using krax::controls::TextRuns;

namespace {

// The runs started in one block's text, the first one not counted.
int runsIn(const QString& text)
{
    TextRuns runs;
    int started = 0;
    bool first = true;
    PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        const bool starts = runs.Starts(c);
        started += starts && !first ? 1 : 0;
        first = false;
    });
    return started;
}

// Each character of a block's text: '^' where it started a run of which
// `asked` holds, '.' elsewhere.
QString runsStartedWhere(const QString& text, bool (TextRuns::*asked)() const)
{
    TextRuns runs;
    QString marks;
    PageTextCharacters::EachCodePoint(text, [&](char32_t c) {
        const bool starts = runs.Starts(c);
        marks += starts && (runs.*asked)() ? u'^' : u'.';
    });
    return marks;
}

struct MarkedText
{
    const char* name;
    QString text;
    QString marks; // as runsStartedWhere gives them
};

void expectRunsStartedWhere(std::initializer_list<MarkedText> cases, bool (TextRuns::*asked)() const)
{
    for (const MarkedText& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(runsStartedWhere(each.text, asked), each.marks);
    }
}

} // namespace

// With the base font set, whose default family (DejaVu Sans) has Greek,
// Hebrew and Arabic: only a change of script or direction starts a run, no
// change of font.
TEST(TextRunsTest, CountsTheRunsTheLayoutShapesApart)
{
    const struct
    {
        const char* name;
        QString text;
        int runs;
    } cases[] = {
        {"plain English", QStringLiteral("Forty new levels, 12 enemies."), 0},
        {"Greek after English, spaces and digits taking either",
         QStringLiteral("News: \u0391\u03b8\u03ae\u03bd\u03b1 2026 and more"), 2},
        {"a mark stays with its base", QStringLiteral("Caf\u00e9 e\u0301 \u0915\u093f"), 1},
        {"Hebrew and Latin at every letter", QStringLiteral("\u05d0a\u05d1b\u05d2c"), 5},
        {"a number within right to left text", QStringLiteral("\u0645\u0631\u062d\u0628\u0627 123 \u0645"),
         2},
        {"a number within left to right text", QStringLiteral("Version 2.1 is out"), 0},
        {"an Arabic number within left to right text, what follows it, and the Latin script again",
         QStringLiteral("Page \u0661\u0662 of \u0663"), 4},
        {"Arabic digits apart, each with what stands between at a level of its own",
         QStringLiteral("\u0661 \u0662 \u0663"), 4},
        {"an Arabic number within right to left text", QStringLiteral("\u0645\u0631 \u0661\u0662 \u0645"), 2},
        {"tabs, each a run of its own", QStringLiteral("a\tb\tc"), 4},
        {"a direction mark between letters", QStringLiteral("ab\u061ccd"), 2},
        {"the Arabic letter mark lends its script to a space after it, which the Latin letter leaves",
         QStringLiteral("ab\u061c cd"), 3},
        {"a right to left mark, of no script, lends none", QStringLiteral("ab\u200f cd"), 2},
        {"text that no font has, private use", QStringLiteral("Hello \U000F0000\U000F0001 world"), 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(runsIn(each.text), each.runs);
    }
}

TEST(TextRunsTest, OnlyTextCommonToScriptsRightAfterTheArabicLetterMarkTakesItsScriptFromIt)
{
    expectRunsStartedWhere(
        {
            {"a space after the mark", QStringLiteral("ab\u061c cd"), QStringLiteral("...^..")},
            {"punctuation after the mark", QStringLiteral("ab\u061c, cd"), QStringLiteral("...^...")},
            {"a letter after the mark, which has a script of its own", QStringLiteral("ab\u061ccd"),
             QStringLiteral(".....")},
            {"a right to left mark, of no script", QStringLiteral("ab\u200f cd"), QStringLiteral("......")},
            {"an isolate", QStringLiteral("ab\u2067 cd\u2069"), QStringLiteral(".......")},
        },
        &TextRuns::ScriptLent);
}

TEST(TextRunsTest, ABlockStartsAfresh)
{
    TextRuns runs;
    EXPECT_FALSE(runs.Starts(U'a'));
    EXPECT_TRUE(runs.Starts(U'\u05d0'));
    runs.BlockEnded();
    // The first character of a block continues nothing.
    EXPECT_FALSE(runs.Starts(U'b'));
    EXPECT_FALSE(runs.Starts(U'c'));
}

TEST(TextRunsTest, TextTheDefaultFontLacksIsARunOfItsOwn)
{
    // A character some font has, but not the default one: the layout draws
    // it from another font, a run apart.
    char32_t elsewhere = 0;
    for (char32_t c = 0x2600; c < 0x2c00 && !elsewhere; ++c) {
        if (QChar::script(c) == QChar::Script_Common && !krax::fonts::InstalledFonts::FamilyHas(0, c, {}) &&
            krax::fonts::InstalledFonts::AnyHas(c))
            elsewhere = c;
    }
    if (!elsewhere)
        GTEST_SKIP() << "every symbol here is in the default font, or in none";
    const QString text = QStringLiteral("ab") + QString::fromUcs4(&elsewhere, 1) + QStringLiteral("cd");
    EXPECT_EQ(runsIn(text), 2);
}

TEST(TextRunsTest, IsolatesAndMarksOfTheOtherDirectionAreReorderedApart)
{
    expectRunsStartedWhere(
        {
            // An isolate starts or ends a level of embedding of its own.
            {"isolates", QStringLiteral("ab\u2067cd \u2069ef"), QStringLiteral("..^^..^^.")},
            // A mark of the direction of the text around it changes no level.
            {"a left to right mark in Latin", QStringLiteral("ab\u200ecd"), QStringLiteral(".....")},
            {"a right to left mark in Hebrew", QStringLiteral("\u05d0\u05d1\u200f\u05d2"),
             QStringLiteral("....")},
            // One of the other direction is laid out a level apart; the text
            // after it goes on at the level it had.
            {"a right to left mark in Latin", QStringLiteral("ab\u200fcd"), QStringLiteral("..^..")},
            {"an Arabic letter mark in Latin", QStringLiteral("ab\u061c cd"), QStringLiteral("..^...")},
            {"a left to right mark in Hebrew", QStringLiteral("\u05d0\u05d1\u200e\u05d2"),
             QStringLiteral("..^.")},
            // Digits in right to left text are of its direction, as is a mark
            // after them; the letter after is a level below the number.
            {"a right to left mark after a number in Hebrew", QStringLiteral("\u05d0 12\u200f\u05d2"),
             QStringLiteral("..^..^")},
            // Past an Arabic number, the text before the number is what a mark
            // differs from or not.
            {"a right to left mark after an Arabic number in Latin", QStringLiteral("a \u0661\u200f b"),
             QStringLiteral("..^^^.")},
            {"a left to right mark after an Arabic number in Latin", QStringLiteral("a \u0661\u200e b"),
             QStringLiteral("..^.^.")},
            // Digits after a right to left mark take its direction, a level
            // above it, and the letters after them go back to theirs.
            {"digits after a right to left mark in Latin", QStringLiteral("ab\u200f 12 cd"),
             QStringLiteral("..^.^..^.")},
            // The first strong character of a block, a mark too, sets its
            // direction.
            {"a mark that starts the block", QStringLiteral("\u200fab"), QStringLiteral(".^.")},
        },
        &TextRuns::DirectionChanged);
}
