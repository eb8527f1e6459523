#include "fonts/FaceColors.h"

#include "CraftedFaces.h"
#include "FontFileTables.h"
#include "FontSets.h"
#include "fonts/FontReads.h"
#include "fonts/LetterOutlines.h"
#include "fonts/ScriptTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using krax::fonts::FaceColors;
using krax::fonts::LetterOutlines;
using krax::fonts::ScriptTable;
using krax::test::TableBytes;
using krax::test::withoutOutlines;
using krax::test::withTableRenamed;

namespace {

// DejaVu Sans's file, monochrome; empty where it is not to be read.
QByteArray dejaVuSans()
{
    QFile dejaVu(krax::test::fontsFolderOf(krax::test::baseFontsConfiguration()) +
                 QStringLiteral("/truetype/dejavu/DejaVuSans.ttf"));
    return dejaVu.open(QIODevice::ReadOnly) ? dejaVu.readAll() : QByteArray();
}

} // namespace

// The kind of colour a face has, by the tables it lists and whether its
// glyphs have outlines: DejaVu Sans, monochrome, with its tables renamed to
// those of colour, and its outlines gone.
TEST(FaceColorsTest, TellsColourBitmapsFromColourTheEngineDoesNotDraw)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray outlined = dejaVuSans();
    ASSERT_FALSE(outlined.isEmpty()) << "`make base-fonts` unpacks it";
    using Renames = std::vector<std::pair<const char*, const char*>>;
    const struct
    {
        const char* what;
        Renames renames;
        bool outlines;
        FaceColors::Kind kind;
    } cases[] = {
        {"outlines alone", {}, true, FaceColors::Kind::Monochrome},
        {"no outlines and no colour", {}, false, FaceColors::Kind::Monochrome},
        // Drawn from their outlines, in one colour, as a monochrome face.
        {"COLR layers over outlines", {{"GSUB", "COLR"}}, true, FaceColors::Kind::Monochrome},
        {"SVG pictures over outlines", {{"GSUB", "SVG "}}, true, FaceColors::Kind::Monochrome},
        {"COLR layers alone", {{"GSUB", "COLR"}}, false, FaceColors::Kind::Undrawn},
        {"SVG pictures alone", {{"GSUB", "SVG "}}, false, FaceColors::Kind::Undrawn},
        {"Apple's bitmaps", {{"GSUB", "sbix"}}, true, FaceColors::Kind::Bitmaps},
        {"bitmap data without its sizes", {{"GSUB", "CBDT"}}, true, FaceColors::Kind::Monochrome},
        {"bitmap data and sizes", {{"GSUB", "CBDT"}, {"MATH", "CBLC"}}, false, FaceColors::Kind::Bitmaps},
        {"bitmaps beside layers",
         {{"GSUB", "CBDT"}, {"MATH", "CBLC"}, {"FFTM", "COLR"}},
         false,
         FaceColors::Kind::Bitmaps},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QByteArray font = each.outlines ? outlined : withoutOutlines(outlined);
        if (!each.outlines) {
            ASSERT_NE(font, outlined);
        }
        for (const auto& [from, to] : each.renames) {
            font = withTableRenamed(font, from, to);
            ASSERT_NE(font, outlined) << from;
        }
        const QString path = folder.filePath(QString::fromLatin1(each.what) + QStringLiteral(".ttf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(font) == font.size());
        file.close();
        const krax::fonts::FontReads::Counts before = krax::fonts::FontReads::SoFar();
        EXPECT_EQ(FaceColors::Read(path.toUtf8().constData(), 0), each.kind);
        EXPECT_EQ(krax::fonts::FontReads::SoFar().faces, before.faces + 1);
        // Of its thousands of glyphs, a sample drawn: 64 to tell its colour,
        // and its letters' sample of each script (LetterOutlines).
        EXPECT_LE(krax::fonts::FontReads::SoFar().outlineGlyphs - before.outlineGlyphs,
                  64 + ScriptTable::kCount * LetterOutlines::kSampled);
    }
    EXPECT_EQ(FaceColors::Read(folder.filePath(QStringLiteral("none.ttf")).toUtf8().constData(), 0),
              FaceColors::Kind::Monochrome);
}

namespace {

// A colour table of one layer for each glyph, the glyph itself in the first
// colour of the palette (COLR), or of one picture for each glyph (SVG).
std::string layersOf(const std::vector<std::uint32_t>& glyphs)
{
    const auto count = std::uint32_t(glyphs.size());
    TableBytes table;
    table.U16s({0, count}).U32(14).U32(14 + 6 * count).U16(count);
    for (std::uint32_t layer = 0; layer < count; ++layer)
        table.U16s({glyphs[layer], layer, 1});
    for (const std::uint32_t glyph : glyphs)
        table.U16s({glyph, 0});
    return table.Str();
}
std::string picturesOf(const std::vector<std::uint32_t>& glyphs)
{
    const auto count = std::uint32_t(glyphs.size());
    const std::string picture =
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"9\" height=\"9\"/></svg>";
    TableBytes table;
    table.U16(0).U32(10).U32(0).U16(count);
    for (const std::uint32_t glyph : glyphs)
        table.U16s({glyph, glyph}).U32(2 + 12 * count).U32(std::uint32_t(picture.size()));
    return table.Bytes(picture).Str();
}
// A palette of one colour.
std::string palette()
{
    return TableBytes().U16s({0, 1, 1, 1}).U32(14).U16(0).U32(0x2040C0FF).Str();
}

} // namespace

// DejaVu Sans with colour of its own, layers or pictures, for some symbols
// (the card suits and smiling faces, after its letters and digits): the
// face is judged by the glyphs it colours, not by its letters, which keep
// their outlines. Where the coloured glyphs have none, the engine draws them
// blank, whatever the letters have; where most have, it draws them.
TEST(FaceColorsTest, AColourFaceIsJudgedByTheGlyphsItColours)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray outlined = dejaVuSans();
    ASSERT_FALSE(outlined.isEmpty()) << "`make base-fonts` unpacks it";
    const auto glyphsOf = [&](const std::u32string& characters) {
        const auto face = krax::test::faceOfFile(outlined.constData(), std::size_t(outlined.size()));
        const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()),
                                                                          &hb_font_destroy);
        std::vector<std::uint32_t> glyphs;
        for (const char32_t character : characters) {
            hb_codepoint_t glyph = 0;
            EXPECT_TRUE(hb_font_get_nominal_glyph(font.get(), character, &glyph));
            glyphs.push_back(glyph);
        }
        std::sort(glyphs.begin(), glyphs.end());
        return glyphs;
    };
    const std::vector<std::uint32_t> symbols = glyphsOf(U"\u263A\u263B\u2660\u2663\u2665\u2666");
    const std::vector<std::uint32_t> fewLetters = glyphsOf(U"ABCDEF\u263A\u263B\u2660\u2663\u2665\u2666");
    const std::vector<std::uint32_t> moreLetters = glyphsOf(U"ABCDEFGH\u263A\u263B\u2660\u2663\u2665\u2666");
    const struct
    {
        const char* what;
        hb_tag_t tag;
        std::vector<std::uint32_t> colored;
        bool symbolsOutlined;
        FaceColors::Kind kind;
    } cases[] = {
        {"layers without outlines", HB_TAG('C', 'O', 'L', 'R'), symbols, false, FaceColors::Kind::Undrawn},
        {"layers over outlines", HB_TAG('C', 'O', 'L', 'R'), symbols, true, FaceColors::Kind::Monochrome},
        {"pictures without outlines", HB_TAG('S', 'V', 'G', ' '), symbols, false, FaceColors::Kind::Undrawn},
        {"pictures over outlines", HB_TAG('S', 'V', 'G', ' '), symbols, true, FaceColors::Kind::Monochrome},
        // Coloured letters, outlined, beside the six symbols: drawn where
        // they are more than half the coloured glyphs.
        {"layers over six letters", HB_TAG('C', 'O', 'L', 'R'), fewLetters, false, FaceColors::Kind::Undrawn},
        {"layers over eight letters", HB_TAG('C', 'O', 'L', 'R'), moreLetters, false,
         FaceColors::Kind::Monochrome},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QByteArray bytes = outlined;
        if (!each.symbolsOutlined)
            bytes = krax::test::withGlyphsEmpty(bytes, QList<quint32>(symbols.begin(), symbols.end()));
        auto tables = krax::test::tablesOfFace(
            krax::test::faceOfFile(bytes.constData(), std::size_t(bytes.size())).get());
        if (each.tag == HB_TAG('C', 'O', 'L', 'R')) {
            tables[each.tag] = layersOf(each.colored);
            tables[HB_TAG('C', 'P', 'A', 'L')] = palette();
        } else {
            tables[each.tag] = picturesOf(each.colored);
        }
        const std::string font = krax::test::fileOfFace(krax::test::faceOfTables(tables).get());
        const QString path = folder.filePath(QString::fromLatin1(each.what) + QStringLiteral(".ttf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) &&
                    file.write(font.data(), qint64(font.size())) == qint64(font.size()));
        file.close();
        EXPECT_EQ(FaceColors::Read(path.toUtf8().constData(), 0), each.kind);
    }
}

// The colour fonts of the desktop's set: Noto Color Emoji's bitmaps, which
// the engine draws in colour, and Amiri Quran Colored's layers, which it
// does not: it draws their outlines, as Amiri Quran's.
TEST(FaceColorsTest, ReadsTheColourFontsOfADesktop)
{
    const QString fonts = krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration());
    const struct
    {
        const char* file;
        FaceColors::Kind kind;
    } cases[] = {
        {"/truetype/noto/NotoColorEmoji.ttf", FaceColors::Kind::Bitmaps},
        {"/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf", FaceColors::Kind::Monochrome},
        {"/opentype/fonts-hosny-amiri/AmiriQuran.ttf", FaceColors::Kind::Monochrome},
    };
    for (const auto& each : cases) {
        const QString path = fonts + QString::fromLatin1(each.file);
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString() << ": `make desktop-fonts` unpacks it";
        EXPECT_EQ(FaceColors::Read(path.toUtf8().constData(), 0), each.kind) << each.file;
    }
}
