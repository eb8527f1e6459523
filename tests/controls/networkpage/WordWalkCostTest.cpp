#include "HardPages.h"
#include "controls/networkpage/LineCharacters.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "fonts/InstalledFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// What the layout walks of a long word, and the lines it lays a page out
// in, counted from the lines Qt lays it out in, against the units the budget
// charges for the page.

using krax::controls::LineCharacters;
using krax::controls::NetworkPageRebuilder;

namespace {

// At every line Qt breaks a word at, it walks the word from the line's start
// to its end again, for a place to break it. Measured, a letter walked takes
// the view's thread 3.5 ns, and 7.7 ns at the walk's slower pace (in some
// processes), where a unit of plain text takes 150 to 230 ns (the bench's
// reference page, its busiest stretch over its units). A word may walk at
// most so many letters for each unit charged: about as many as take a
// unit's time at the slower pace.
constexpr qint64 kLettersWalkedPerUnit = 24;

// In a word whose direction changes at every letter, each letter is a run
// of its own, and a letter walked takes far longer: measured, in a cell a
// letter wide, a word of Latin and Hebrew letters in turn took the view's
// thread what 0.49 units of plain text take for each letter its lines
// walked (the bench's relayouts, counted in instructions under callgrind
// against the reference page's for each unit, the cell's two layouts
// counted together), and its time grew with the square of its letters. Such
// a word may walk at most so many letters for each unit charged (the
// measure, to the unit below).
constexpr qint64 kLettersOfTwoDirectionsWalkedPerUnit = 2;

// Each line is broken, positioned and painted on its own: measured, a line
// of a letter a line (in a cell a pixel wide, the letters spaced apart, so
// that no word is walked) takes the view's thread what 6.6 units of plain
// text take for Latin letters, its letter and its space included, 7.6 for
// Hebrew and 11.7 for Arabic (the bench's relayouts of such a cell against
// those of the reference page, counted in instructions under callgrind). A
// page of such lines may lay out at most a line for so many units (the
// measure, to the unit below). An Arabic line's time varies the most: in
// the bench it took up to 17.7 units' time, which a page keeps within one
// and a half times a unit's at 12 units a line.
constexpr qint64 kUnitsPerLatinLine = 6;
constexpr qint64 kUnitsPerHebrewLine = 7;
constexpr qint64 kUnitsPerArabicLine = 12;

// A line whose letter is drawn from another font than the default one, or
// as a box, takes more: measured as above, first shown in the release
// notes' window, against the same letters in a cell as wide as the view
// (whose lines are few), a line took 5.8 units more than a line of Latin
// letters did for kana, and 6.5 more for letters no font has. Such a
// line is charged at least so many units more than a Latin one (the
// measure, to the unit below).
constexpr qint64 kOtherFontLineUnitsMore = 5;

// The font the network view draws a page's text in: the default family of
// no language, at a size in points, on a screen of so many dots an inch (laid
// out here on the screen the test has, at the size in pixels that gives).
QFont viewFont(qreal points, int dpi)
{
    QFont font = QApplication::font();
    if (const QString family = krax::fonts::InstalledFonts::DefaultFamily(); !family.isEmpty())
        font.setFamilies({family});
    font.setPixelSize(qRound(points * dpi / 72));
    return font;
}

// A page's word as Qt lays it out where that costs most: at the narrowest
// line of the view, or where its indents leave less than a letter of that,
// at the narrowest line that holds a letter (a narrower one holds the word
// unbroken).
struct LaidOutWord
{
    qsizetype letters = 0;
    int lines = 0;
    // Each line walks the word from its start to the word's end.
    qint64 walked = 0;
    // Whether a line holds a letter each, the view's narrowest being
    // narrower than the indents leave.
    bool aLetterALine = false;
};

// The rebuilt page in a document as the network view has it, in its font.
void readIn(QTextDocument& document, const QByteArray& rebuilt, const QFont& font)
{
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setHtml(QString::fromUtf8(rebuilt));
}

LaidOutWord laidOutWord(const QByteArray& rebuilt, const QFont& font)
{
    QTextDocument document;
    readIn(document, rebuilt, font);
    // Wide, the word's first line is the width less the indents Qt gives it.
    constexpr qreal kWide = 4000;
    document.setTextWidth(kWide);
    document.documentLayout()->documentSize();
    QTextBlock word = document.begin();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > word.length())
            word = block;
    }
    const qreal margins = 2 * document.documentMargin();
    const qreal indent = kWide - margins - word.layout()->lineAt(0).width();
    const qreal letter = std::ceil(QFontMetricsF(document.defaultFont()).horizontalAdvance(u'a'));
    const qreal line = std::max(LineCharacters::kNarrowestLine - indent, letter);
    document.setTextWidth(margins + indent + line);
    document.documentLayout()->documentSize();

    LaidOutWord laidOut;
    laidOut.letters = word.length() - 1;
    const QTextLayout& layout = *word.layout();
    laidOut.lines = layout.lineCount();
    for (int index = 0; index < layout.lineCount(); ++index)
        laidOut.walked += laidOut.letters - layout.lineAt(index).textStart();
    laidOut.aLetterALine = line > LineCharacters::kNarrowestLine - indent;
    return laidOut;
}

