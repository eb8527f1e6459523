#include "CharacterNoFontHas.h"
#include "ChildTestRun.h"
#include "EveryStyle.h"
#include "controls/networkpage/FontlessText.h"
#include "controls/networkpage/NetworkPageRebuilder.h"
#include "fonts/InstalledFonts.h"

#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

// With a desktop's fonts a page's scripts are drawn from many families, and
// the text engine loads each family anew in each style it meets it in (its
// file read, its tables, a face at that size): a page of every script in
// every style costs the view's thread far more than as many letters of the
// same scripts in one style. The budget charges each family met in a style,
// and so shows far less of the first page than of the second. Counted, not
// timed: how much of each page the rebuild shows.

using krax::controls::NetworkPageRebuilder;
using krax::fonts::InstalledFonts;

namespace {

// Set in the child that counts with a desktop's font set.
constexpr char kFontStyleChild[] = "KRAX_FONT_STYLE_COST_CHILD";

// Letters of each script whose letters another family than the default one
// draws, so many of each, all from the family that draws its first: a
// family each script, as far as the fonts go.
constexpr int kLettersOfAScript = 64;

std::vector<QStringList> lettersOfScriptsFromOtherFamilies()
{
    std::map<int, QStringList> byScript;
    std::map<int, int> familyOfScript;
    for (char32_t c = 0x0370; c < 0x20000; ++c) {
        const int family = InstalledFonts::FirstWith(c);
        if (!QChar::isLetter(c) || family <= 0)
            continue;
        const int script = int(QChar::script(c));
        if (script <= int(QChar::Script_Common))
            continue;
        const auto [known, added] = familyOfScript.emplace(script, family);
        if (known->second == family && byScript[script].size() < kLettersOfAScript)
            byScript[script].append(QString::fromUcs4(&c, 1));
    }
    std::vector<QStringList> scripts;
    for (const auto& [script, letters] : byScript) {
        if (letters.size() == kLettersOfAScript)
            scripts.push_back(letters);
    }
    return scripts;
}

// The letter of each script at `at`, a space after each.
QString lineOf(const std::vector<QStringList>& scripts, int at)
{
    QString line;
    for (const QStringList& letters : scripts)
        line += letters[at % kLettersOfAScript] + u' ';
    return line;
}

// The letters of the scripts the rebuilt page shows, and whether it is cut.
std::pair<int, bool> lettersShown(const QString& page, const std::set<char32_t>& letters)
{
    const QString rebuilt = QString::fromUtf8(NetworkPageRebuilder::Rebuild(QByteArrayView(page.toUtf8())));
    int shown = 0;
    for (const char32_t c : rebuilt.toUcs4())
        shown += letters.contains(c) ? 1 : 0;
    return {shown, rebuilt.contains(QStringLiteral("is not shown."))};
}

} // namespace

TEST(FontStyleCostChild, APageOfEveryScriptInEveryStyleIsCutFarSoonerThanOneInOneStyle)
{
    if (qEnvironmentVariableIsEmpty(kFontStyleChild))
        GTEST_SKIP() << "only run as the child of FontStyleCostTest";
    const std::vector<QStringList> scripts = lettersOfScriptsFromOtherFamilies();
    std::set<char32_t> letters;
    for (const QStringList& script : scripts) {
        for (const QString& letter : script)
            letters.insert(letter.toUcs4().front());
    }
    // The first letter of each script in every style, against as many
    // lines of the scripts' letters in one style: each letter met for the
    // first time in its style in both, and the families alike, but in the
    // first each met anew in every style.
    int styles = 0;
    const auto [everyStyle, everyStyleCut] =
        lettersShown(krax::test::inEveryStyle(lineOf(scripts, 0), styles), letters);
    QString oneStyle;
    for (int line = 0; line < kLettersOfAScript; ++line)
        oneStyle += QStringLiteral("<p>") + lineOf(scripts, line) + QStringLiteral("</p>");
    const auto [inOneStyle, oneStyleCut] = lettersShown(oneStyle, letters);
    std::printf("scripts: %zu\nstyles: %d\nevery style: %d%s\none style: %d%s\n", scripts.size(), styles,
                everyStyle, everyStyleCut ? " cut" : "", inOneStyle, oneStyleCut ? " cut" : "");
    std::fflush(stdout);
}

