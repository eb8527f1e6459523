#include "fonts/FamilyFaces.h"

#include "ChildTestRun.h"

#include <QFont>
#include <QRawFont>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <hb.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using krax::fonts::FamilyFaces;
using Style = krax::fonts::InstalledFonts::Style;

namespace {

// A face as the font configuration lists it: its family names (the first
// its own, the others with the language and style name of each), weight
// (the configuration's scale), slant and width.
struct Listed
{
    std::vector<const char*> families;
    std::vector<const char*> styles;
    std::vector<const char*> languages;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    const char* foundry = "PfEd";
};

using FontSet = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

FontSet setOf(const std::vector<Listed>& faces)
{
    FontSet set(FcFontSetCreate(), &FcFontSetDestroy);
    for (const Listed& face : faces) {
        FcPattern* pattern = FcPatternCreate();
        const auto add = [pattern](const char* object, const std::vector<const char*>& values) {
            for (const char* value : values)
                FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(value));
        };
        add(FC_FAMILY, face.families);
        add(FC_STYLE, face.styles);
        add(FC_FAMILYLANG, face.languages);
        add(FC_FOUNDRY, {face.foundry});
        FcPatternAddInteger(pattern, FC_WEIGHT, face.weight);
        FcPatternAddInteger(pattern, FC_SLANT, face.slant);
        FcPatternAddInteger(pattern, FC_WIDTH, face.width);
        FcFontSetAdd(set.get(), pattern);
    }
    return set;
}

// DejaVu Sans as its core and extra packages install it: the condensed
// faces name a subfamily of their own besides, the extra-light face a name
// the family takes besides its own; and padmaa, whose bold face is a family
// of its own that takes the name padmaa besides (in no language).
const std::vector<Listed> kFaces = {
    {{"DejaVu Sans"}, {"Book"}, {"en"}},
    {{"DejaVu Sans", "DejaVu Sans Condensed"},
     {"Condensed", "Book"},
     {"en", "en"},
     FC_WEIGHT_REGULAR,
     FC_SLANT_ROMAN,
     FC_WIDTH_CONDENSED},
    {{"DejaVu Sans", "DejaVu Sans Light"}, {"ExtraLight"}, {"en", "en"}, FC_WEIGHT_EXTRALIGHT},
    {{"DejaVu Sans"}, {"Oblique"}, {"en"}, FC_WEIGHT_REGULAR, FC_SLANT_OBLIQUE},
    {{"DejaVu Sans"}, {"Bold"}, {"en"}, FC_WEIGHT_BOLD},
    {{"DejaVu Sans", "DejaVu Sans Condensed"},
     {"Condensed Bold", "Bold"},
     {"en", "en"},
     FC_WEIGHT_BOLD,
     FC_SLANT_ROMAN,
     FC_WIDTH_CONDENSED},
    {{"DejaVu Sans"}, {"Book"}, {"en"}}, // installed twice
    {{"padmaa"}, {"regular"}, {"en"}, FC_WEIGHT_MEDIUM},
    {{"padmaa-Bold.1.1", "padmaa"}, {"Bold.1.1", "bold"}, {"en", "und"}, FC_WEIGHT_BOLD},
    // Weights on either side of bold, as far from it; italic and no oblique.
    {{"Serif Myanmar"}, {"SemiBold"}, {"en"}, FC_WEIGHT_DEMIBOLD},
    {{"Serif Myanmar"}, {"ExtraBold"}, {"en"}, FC_WEIGHT_EXTRABOLD},
    {{"Serif Myanmar"}, {"Italic"}, {"en"}, FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
    // One foundry has the style itself, another only its nearest.
    {{"Two Foundries"}, {"Bold"}, {"en"}, FC_WEIGHT_BOLD, FC_SLANT_ROMAN, FC_WIDTH_NORMAL, "A"},
    {{"Two Foundries"}, {"Medium"}, {"en"}, FC_WEIGHT_MEDIUM, FC_SLANT_ROMAN, FC_WIDTH_NORMAL, "B"},
    // A regular face a little heavier than the normal weight.
    {{"Odd Weight"}, {"Regular"}, {"en"}, 81},
    {{"Odd Weight"}, {"Bold"}, {"en"}, FC_WEIGHT_BOLD},
};

} // namespace

