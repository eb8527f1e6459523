#include "fonts/OpenTypeScripts.h"

#include "FontFileTables.h"
#include "fonts/InstalledFonts.h"
#include "fonts/LayoutTableScripts.h"
#include "fonts/MissingGlyphFont.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krax::fonts::InstalledFonts;
using krax::fonts::LayoutTableScripts;
using krax::fonts::MissingGlyphFont;
using krax::fonts::OpenTypeScripts;
using krax::test::withTableRenamed;

namespace {

constexpr std::uint32_t kEveryScript = (1u << OpenTypeScripts::kCount) - 1;

std::string tagName(std::uint32_t tag)
{
    return {char(tag >> 24), char(tag >> 16 & 0xFF), char(tag >> 8 & 0xFF), char(tag & 0xFF)};
}

} // namespace

TEST(OpenTypeScriptsTest, TakesTheTagsHarfBuzzGivesEachScript)
{
    struct Case
    {
        QChar::Script script;
        std::vector<std::string> tags;
    };
    const std::vector<Case> cases = {
        {QChar::Script_Thaana, {"thaa"}},  {QChar::Script_Devanagari, {"dev3", "dev2", "deva"}},
        {QChar::Script_Sinhala, {"sinh"}}, {QChar::Script_Khmer, {"khmr"}},
        {QChar::Script_Nko, {"nko "}},
    };
    for (const Case& test : cases) {
        const int index = OpenTypeScripts::IndexOf(test.script);
        ASSERT_GE(index, 0) << test.script;
        EXPECT_EQ(OpenTypeScripts::At(index), test.script);
        std::vector<std::string> tags;
        for (const std::uint32_t tag : OpenTypeScripts::TagsOf(index))
            tags.push_back(tagName(tag));
        EXPECT_EQ(tags, test.tags);
    }
    // The engine takes any font with the glyphs for the others.
    for (const QChar::Script other : {QChar::Script_Latin, QChar::Script_Arabic, QChar::Script_Thai,
                                      QChar::Script_Han, QChar::Script_Common})
        EXPECT_EQ(OpenTypeScripts::IndexOf(other), -1) << other;
}

TEST(OpenTypeScriptsTest, ReadsWhichScriptsAFontFileListsAsTheEngineReadsThem)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray boxes = MissingGlyphFont::Bytes();
    // The scripts its GSUB table lists, among those shaped from layout
    // tables: those the engine takes it for.
    std::uint64_t listed = 0;
    for (int script = 0; script < OpenTypeScripts::kCount; ++script)
        listed |= std::uint64_t(1) << LayoutTableScripts::IndexOf(OpenTypeScripts::At(script));
    struct Case
    {
        const char* what;
        QByteArray font;
        std::uint32_t taken;
        std::uint64_t carried;
    };
    const std::vector<Case> cases = {
        {"the program's boxes, whose GSUB lists every tag", boxes, kEveryScript, listed},
        // Noto Sans Thaana's case: the glyphs, but no GSUB table.
        {"no GSUB table", withTableRenamed(boxes, "GSUB", "GSUA"), 0, 0},
        // Marks placed by GPOS alone, as many a font of Thaana or Ethiopic
        // has them: the script's tables, which the engine does not look for.
        {"the same list in a GPOS table alone", withTableRenamed(boxes, "GSUB", "GPOS"), 0, listed},
        // Apple's tables: the engine takes the face for every script. HarfBuzz
        // shapes by the extended one where no GSUB table is, never by the
        // older one: beside a GSUB, only what the GSUB lists is carried
        // (SetoFont's 'mort' would claim scripts whose letters it leaves
        // blank).
        {"Apple's extended table alone", withTableRenamed(boxes, "GSUB", "morx"), kEveryScript,
         (std::uint64_t(1) << LayoutTableScripts::kCount) - 1},
        {"Apple's extended table beside a GSUB", withTableRenamed(boxes, "name", "morx"), kEveryScript,
         listed},
        {"Apple's older table beside a GSUB", withTableRenamed(boxes, "name", "mort"), kEveryScript, listed},
        {"Apple's older table alone",
         withTableRenamed(withTableRenamed(boxes, "GSUB", "GSUA"), "name", "mort"), kEveryScript, 0},
        {"not a font", QByteArrayLiteral("no font at all"), 0, 0},
    };
    int file = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QFile font(folder.filePath(QString::number(file++)));
        ASSERT_TRUE(font.open(QIODevice::WriteOnly));
        font.write(test.font);
        font.close();
        EXPECT_EQ(OpenTypeScripts::TakenBy(QFile::encodeName(font.fileName()).constData(), 0), test.taken);
        const OpenTypeScripts::Tables tables =
            OpenTypeScripts::TablesOf(QFile::encodeName(font.fileName()).constData(), 0);
        EXPECT_EQ(tables.taken, test.taken);
        EXPECT_EQ(tables.carried, test.carried);
    }
    EXPECT_EQ(
        OpenTypeScripts::TakenBy(QFile::encodeName(folder.filePath(QStringLiteral("none"))).constData(), 0),
        0u);
}

TEST(OpenTypeScriptsTest, TheProgramsBoxesAreAFontOfTheirOwnThatNoInstalledFamilyListIncludes)
{
    ASSERT_TRUE(MissingGlyphFont::Register());
    QFont font(MissingGlyphFont::Family());
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    EXPECT_EQ(raw.familyName(), MissingGlyphFont::Family());
    // A box for what it lacks, a blank space.
    EXPECT_FALSE(raw.pathForGlyph(0).isEmpty());
    EXPECT_FALSE(raw.supportsCharacter(U'a'));
    EXPECT_TRUE(raw.supportsCharacter(U' '));
    EXPECT_EQ(InstalledFonts::IndexOf(MissingGlyphFont::Family()), -1);
    // The installed families are taken for the scripts any font is taken
    // for; the family of no index for none that needs OpenType tables.
    if (InstalledFonts::FamilyCount() > 0) {
        EXPECT_TRUE(InstalledFonts::FamilyTakes(0, QChar::Script_Latin, {}));
        EXPECT_FALSE(InstalledFonts::FamilyTakes(-1, QChar::Script_Thaana, {}));
    }
}