TEST(FontStyleCostTest, APageOfEveryScriptInEveryStyleIsCutFarSoonerThanOneInOneStyle)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("FontStyleCostChild.*"), kFontStyleChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    // Scripts enough that each style meets many families.
    EXPECT_GE(value("scripts").toInt(), 20) << child.output.toStdString();
    EXPECT_EQ(value("styles").toInt(), 128);
    // Both pages are longer than the budget lets through.
    ASSERT_TRUE(value("every style").endsWith(QStringLiteral(" cut"))) << child.output.toStdString();
    ASSERT_TRUE(value("one style").endsWith(QStringLiteral(" cut"))) << child.output.toStdString();
    const int everyStyle = value("every style").section(u' ', 0, 0).toInt();
    const int oneStyle = value("one style").section(u' ', 0, 0).toInt();
    EXPECT_GT(everyStyle, 0);
    // Charged alike, the two would be cut within a few letters of each other.
    EXPECT_LT(everyStyle * 3, oneStyle)
        << everyStyle << " letters shown in every style, " << oneStyle << " in one";
    RecordProperty("every_style", everyStyle);
    RecordProperty("one_style", oneStyle);
}

// The text engine makes a font once for each family in each style, whatever
// the scripts it draws: a symbol joined to words of several scripts, in the
// item of each, is one font, as it is after words of one script. Text no
// font has stands for the symbol (drawn from the program's boxes, a family
// of its own), so that the pages name the same fonts on any machine: the
// words' letters each in their family, and the boxes'.
TEST(FontStyleCostTest, ASymbolJoinedToWordsOfManyScriptsIsOneFont)
{
    const char32_t box = krax::test::characterNoFontHas();
    ASSERT_NE(box, 0u) << "every character is some installed font's";
    const QString symbol = QString::fromUcs4(&box, 1);
    // Greek, Cyrillic, Armenian and Latin words.
    const QStringList words = {QStringLiteral("\u03b5\u03ba\u03b4"), QStringLiteral("\u0432\u0435\u0440"),
                               QStringLiteral("\u057f\u0561\u0580"), QStringLiteral("krax")};
    const auto fontLoads = [](const QString& body) {
        int styles = 0;
        const QByteArray page = krax::test::inEveryStyle(body, styles).toUtf8();
        const std::atomic<bool> never = false;
        NetworkPageRebuilder::Spent spent;
        const std::optional<QByteArray> rebuilt =
            NetworkPageRebuilder::Rebuild(QByteArrayView(page), never, NetworkPageRebuilder::Limits(), spent);
        EXPECT_TRUE(rebuilt && !rebuilt->contains("is not shown.")) << "cut";
        return spent.fontLoads;
    };
    // Joined to each word, in its item; and after the words, in the item of
    // the last.
    const qsizetype joined = fontLoads(words.join(symbol + u' ') + symbol);
    const qsizetype after = fontLoads(words.join(u' ') + u' ' + symbol.repeated(int(words.size())));
    EXPECT_EQ(joined, after);
}

namespace {

// What the budget counted of the fonts of the page, and the fonts the view's
// marks name for it as it reads the rebuilt page in.
std::pair<qsizetype, qsizetype> countedAndMarked(const QString& body)
{
    const QByteArray page = body.toUtf8();
    const std::atomic<bool> never = false;
    NetworkPageRebuilder::Spent spent;
    const std::optional<QByteArray> rebuilt =
        NetworkPageRebuilder::Rebuild(QByteArrayView(page), never, NetworkPageRebuilder::Limits(), spent);
    EXPECT_TRUE(rebuilt && !rebuilt->contains("is not shown.")) << "cut";
    QTextDocument document;
    krax::controls::FontlessText::ReadIn(document,
                                         [&] { document.setHtml(QString::fromUtf8(rebuilt.value_or(""))); });
    QSet<QString> marked;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.fontStyleStrategy() & QFont::NoFontMerging)
                marked.insert(format.font().key());
        }
    }
    return {spent.fontLoads, marked.size()};
}

} // namespace

// Where a family's face of the text's style lacks a letter and its book face
// draws it (DejaVu Sans's oblique faces lack Arabic), the view names that
// face for the text by its style name: a font of its own beside the family's
// in that style, which the budget counts as it counts any other. In italic
// monospaced text, DejaVu Sans draws a Latin letter DejaVu Sans Mono's
// oblique face lacks from its own oblique face, and an Arabic letter no
// oblique face has from its book face: two fonts of one family and style.
TEST(FontStyleCostTest, AFaceOfAPlainerStyleIsCountedAsAFontOfItsOwn)
{
    ASSERT_NE(InstalledFonts::IndexOf(QStringLiteral("DejaVu Sans Mono")), -1) << "the base set's";
    const auto [latinCounted, latinMarked] =
        countedAndMarked(QStringLiteral("<p><tt><i>\u01c5</i></tt></p>"));
    const auto [bothCounted, bothMarked] =
        countedAndMarked(QStringLiteral("<p><tt><i>\u01c5 \u066e</i></tt></p>"));
    ASSERT_EQ(latinMarked, 1);
    EXPECT_EQ(bothMarked, 2);
    EXPECT_EQ(bothCounted - latinCounted, bothMarked - latinMarked);
}