// The lines of every block of the page, those in tables' cells too, laid
// out at the view's narrowest line.
int linesAtTheNarrowest(const QByteArray& rebuilt, const QFont& font)
{
    QTextDocument document;
    readIn(document, rebuilt, font);
    document.setTextWidth(2 * document.documentMargin() + LineCharacters::kNarrowestLine);
    document.documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

} // namespace

TEST(WordWalkCostTest, ALongWordUnderAnyIndentsIsChargedForTheLettersItsLinesWalkAtAnySize)
{
    // A word of a single letter under one to twenty levels of lists,
    // quotations and definitions: the deeper ones leave less than a letter
    // of the view's narrowest line, and so a letter a line at some width
    // the view may have, however wide the letter.
    const std::vector<krax::test::HardPage> pages = krax::test::longWordsUnderIndents();
    ASSERT_FALSE(pages.empty());
    // The view's font at the program's size, zoomed out and in, and on
    // screens of more dots an inch: each page is cut for the size the view
    // draws it at.
    const std::pair<qreal, int> sizes[] = {{9, 96}, {6, 96}, {18, 96}, {30, 96}, {9, 125}, {9, 192}};
    for (const auto& [points, dpi] : sizes) {
        SCOPED_TRACE(testing::Message() << points << " pt at " << dpi << " dpi");
        NetworkPageRebuilder::Limits limits;
        limits.letterScale = LineCharacters::ScaleOf(points * dpi / 72);
        int aLetterALine = 0;
        for (const krax::test::HardPage& page : pages) {
            SCOPED_TRACE(page.name);
            qsizetype units = 0;
            const QByteArray rebuilt =
                NetworkPageRebuilder::Rebuild(QByteArrayView(page.page), limits, units);
            const LaidOutWord word = laidOutWord(rebuilt, viewFont(points, dpi));
            ASSERT_GT(word.lines, 1);
            if (word.aLetterALine) {
                ++aLetterALine;
                EXPECT_EQ(word.lines, word.letters);
            }
            EXPECT_LE(word.walked, units * kLettersWalkedPerUnit)
                << word.letters << " letters in " << word.lines << " lines, " << units << " units";
        }
        // Both kinds of page are here.
        EXPECT_GT(aLetterALine, 0);
        EXPECT_LT(aLetterALine, int(pages.size()));
    }
}

