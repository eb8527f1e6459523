#include "fonts/LetterOutlines.h"

#include "CraftedFaces.h"
#include "FontFileTables.h"
#include "FontSets.h"
#include "HarfBuzzFaces.h"
#include "fonts/FontReads.h"
#include "fonts/OpenTypeScripts.h"
#include "fonts/ScriptTable.h"

#include <QFile>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <hb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

using krax::fonts::OpenTypeScripts;
using krax::fonts::ScriptTable;

namespace {

// The glyphs the font maps the characters [first, last] to.
QList<quint32> glyphsOf(const QByteArray& font, char32_t first, char32_t last)
{
    QString text;
    for (char32_t c = first; c <= last; ++c)
        text += QString::fromUcs4(&c, 1);
    QList<quint32> glyphs = QRawFont(font, 12).glyphIndexesForString(text);
    glyphs.removeAll(0);
    return glyphs;
}

std::uint64_t bitOf(QChar::Script script)
{
    return std::uint64_t(1) << ScriptTable::IndexOf(script);
}

// A face of the font file's tables, its cmap taken by one that maps the
// characters [first, last] to the one glyph: letters of a script a real font
// has no glyphs of, drawn as that glyph.
std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> withLettersAs(hb_face_t* font, char32_t first,
                                                                     char32_t last, std::uint32_t glyph)
{
    std::map<hb_tag_t, std::string> tables = krax::test::tablesOfFace(font);
    tables[HB_TAG('c', 'm', 'a', 'p')] = krax::test::characterMap({{first, last, glyph}}, true);
    return krax::test::faceOfTables(tables);
}

} // namespace

