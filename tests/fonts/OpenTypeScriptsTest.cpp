#include "fonts/OpenTypeScripts.h"

#include "FontFileTables.h"
#include "fonts/InstalledFonts.h"
#include "fonts/MissingGlyphFont.h"
#include "fonts/ScriptTable.h"

#include <QFile>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krax::fonts::InstalledFonts;
using krax::fonts::MissingGlyphFont;
using krax::fonts::OpenTypeScripts;
using krax::fonts::ScriptTable;
using krax::test::withTableRenamed;

namespace {

using Need = ScriptTable::Need;

// The font file with the big-endian word at `at` set to `value`.
QByteArray withWord(QByteArray font, qsizetype at, quint16 value)
{
    font[at] = char(value >> 8);
    font[at + 1] = char(value & 0xFF);
    return font;
}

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
        const int index = ScriptTable::IndexOf(test.script);
        ASSERT_GE(index, 0) << test.script;
        EXPECT_EQ(ScriptTable::At(index).script, test.script);
        EXPECT_TRUE(ScriptTable::Needs(test.script, Need::TakenByGsub)) << test.script;
        std::vector<std::string> tags;
        for (const std::uint32_t tag : ScriptTable::TagsOf(index))
            tags.push_back(tagName(tag));
        EXPECT_EQ(tags, test.tags);
    }
    // Each such script is shaped from layout tables, and its characters
    // are looked up in blocks that hold characters of it.
    for (int index = 0; index < ScriptTable::kCount; ++index) {
        const ScriptTable::Script& script = ScriptTable::At(index);
        if (!script.Needs(Need::TakenByGsub))
            continue;
        EXPECT_TRUE(script.Needs(Need::LayoutTables)) << script.script;
        ASSERT_FALSE(script.Blocks().empty()) << script.script;
        for (const ScriptTable::Block& block : script.Blocks()) {
            int ofScript = 0;
            for (char32_t c = block.first; c <= block.last; ++c)
                ofScript += QChar::script(c) == script.script ? 1 : 0;
            EXPECT_GT(ofScript, 0) << script.script << " " << std::uint32_t(block.first);
        }
    }
    // The engine takes any font with the glyphs for the others.
    for (const QChar::Script other : {QChar::Script_Latin, QChar::Script_Arabic, QChar::Script_Thai,
                                      QChar::Script_Han, QChar::Script_Common})
        EXPECT_FALSE(ScriptTable::Needs(other, Need::TakenByGsub)) << other;
}

TEST(OpenTypeScriptsTest, ReadsWhichScriptsAFontFileListsAsTheEngineReadsThem)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray boxes = MissingGlyphFont::Bytes();
    // The scripts its GSUB table lists, among those shaped from layout
    // tables: each the engine takes a font for only by its GSUB.
    const std::uint64_t everyScript = ScriptTable::AllThat(Need::TakenByGsub);
    const std::uint64_t listed = everyScript;
    const auto [gsub, gsubLength] = krax::test::fontFileTable(boxes, "GSUB");
    ASSERT_GT(gsubLength, 0);
    const qsizetype scriptList = gsub + krax::test::fontFileNumber(boxes, gsub + 4, 2);
    struct Case
    {
        const char* what;
        QByteArray font;
        std::uint64_t taken;
        std::uint64_t carried;
    };
    const std::vector<Case> cases = {
        {"the program's boxes, whose GSUB lists every tag", boxes, everyScript, listed},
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
        {"Apple's extended table alone", withTableRenamed(boxes, "GSUB", "morx"), everyScript,
         ScriptTable::AllThat(Need::LayoutTables)},
        {"Apple's extended table beside a GSUB", withTableRenamed(boxes, "name", "morx"), everyScript,
         listed},
        {"Apple's older table beside a GSUB", withTableRenamed(boxes, "name", "mort"), everyScript, listed},
        {"Apple's older table alone",
         withTableRenamed(withTableRenamed(boxes, "GSUB", "GSUA"), "name", "mort"), everyScript, 0},
        {"not a font", QByteArrayLiteral("no font at all"), 0, 0},
        // A GSUB HarfBuzz refuses shapes nothing, whatever its script list
        // still reads as: neither the engine nor the layout takes it.
        {"a GSUB of a version no one reads", withWord(boxes, gsub, 2), 0, 0},
        {"a GSUB whose script list runs past its end", withWord(boxes, scriptList, 0xFFFF), 0, 0},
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
        std::uint64_t(0));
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
