#include "ChildTestRun.h"
#include "FontSets.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

// The base font set, which ctest names to every test: what the tests count on
// it for, read from its own configuration whatever fonts this process sees.

namespace krax::test {
namespace {

// Set in the child that sees the base set as the text engine does.
constexpr char kBaseFontSetChild[] = "KRAX_BASE_FONT_SET_CHILD";

class BaseFontSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QByteArray path = QFile::encodeName(baseFontsConfiguration());
        s_config = FcConfigCreate();
        if (!FcConfigParseAndLoad(s_config, reinterpret_cast<const FcChar8*>(path.constData()), FcTrue) ||
            !FcConfigBuildFonts(s_config)) {
            FcConfigDestroy(s_config);
            s_config = nullptr;
        }
    }

    static void TearDownTestSuite()
    {
        if (s_config)
            FcConfigDestroy(s_config);
        s_config = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_config, nullptr) << "no base font set at " << baseFontsConfiguration().toStdString()
                                     << ": `make base-fonts` unpacks it";
    }

    // The family of the font the set matches for the family asked for.
    static std::string Matched(const char* family)
    {
        using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
        const Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>("")), &FcPatternDestroy);
        if (*family)
            FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(s_config, asked.get(), FcMatchPattern);
        FcDefaultSubstitute(asked.get());
        FcResult result = FcResultNoMatch;
        const Pattern match(FcFontMatch(s_config, asked.get(), &result), &FcPatternDestroy);
        FcChar8* name = nullptr;
        if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch)
            return {};
        return reinterpret_cast<const char*>(name);
    }

    // Whether a font of the set has the character.
    static bool AnyHas(char32_t character)
    {
        const std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> characters(FcCharSetCreate(),
                                                                                 &FcCharSetDestroy);
        FcCharSetAddChar(characters.get(), character);
        const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> asked(FcPatternCreate(),
                                                                            &FcPatternDestroy);
        FcPatternAddCharSet(asked.get(), FC_CHARSET, characters.get());
        const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> family(
            FcObjectSetBuild(FC_FAMILY, nullptr), &FcObjectSetDestroy);
        const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
            FcFontList(s_config, asked.get(), family.get()), &FcFontSetDestroy);
        return fonts && fonts->nfont > 0;
    }

private:
    static inline FcConfig* s_config = nullptr;
};

// As on a Debian desktop without Noto: the layouts the tests check are laid
// out in DejaVu.
TEST_F(BaseFontSetTest, ResolvesTheGenericFamiliesToDejaVu)
{
    const struct
    {
        const char* asked;
        const char* matched;
    } cases[] = {
        {"", "DejaVu Sans"},
        {"sans-serif", "DejaVu Sans"},
        {"Sans Serif", "DejaVu Sans"},
        {"serif", "DejaVu Serif"},
        {"monospace", "DejaVu Sans Mono"},
        // A family the set has not falls back to the sans-serif one.
        {"Helvetica Neue", "DejaVu Sans"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(Matched(each.asked), each.matched) << '"' << each.asked << '"';
}

// The tests of text no font has count on these: letters of the scripts of
// India and South-East Asia that the text engine shapes through a font's own
// tables, a Georgian capital, and private use characters of the last planes.
TEST_F(BaseFontSetTest, HasNoFontForTheTextTheTestsOfTextNoFontHasUse)
{
    for (const char32_t none : {U'\u0928', U'\u09a8', U'\u0baa', U'\u0db1', U'\u1790', U'\u1021', U'\u10c7',
                                U'\U000F0000', U'\U000F0001', U'\U0010FFFD'})
        EXPECT_FALSE(AnyHas(none)) << "U+" << std::hex << unsigned(none);
    // What it has: Latin, Greek, Cyrillic, Hebrew and Georgian in DejaVu,
    // Han in Droid Sans Fallback.
    for (const char32_t had : {U'a', U'\u03b1', U'\u0436', U'\u05d0', U'\u10d0', U'\u4e2d', U'\u3002'})
        EXPECT_TRUE(AnyHas(had)) << "U+" << std::hex << unsigned(had);
}

TEST(BaseFontSetChild, TellsTheFamiliesTheTextEngineTakes)
{
    if (qEnvironmentVariableIsEmpty(kBaseFontSetChild))
        GTEST_SKIP() << "only run as the child of BaseFontSetTest";
    std::printf("default: %s\nfixed: %s\n", qPrintable(QFontInfo(QGuiApplication::font()).family()),
                qPrintable(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()));
    std::fflush(stdout);
}

// The text engine of the offscreen platform the tests run on takes the
// set's default family for the application's font.
TEST_F(BaseFontSetTest, TheTextEngineDrawsTheApplicationsTextInDejaVuSans)
{
    const ChildTestRun child = runChildTestsWithFonts(
        baseFontsConfiguration(), QStringLiteral("BaseFontSetChild.*"), kBaseFontSetChild, 120000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("default")), QStringLiteral("DejaVu Sans"))
        << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("fixed")), QStringLiteral("DejaVu Sans Mono"))
        << child.output.toStdString();
}

} // namespace
} // namespace krax::test
