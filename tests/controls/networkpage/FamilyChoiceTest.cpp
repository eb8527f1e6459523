#include "controls/networkpage/FamilyChoice.h"

#include "ChildTestRun.h"
#include "controls/networkpage/CharacterFamilies.h"
#include "controls/networkpage/ScriptOrders.h"
#include "fonts/InstalledFonts.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using krax::controls::CharacterFamilies;
using krax::controls::FamilyChoice;
using krax::controls::ScriptOrders;
using krax::fonts::InstalledFonts;

namespace {

constexpr char kChoiceChild[] = "KRAX_FAMILY_CHOICE_CHILD";

using Source = FamilyChoice::Source;
using Style = FamilyChoice::Style;

constexpr Style kRegular{};
constexpr Style kItalic{false, true};
constexpr Style kBold{true, false};

// A cluster, what of it the choice is told, and what it chooses with the
// base font set: the source, the family by name (none for the default font
// and the box), the face of a plainer style, and whether the family was
// found to have it whole.
struct Row
{
    const char* name;
    std::u32string glyphs;
    QChar::Script script;
    Style style;
    const char* defaultFamily;
    bool shownAsEmoji;
    Source source;
    const char* family;
    std::optional<Style> face;
    bool whole;
};

const std::vector<Row>& rows()
{
    static const std::vector<Row> table{
        {"a Latin letter the default font has", U"a", QChar::Script_Latin, kRegular, "DejaVu Sans", false,
         Source::Default, nullptr, std::nullopt, true},
        {"a letter with a mark the monospaced default font has", U"e\u0301", QChar::Script_Latin, kBold,
         "DejaVu Sans Mono", false, Source::Default, nullptr, std::nullopt, true},
        {"no glyph at all (a tab)", U"", QChar::Script_Common, kRegular, "DejaVu Sans", false,
         Source::Default, nullptr, std::nullopt, false},
        {"an ideograph the default font lacks", U"\u4e2d", QChar::Script_Han, kRegular, "DejaVu Sans", false,
         Source::Other, "Droid Sans Fallback", std::nullopt, true},
        {"an ideograph in italic, from the family's one face", U"\u4e2d", QChar::Script_Han, kItalic,
         "DejaVu Sans", false, Source::Other, "Droid Sans Fallback", std::nullopt, true},
        {"an Arabic letter in the default font", U"\u0628", QChar::Script_Arabic, kRegular, "DejaVu Sans",
         false, Source::Default, nullptr, std::nullopt, true},
        {"an italic Arabic letter, which only the upright face has", U"\u0628", QChar::Script_Arabic, kItalic,
         "DejaVu Sans", false, Source::Other, "DejaVu Sans", kRegular, false},
        {"a letter no font has", U"\u0928", QChar::Script_Devanagari, kRegular, "DejaVu Sans", false,
         Source::Box, nullptr, std::nullopt, false},
        {"a base no font has, with a mark one has", U"\U0010FFFD\u0301", QChar::Script_Common, kBold,
         "DejaVu Sans", false, Source::Box, nullptr, std::nullopt, false},
        {"a pictograph shown as emoji, which no colour family has", U"\u2603", QChar::Script_Common, kRegular,
         "DejaVu Sans", true, Source::Default, nullptr, std::nullopt, true},
    };
    return table;
}

void expectChosen(FamilyChoice& choice, const Row& row)
{
    const int own = InstalledFonts::IndexOf(QString::fromUtf8(row.defaultFamily));
    ASSERT_GE(own, 0) << row.defaultFamily << " is not installed";
    const QString ideographs = ScriptOrders::IdeographsIn({});
    const FamilyChoice::Choice chosen = choice.Of({.glyphs = row.glyphs,
                                                   .script = row.script,
                                                   .style = row.style,
                                                   .defaultFamily = own,
                                                   .ideographs = ideographs,
                                                   .shownAsEmoji = row.shownAsEmoji});
    EXPECT_EQ(int(chosen.font.source), int(row.source)) << row.name;
    if (row.source == Source::Other)
        EXPECT_EQ(InstalledFonts::Family(chosen.font.family).toStdString(), row.family) << row.name;
    else
        EXPECT_EQ(chosen.font.family, own) << row.name;
    EXPECT_EQ(chosen.font.face, row.face) << row.name;
    EXPECT_EQ(chosen.whole, row.whole) << row.name;
}

} // namespace

// The choice is told all it needs of a cluster, and keeps nothing of one
// cluster that changes the next's: asked in either order, one instance
// chooses as a new one does for each.
TEST(FamilyChoiceTest, ChoosesEachClusterFromWhatItIsToldOfIt)
{
    const auto families = std::make_shared<CharacterFamilies>();
    FamilyChoice shared(families);
    for (const Row& row : rows()) {
        FamilyChoice alone(std::make_shared<CharacterFamilies>());
        expectChosen(alone, row);
        expectChosen(shared, row);
    }
    for (auto row = rows().rbegin(); row != rows().rend(); ++row)
        expectChosen(shared, *row);
}

// With the desktop set, whose configuration sorts another family first for
// Japanese ideographs than for Chinese ones: one instance asked about
// ideographs in each language and about a letter of another script between
// them chooses as a new one does for each.
TEST(FamilyChoiceChild, PrintsTheFamilyOfAnIdeographInEachLanguage)
{
    if (qEnvironmentVariableIsEmpty(kChoiceChild))
        GTEST_SKIP() << "only run as the child of FamilyChoiceTest";
    struct Asked
    {
        const char* name;
        std::u32string glyphs;
        QChar::Script script;
        const char* language;
    };
    const std::vector<Asked> asked{
        {"han ja", U"\u4e2d", QChar::Script_Han, "ja"},
        {"han zh-cn", U"\u4e2d", QChar::Script_Han, "zh-cn"},
        {"arabic", U"\u0628", QChar::Script_Arabic, "ja"},
        {"han ja again", U"\u4e2d", QChar::Script_Han, "ja"},
        {"han zh-cn again", U"\u4e2d", QChar::Script_Han, "zh-cn"},
    };
    FamilyChoice shared(std::make_shared<CharacterFamilies>());
    for (const Asked& each : asked) {
        const QString ideographs = ScriptOrders::IdeographsIn(QString::fromLatin1(each.language));
        const FamilyChoice::Cluster cluster{.glyphs = each.glyphs,
                                            .script = each.script,
                                            .style = {},
                                            .defaultFamily = 0,
                                            .ideographs = ideographs};
        FamilyChoice alone(std::make_shared<CharacterFamilies>());
        const FamilyChoice::Font font = shared.Of(cluster).font;
        EXPECT_TRUE(font == alone.Of(cluster).font) << each.name;
        std::printf("%s: %s\n", each.name,
                    font.source == Source::Other ? qPrintable(InstalledFonts::Family(font.family))
                                                 : "(default)");
    }
    std::fflush(stdout);
}

TEST(FamilyChoiceTest, ChoosesIdeographsByTheLanguageItIsToldOfThem)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("FamilyChoiceChild.*"), kChoiceChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const auto value = [&child](const char* name) { return child.Value(QString::fromLatin1(name)); };
    // The language tells: else the child's choices show nothing of it.
    EXPECT_NE(value("han ja"), value("han zh-cn")) << child.output.toStdString();
    EXPECT_EQ(value("han ja again"), value("han ja")) << child.output.toStdString();
    EXPECT_EQ(value("han zh-cn again"), value("han zh-cn")) << child.output.toStdString();
}