TEST(WordWalkCostTest, AWordWhoseDirectionChangesAtEveryLetterIsChargedTheLettersItsLinesWalkAtAnySize)
{
    // One word of a Latin and a Hebrew letter in turn, a line each in a
    // cell a pixel wide: left to right, and right to left where the Hebrew
    // letter comes first (Qt takes the paragraph's direction from it).
    // Long enough that the budget cuts it.
    constexpr int kPairs = 3000;
    const QByteArray latinFirst = QStringLiteral("a\u05D0").repeated(kPairs).toUtf8();
    const QByteArray hebrewFirst = QStringLiteral("\u05D0a").repeated(kPairs).toUtf8();
    const std::pair<qreal, int> sizes[] = {{9, 96}, {19, 96}, {9, 192}};
    for (const auto& [points, dpi] : sizes) {
        SCOPED_TRACE(testing::Message() << points << " pt at " << dpi << " dpi");
        NetworkPageRebuilder::Limits limits;
        limits.letterScale = LineCharacters::ScaleOf(points * dpi / 72);
        for (const QByteArray& word : {latinFirst, hebrewFirst}) {
            SCOPED_TRACE(word.left(3).toStdString());
            qsizetype units = 0;
            const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(
                QByteArrayView("<table width=\"1\"><tr><td width=\"1\">" + word + "</td></tr></table>"),
                limits, units);
            const LaidOutWord laidOut = laidOutWord(rebuilt, viewFont(points, dpi));
            ASSERT_LT(laidOut.letters, 2 * kPairs) << "not cut";
            ASSERT_TRUE(laidOut.aLetterALine);
            EXPECT_EQ(laidOut.lines, laidOut.letters);
            EXPECT_LE(laidOut.walked, units * kLettersOfTwoDirectionsWalkedPerUnit)
                << laidOut.letters << " letters in " << laidOut.lines << " lines, " << units << " units";
        }
    }
}

TEST(WordWalkCostTest, ALineOfALetterIsChargedWhatALineCostsAtAnySize)
{
    // Pages whose every letter is a line of its own, however large its
    // letters, in a cell a pixel wide and under indents: the letters are
    // spaced apart, so no word is walked, and the lines alone are charged
    // beyond the letters. Right to left text is reordered line by line, and
    // Arabic letters take their forms anew where a line breaks.
    constexpr int kLetters = 16000;
    const struct
    {
        char16_t first;
        char16_t last;
        qint64 unitsPerLine;
    } scripts[] = {
        {u'a', u'z', kUnitsPerLatinLine},
        {0x05D0, 0x05EA, kUnitsPerHebrewLine},
        {0x0628, 0x063A, kUnitsPerArabicLine},
    };
    // The program's size, and ten steps of the view's zoom larger; a
    // screen of twice the dots an inch.
    const std::pair<qreal, int> sizes[] = {{9, 96}, {19, 96}, {9, 192}};
    for (const auto& [points, dpi] : sizes) {
        SCOPED_TRACE(testing::Message() << points << " pt at " << dpi << " dpi");
        NetworkPageRebuilder::Limits limits;
        limits.letterScale = LineCharacters::ScaleOf(points * dpi / 72);
        for (const auto& [first, last, unitsPerLine] : scripts) {
            for (const krax::test::HardPage& page : krax::test::lettersALine(first, last, kLetters)) {
                SCOPED_TRACE(page.name);
                qsizetype units = 0;
                const QByteArray rebuilt =
                    NetworkPageRebuilder::Rebuild(QByteArrayView(page.page), limits, units);
                const int lines = linesAtTheNarrowest(rebuilt, viewFont(points, dpi));
                // Nearly every letter is a line (two narrow ones share one).
                ASSERT_GT(lines, kLetters * 3 / 4);
                EXPECT_LE(lines * unitsPerLine, units) << lines << " lines, " << units << " units";
            }
        }
    }
}