// Which face the text engine loads for each style, as it was seen to load
// them (QRawFont::fromFont on these families): the nearest by slant, then
// weight, then width; every face it may choose between by an order of its
// own; the faces filed under a family by another name of theirs, and those
// of a family that takes the name besides its own.
TEST(FamilyFacesTest, GivesEveryFaceTheEngineMayLoadForAStyle)
{
    const FontSet set = setOf(kFaces);
    const FamilyFaces faces(*set);
    const Style regular;
    const Style italic{false, true};
    const Style bold{true, false};
    const Style boldItalic{true, true};
    struct Case
    {
        const char* family;
        Style style;
        std::set<int> loaded; // by their place in kFaces
    };
    const std::vector<Case> cases = {
        // The book face (twice) of normal width before the condensed, and
        // never the extra-light one.
        {"DejaVu Sans", regular, {0, 6}},
        {"DejaVu Sans", bold, {4}},
        // An oblique face for italic; for bold italic a slanted face before
        // a bold one.
        {"DejaVu Sans", italic, {3}},
        {"DejaVu Sans", boldItalic, {3}},
        {"DejaVu Sans Condensed", regular, {1}},
        {"DejaVu Sans Condensed", bold, {5}},
        // A name the family takes besides its own.
        {"DejaVu Sans Light", regular, {0, 6}},
        // The bold face of the family that takes the name besides its own;
        // for another style, as far from it as padmaa's own faces.
        {"padmaa", bold, {8}},
        {"padmaa", regular, {7, 8}},
        {"padmaa-Bold.1.1", regular, {8}},
        {"Serif Myanmar", bold, {9, 10}},
        {"Serif Myanmar", boldItalic, {11}},
        {"Serif Myanmar", regular, {9}},
        {"Two Foundries", bold, {12}},
        {"Two Foundries", regular, {12, 13}},
        {"Odd Weight", regular, {14}},
        {"Odd Weight", bold, {15}},
        {"No Such Family", regular, {}},
    };
    for (const Case& test : cases) {
        const std::vector<int> loaded = faces.Loaded(QString::fromUtf8(test.family), test.style);
        EXPECT_EQ(std::set<int>(loaded.begin(), loaded.end()), test.loaded)
            << test.family << " bold " << test.style.bold << " italic " << test.style.italic;
    }
}

// The style name a font asks for to have the engine load the faces it loads
// for a style, whatever the font's weight and slant: the one they are filed
// under the family by, where they all are and no other face is.
TEST(FamilyFacesTest, NamesTheFacesLoadedForAStyleWhereOneNameAsksForThemAlone)
{
    const FontSet set = setOf(kFaces);
    const FamilyFaces faces(*set);
    const struct
    {
        const char* family;
        Style style;
        const char* name;
    } cases[] = {
        // Installed twice, under the one name.
        {"DejaVu Sans", {}, "Book"},
        {"DejaVu Sans", {false, true}, "Oblique"},
        {"DejaVu Sans", {true, false}, "Bold"},
        // Filed under a subfamily by the name it has there.
        {"DejaVu Sans Condensed", {}, "Book"},
        {"DejaVu Sans Condensed", {true, false}, "Bold"},
        // Filed only under the family that takes the name besides its own.
        {"padmaa", {true, false}, ""},
        // Faces of two names, of two weights or two foundries; a name one
        // foundry has no face of.
        {"Serif Myanmar", {true, false}, ""},
        {"Two Foundries", {}, ""},
        {"Two Foundries", {true, false}, ""},
        {"Serif Myanmar", {true, true}, "Italic"},
        {"No Such Family", {}, ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(faces.StyleName(QString::fromUtf8(test.family), test.style).toStdString(), test.name)
            << test.family << " bold " << test.style.bold << " italic " << test.style.italic;
    }
}

TEST(FamilyFacesTest, ClassesAWeightAsTheNearerOfNormalAndBold)
{
    EXPECT_EQ(Style::Of(400, false), Style{});
    EXPECT_EQ(Style::Of(700, true), (Style{true, true}));
    EXPECT_EQ(Style::Of(500, false), Style{});
    EXPECT_EQ(Style::Of(600, false), (Style{true, false}));
    for (int index = 0; index < Style::kCount; ++index)
        EXPECT_EQ(Style::At(index).Index(), index);
}

namespace {

// Set in the child that compares with the faces the text engine loads from a
// desktop's font set.
constexpr char kLoadedFacesChild[] = "KRAX_FAMILY_FACES_LOADED_CHILD";

using Blob = std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)>;
using Face = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;

// What tells one face from another: its header (revision, dates, checksum)
// and its names, as the file holds them.
QByteArray identityOf(hb_face_t* face)
{
    QByteArray identity;
    for (const hb_tag_t tag : {HB_TAG('h', 'e', 'a', 'd'), HB_TAG('n', 'a', 'm', 'e')}) {
        hb_blob_t* table = hb_face_reference_table(face, tag);
        unsigned length = 0;
        const char* data = hb_blob_get_data(table, &length);
        identity += QByteArray(data, qsizetype(length));
        hb_blob_destroy(table);
    }
    return identity;
}

QByteArray identityOf(const QRawFont& font)
{
    return font.fontTable("head") + font.fontTable("name");
}

// The face of the set at that place, as its file holds it.
QByteArray identityOf(const FcPattern* font)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return {};
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const Blob blob(hb_blob_create_from_file_or_fail(reinterpret_cast<const char*>(file)), &hb_blob_destroy);
    if (!blob)
        return {};
    // The high bits of the index name an instance of a variable font.
    const Face face(hb_face_create(blob.get(), unsigned(index & 0xFFFF)), &hb_face_destroy);
    return identityOf(face.get());
}

} // namespace

