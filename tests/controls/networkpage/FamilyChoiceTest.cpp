#include "controls/networkpage/FamilyChoice.h"

#include "ChildTestRun.h"
#include "FontSets.h"
#include "controls/networkpage/CharacterFamilies.h"
#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/ScriptOrders.h"
#include "fonts/InstalledFonts.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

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

namespace {

constexpr char kOrdersChild[] = "KRAX_SCRIPT_ORDERS_CHILD";

// The base set with two Hangul families and two Thaana ones, which the
// configuration ranks apart for each script's language and for English:
// UnDotum first for Korean, NanumGothic for English; Noto Sans Thaana first
// for Dhivehi, a copy of it named Thaana Two for English. Both Thaana
// families position its marks by their GPOS tables and list no GSUB, so
// the engine takes neither for the script: its letters come from the
// fallback of the choice. Written to `path`, with the fonts and their
// caches in `folder`. Whether it was: not where the desktop set is missing.
bool writeRankedApartConfiguration(const QString& path, const QString& folder)
{
    const QString desktop = krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration());
    const QString fonts = folder + QStringLiteral("/fonts");
    const QString thaana = desktop + QStringLiteral("/truetype/noto/NotoSansThaana-Regular.ttf");
    if (!QDir().mkpath(fonts) ||
        !QFile::copy(thaana, fonts + QStringLiteral("/NotoSansThaana-Regular.ttf")) ||
        !QFile::copy(thaana, fonts + QStringLiteral("/ThaanaTwo.ttf")))
        return false;
    for (const char* file : {"/truetype/unfonts-core/UnDotum.ttf", "/truetype/nanum/NanumGothic.ttf"}) {
        if (!QFile::copy(desktop + QLatin1String(file),
                         fonts + u'/' + QFileInfo(QLatin1String(file)).fileName()))
            return false;
    }
    const QString base = krax::test::baseFontsConfiguration();
    const QString set = folder + QStringLiteral("/set.conf");
    if (!krax::test::writeFontConfiguration(
            set, {folder + QStringLiteral("/cache"), krax::test::cacheFolderOf(base)},
            {krax::test::fontsFolderOf(base), fonts}))
        return false;
    QFile configuration(path);
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    const auto first = [](const char* language, const char* family, const char* binding) {
        return QStringLiteral("  <match><test name=\"lang\" compare=\"contains\"><string>%1</string></test>"
                              "<edit name=\"family\" mode=\"prepend\" binding=\"%3\"><string>%2</string>"
                              "</edit></match>\n")
            .arg(QLatin1String(language), QLatin1String(family), QLatin1String(binding));
    };
    QString text =
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig>\n  <include>%1</include>\n"
                       "  <match target=\"scan\"><test name=\"file\"><string>%2</string></test>"
                       "<edit name=\"family\" mode=\"assign_replace\"><string>Thaana Two</string></edit>"
                       "</match>\n")
            .arg(set.toHtmlEscaped(), (fonts + QStringLiteral("/ThaanaTwo.ttf")).toHtmlEscaped());
    text += first("ko", "UnDotum", "strong") + first("dv", "Noto Sans Thaana", "strong") +
            first("en", "NanumGothic", "weak") + first("en", "Thaana Two", "weak");
    text += QStringLiteral("</fontconfig>\n");
    return configuration.write(text.toUtf8()) > 0 && configuration.flush();
}

} // namespace

// Prints, for a Hangul syllable and a Thaana letter, the family the choice
// takes, the one the configuration sorts first for the script's language
// and the first in the order for English that has it; and the families a
// Korean and a Dhivehi line are drawn from as the view lays them out.
TEST(ScriptOrdersChild, PrintsTheFamiliesOfHangulAndThaana)
{
    if (qEnvironmentVariableIsEmpty(kOrdersChild))
        GTEST_SKIP() << "only run as the child of FamilyChoiceTest";
    const int dejaVu = InstalledFonts::IndexOf(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejaVu, 0);
    struct Asked
    {
        const char* name;
        char32_t letter;
        QChar::Script script;
        const char* language;
        const char* line;
    };
    const std::vector<Asked> asked{
        {"hangul", U'\uD55C', QChar::Script_Hangul, "ko", "\uD55C\uAD6D\uC5B4 \uB808\uBCA8"},
        {"thaana", U'\u078B', QChar::Script_Thaana, "dv", "\u078B\u07A8\u0788\u07AC\u0780\u07A8"},
    };
    FamilyChoice choice(std::make_shared<CharacterFamilies>());
    for (const Asked& each : asked) {
        const std::u32string glyphs(1, each.letter);
        const FamilyChoice::Font font = choice
                                            .Of({.glyphs = glyphs,
                                                 .script = each.script,
                                                 .style = {},
                                                 .defaultFamily = dejaVu,
                                                 .ideographs = ScriptOrders::IdeographsIn({})})
                                            .font;
        QString sorted;
        for (const int family : InstalledFonts::FamiliesFor(QString::fromLatin1(each.language))) {
            if (InstalledFonts::FamilyHas(family, each.letter, {})) {
                sorted = InstalledFonts::Family(family);
                break;
            }
        }
        const QString line = QString::fromUtf8(each.line);
        QStringList drawn;
        for (const ClusterFonts::Cluster& cluster : ClusterFonts::OfBlock(line, {{0, dejaVu, {}, {}}})) {
            const QString family = cluster.font.source == Source::Other
                                       ? InstalledFonts::Family(cluster.font.family)
                                       : QStringLiteral("(not another)");
            if (QChar::script(line.at(cluster.start).unicode()) == each.script && !drawn.contains(family))
                drawn.append(family);
        }
        std::printf("%s chosen: %s\n%s sorted: %s\n%s english: %s\n%s drawn: %s\n", each.name,
                    font.source == Source::Other ? qPrintable(InstalledFonts::Family(font.family))
                                                 : "(not another)",
                    each.name, qPrintable(sorted), each.name,
                    qPrintable(InstalledFonts::Family(InstalledFonts::FirstWith(each.letter))), each.name,
                    qPrintable(drawn.join(u'+')));
    }
    std::fflush(stdout);
}

// Hangul takes the Korean order, and Thaana's letters, which the engine
// takes no family for, the order of Dhivehi: with families ranked apart for
// the language and for English, the one ranked first for the language.
TEST(FamilyChoiceTest, HangulAndThaanaTakeTheOrdersOfTheirLanguages)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString configuration = folder.filePath(QStringLiteral("fonts.conf"));
    if (!QFile::exists(krax::test::desktopFontsConfiguration()) ||
        !writeRankedApartConfiguration(configuration, folder.path()))
        GTEST_SKIP() << "no desktop font set: `make desktop-fonts` unpacks it";
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithFonts(
        configuration, QStringLiteral("ScriptOrdersChild.*"), kOrdersChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    const std::string output = child.output.toStdString();
    const auto value = [&child](const char* script, const char* what) {
        return child.Value(QStringLiteral("%1 %2").arg(QLatin1String(script), QLatin1String(what)))
            .toStdString();
    };
    for (const auto& [script, sorted, english] : {std::tuple{"hangul", "UnDotum", "NanumGothic"},
                                                  std::tuple{"thaana", "Noto Sans Thaana", "Thaana Two"}}) {
        SCOPED_TRACE(script);
        // The configuration ranks them apart: else the choice shows nothing.
        ASSERT_EQ(value(script, "sorted"), sorted) << output;
        ASSERT_EQ(value(script, "english"), english) << output;
        EXPECT_EQ(value(script, "chosen"), sorted) << output;
        EXPECT_EQ(value(script, "drawn"), sorted) << output;
    }
}