TEST(WordWalkCostTest, ALineOfLettersFromAnotherFontIsChargedWhatItCostsMoreThanALatinLine)
{
    // Letters a line each (in a cell a pixel wide, and under indents) and
    // the same letters in a paragraph: what the lines a narrow page lays
    // out beyond the paragraph's were charged, each, for letters drawn from
    // another font than the default one (kana) or as boxes (Cherokee and
    // Thai, which no font of the test's set has), against Latin letters.
    constexpr int kLetters = 3000;
    const std::pair<char16_t, char16_t> latin{u'a', u'z'};
    const std::pair<char16_t, char16_t> others[] = {{0x3041, 0x3096}, {0x13A0, 0x13F4}, {0x0E01, 0x0E2E}};
    const std::pair<qreal, int> sizes[] = {{9, 96}, {19, 96}, {9, 192}};
    for (const auto& [points, dpi] : sizes) {
        SCOPED_TRACE(testing::Message() << points << " pt at " << dpi << " dpi");
        NetworkPageRebuilder::Limits limits;
        limits.letterScale = LineCharacters::ScaleOf(points * dpi / 72);
        const QFont font = viewFont(points, dpi);
        // For each narrow page of the letters: the units and the lines
        // beyond the paragraph's.
        const auto beyondAParagraph = [&](std::pair<char16_t, char16_t> letters) {
            const auto [first, last] = letters;
            qsizetype paragraphUnits = 0;
            const QByteArray paragraph = NetworkPageRebuilder::Rebuild(
                QByteArrayView("<p>" + krax::test::lettersSpaced(first, last, kLetters) + "</p>"), limits,
                paragraphUnits);
            const int paragraphLines = linesAtTheNarrowest(paragraph, font);
            std::vector<std::pair<qint64, qint64>> beyond;
            for (const krax::test::HardPage& page : krax::test::lettersALine(first, last, kLetters)) {
                qsizetype units = 0;
                const QByteArray rebuilt =
                    NetworkPageRebuilder::Rebuild(QByteArrayView(page.page), limits, units);
                const int lines = linesAtTheNarrowest(rebuilt, font);
                // Nearly every letter is a line.
                EXPECT_GT(lines, kLetters * 3 / 4) << page.name;
                beyond.emplace_back(units - paragraphUnits, lines - paragraphLines);
            }
            return beyond;
        };
        const std::vector<std::pair<qint64, qint64>> latinBeyond = beyondAParagraph(latin);
        for (const std::pair<char16_t, char16_t>& other : others) {
            SCOPED_TRACE(testing::Message() << "U+" << Qt::hex << int(other.first));
            const std::vector<std::pair<qint64, qint64>> otherBeyond = beyondAParagraph(other);
            ASSERT_EQ(otherBeyond.size(), latinBeyond.size());
            for (std::size_t page = 0; page < otherBeyond.size(); ++page) {
                const auto [otherUnits, otherLines] = otherBeyond[page];
                const auto [latinUnits, latinLines] = latinBeyond[page];
                ASSERT_GT(otherLines, 0);
                ASSERT_GT(latinLines, 0);
                // otherUnits / otherLines - latinUnits / latinLines, at least.
                EXPECT_GE(otherUnits * latinLines - latinUnits * otherLines,
                          kOtherFontLineUnitsMore * otherLines * latinLines)
                    << (page == 0 ? "in the cell: " : "under the indents: ") << otherUnits << " units for "
                    << otherLines << " lines, against " << latinUnits << " for " << latinLines;
            }
        }
    }
}

TEST(WordWalkCostTest, AWordALetterOfWhichMovesItToAnotherFontIsChargedItsLinesAsDrawnFromThatFont)
{
    // A word of Latin letters with one the default family (DejaVu Sans)
    // lacks and DejaVu Serif has (U+A769): the whole word is drawn from
    // DejaVu Serif, a line a letter in a narrow cell or under indents,
    // wherever that letter stands. Where it comes last, the lines of the
    // letters before it were charged as the default font's until it came.
    const QByteArray letters = QByteArray(300, 'a');
    const QByteArray other = QString::fromUcs4(U"\uA769").toUtf8();
    const QByteArray indents = QByteArray("<ul><li><blockquote>").repeated(4);
    const QByteArray indentsEnd = QByteArray("</blockquote></li></ul>").repeated(4);
    const auto unitsOf = [](const QByteArray& page) {
        qsizetype units = 0;
        NetworkPageRebuilder::Rebuild(QByteArrayView(page), NetworkPageRebuilder::Limits(), units);
        return units;
    };
    for (const auto& [before, after] :
         {std::pair{QByteArray("<table width=\"1\"><tr><td width=\"1\">"), QByteArray("</td></tr></table>")},
          std::pair{indents + "<p>", "</p>" + indentsEnd}}) {
        SCOPED_TRACE(before.toStdString());
        const qsizetype first = unitsOf(before + other + letters + after);
        const qsizetype last = unitsOf(before + letters + other + after);
        const qsizetype plain = unitsOf(before + letters + 'b' + after);
        ASSERT_GT(first - plain, qsizetype(letters.size()) * 2) << "not drawn from another font";
        EXPECT_GE(last * 100, first * 99)
            << last << " units where the letter comes last, " << first << " where it comes first";
    }
}