// Every family of a desktop's font set in each style: the face the text
// engine loads for it (asked for the family alone, in the weight and slant)
// is one of those FamilyFaces gives.
TEST(FamilyFacesChild, GivesTheFaceTheEngineLoadsForEveryFamilyAndStyle)
{
    if (qEnvironmentVariableIsEmpty(kLoadedFacesChild))
        GTEST_SKIP() << "only run as the child of FamilyFacesTest";
    const FcFontSet* const installed = FcConfigGetFonts(nullptr, FcSetSystem);
    ASSERT_NE(installed, nullptr);
    const FamilyFaces faces(*installed);
    std::map<int, QByteArray> identities; // of the faces given, by their place in the set
    const auto given = [&](const QByteArray& loaded, const std::vector<int>& faces) {
        bool any = false;
        for (const int place : faces) {
            auto [known, added] = identities.try_emplace(place);
            if (added)
                known->second = identityOf(installed->fonts[place]);
            any = any || known->second == loaded;
        }
        return any;
    };
    int asked = 0;
    int missed = 0;
    // Asked in another style by the style name of a style's faces.
    int named = 0;
    int namedMissed = 0;
    for (int family = 0; family < krax::fonts::InstalledFonts::FamilyCount(); ++family) {
        const QString name = krax::fonts::InstalledFonts::Family(family);
        for (int index = 0; index < Style::kCount; ++index) {
            const Style style = Style::At(index);
            QFont font(name);
            font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
            font.setItalic(style.italic);
            font.setStyleStrategy(QFont::NoFontMerging);
            ++asked;
            if (!given(identityOf(QRawFont::fromFont(font)), faces.Loaded(name, style))) {
                ++missed;
                std::printf("missed: %s bold %d italic %d\n", qPrintable(name), int(style.bold),
                            int(style.italic));
            }
            // Text of the style asking for the upright face of normal
            // weight by its name.
            const QString upright = faces.StyleName(name, Style{});
            if (index == 0 || upright.isEmpty())
                continue;
            ++named;
            font.setStyleName(upright);
            if (!given(identityOf(QRawFont::fromFont(font)), faces.Loaded(name, Style{}))) {
                ++namedMissed;
                std::printf("not loaded by its name: %s %s bold %d italic %d\n", qPrintable(name),
                            qPrintable(upright), int(style.bold), int(style.italic));
            }
        }
    }
    std::printf("families: %d\nasked: %d\nmissed: %d\nnamed: %d\nnamed missed: %d\n",
                krax::fonts::InstalledFonts::FamilyCount(), asked, missed, named, namedMissed);
    std::fflush(stdout);
}

TEST(FamilyFacesTest, GivesTheFaceTheEngineLoadsForEveryFamilyAndStyleOfADesktop)
{
    const krax::test::ChildTestRun child = krax::test::runChildTestsWithDesktopFonts(
        QStringLiteral("FamilyFacesChild.*"), kLoadedFacesChild, 300000);
    ASSERT_TRUE(child.finished) << child.output.toStdString();
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
    // Every family of the set, in each of the four styles: a set of many
    // more families than the base set this process sees.
    EXPECT_GT(child.Value(QStringLiteral("families")).toInt(), krax::fonts::InstalledFonts::FamilyCount())
        << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("missed")), QStringLiteral("0")) << child.output.toStdString();
    // Most families' upright faces answer to one name, and asked for by it
    // in another style, that is the face loaded.
    EXPECT_GT(child.Value(QStringLiteral("named")).toInt(), child.Value(QStringLiteral("families")).toInt())
        << child.output.toStdString();
    EXPECT_EQ(child.Value(QStringLiteral("named missed")), QStringLiteral("0")) << child.output.toStdString();
}