// DejaVu Sans draws its Arabic letters: with the outlines of a block of them
// gone (its first block's, or the last tenth of those it has), as a font
// leaves part of a script unfinished, it draws Arabic blank, and only
// Arabic; with every outline gone, each script it has letters of. Read with
// the face's tables, in the same read.
TEST(LetterOutlinesTest, TellsTheScriptsAFaceLeavesLettersOfWithoutOutlines)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile dejaVu(krax::test::fontsFolderOf(krax::test::baseFontsConfiguration()) +
                 QStringLiteral("/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(dejaVu.open(QIODevice::ReadOnly)) << "`make base-fonts` unpacks it";
    const QByteArray drawn = dejaVu.readAll();
    ASSERT_FALSE(glyphsOf(drawn, 0xFE70, 0xFEFC).isEmpty());
    const struct
    {
        const char* what;
        QByteArray font;
        std::uint64_t blank;
    } cases[] = {
        {"every letter drawn", drawn, 0},
        // The letters of the main block are drawn; only the presentation
        // forms, last in the order of code points, are blank.
        {"the last of the Arabic letters blank",
         krax::test::withGlyphsEmpty(drawn, glyphsOf(drawn, 0xFE70, 0xFEFC)), bitOf(QChar::Script_Arabic)},
        {"the letters of the Arabic block blank",
         krax::test::withGlyphsEmpty(drawn, glyphsOf(drawn, 0x0620, 0x06FF)), bitOf(QChar::Script_Arabic)},
        // Its spaces and marks draw nothing as they are.
        {"the spaces and the Arabic marks blank",
         krax::test::withGlyphsEmpty(drawn,
                                     glyphsOf(drawn, 0x064B, 0x065F) + glyphsOf(drawn, 0x2000, 0x200A)),
         0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const QString path = folder.filePath(QString::fromLatin1(each.what) + QStringLiteral(".ttf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(each.font) == each.font.size());
        file.close();
        const int before = krax::fonts::FontReads::SoFar().faces;
        EXPECT_EQ(OpenTypeScripts::TablesOf(QFile::encodeName(path).constData(), 0).blank, each.blank);
        EXPECT_EQ(krax::fonts::FontReads::SoFar().faces, before + 1);
    }
    // With no outline left, every script it has letters of: Arabic and
    // N'Ko among them.
    const QString path = folder.filePath(QStringLiteral("none.ttf"));
    QFile file(path);
    const QByteArray none = krax::test::withoutOutlines(drawn);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(none) == none.size());
    file.close();
    const std::uint64_t blank = OpenTypeScripts::TablesOf(QFile::encodeName(path).constData(), 0).blank;
    EXPECT_EQ(blank & bitOf(QChar::Script_Arabic), bitOf(QChar::Script_Arabic));
    EXPECT_EQ(blank & bitOf(QChar::Script_Nko), bitOf(QChar::Script_Nko));
    EXPECT_EQ(blank & bitOf(QChar::Script_Han), 0u);
}

// A face of PostScript outlines (CFF), as URW's fonts and the large fonts of
// ideographs are: its space draws nothing, its letters do. Its Arabic, which
// it has none of, mapped to the glyph of its space is blank; mapped to the
// glyph of a letter, drawn.
TEST(LetterOutlinesTest, TellsTheBlankLettersOfAFaceOfPostScriptOutlines)
{
    const krax::test::HarfBuzzFace font =
        krax::test::baseSetFace(QStringLiteral("/opentype/urw-base35/NimbusSans-Regular.otf"));
    ASSERT_TRUE(font) << "`make base-fonts` unpacks it";
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> outlines(
        hb_face_reference_table(font.get(), HB_TAG('C', 'F', 'F', ' ')), &hb_blob_destroy);
    ASSERT_GT(hb_blob_get_length(outlines.get()), 0u);
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> sized(hb_font_create(font.get()),
                                                                       &hb_font_destroy);
    hb_codepoint_t space = 0;
    hb_codepoint_t letter = 0;
    ASSERT_TRUE(hb_font_get_nominal_glyph(sized.get(), ' ', &space));
    ASSERT_TRUE(hb_font_get_nominal_glyph(sized.get(), 'A', &letter));
    EXPECT_EQ(LetterOutlines::BlankIn(font.get()), 0u);
    // Each letter of a face may be asked, and a face may map every letter
    // of every script: it is asked a sample of each script's.
    const struct
    {
        const char* what;
        char32_t first;
        char32_t last;
        hb_codepoint_t glyph;
        std::uint64_t blank;
    } cases[] = {
        {"Arabic drawn as a letter", 0x0620, 0x064A, letter, 0},
        {"Arabic drawn as the space", 0x0620, 0x064A, space, bitOf(QChar::Script_Arabic)},
        {"every letter from Arabic to Hangul drawn as a letter", 0x0600, 0xD7A3, letter, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const auto face = withLettersAs(font.get(), each.first, each.last, each.glyph);
        const long long before = krax::fonts::FontReads::SoFar().outlineGlyphs;
        EXPECT_EQ(LetterOutlines::BlankIn(face.get()), each.blank);
        const long long drawn = krax::fonts::FontReads::SoFar().outlineGlyphs - before;
        EXPECT_GT(drawn, 0);
        EXPECT_LE(drawn, ScriptTable::kCount * LetterOutlines::kSampled);
    }
}

// The scripts it reads: those whose letters take their shapes from layout
// tables, and those of the fonts of ideographs, kana and Hangul; each in one
// place of the one table of scripts.
TEST(LetterOutlinesTest, PlacesEachScriptOnce)
{
    for (int index = 0; index < ScriptTable::kCount; ++index)
        EXPECT_EQ(ScriptTable::IndexOf(ScriptTable::At(index).script), index) << index;
    for (const QChar::Script script : {QChar::Script_Hangul, QChar::Script_Han, QChar::Script_Myanmar,
                                       QChar::Script_Thaana, QChar::Script_Hiragana, QChar::Script_Katakana})
        EXPECT_TRUE(ScriptTable::Needs(script, ScriptTable::Need::SampledOutlines)) << int(script);
    EXPECT_EQ(ScriptTable::AllThat(ScriptTable::Need::LayoutTables) &
                  ~ScriptTable::AllThat(ScriptTable::Need::SampledOutlines),
              0u);
    EXPECT_EQ(ScriptTable::IndexOf(QChar::Script_Latin), -1);
    EXPECT_LE(ScriptTable::kCount, 64);
}
