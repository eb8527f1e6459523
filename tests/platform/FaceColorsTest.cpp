/*
 * Checks how a font file's colour is classed from the tables it lists. The first test renames
 * tables in a copy of a built-in font, writes the result to a temporary folder and reads it back
 * by path; the second reads unpacked desktop fonts through the same call. The first also checks
 * that a read adds one to the count of faces read.
 */
#include "platform/FaceColors.h"

#include "FontFileTables.h"
#include "FontSets.h"
#include "platform/FontReads.h"
#include "platform/MissingGlyphFont.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using krax::platform::FaceColors;
using krax::test::withTableRenamed;

// The kind of colour a face has, by the tables it lists: the program's box
// font, monochrome, with its tables renamed to those of colour.
TEST(FaceColorsTest, TellsColourBitmapsFromColourTheEngineDoesNotDraw)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray boxes = krax::platform::MissingGlyphFont::Bytes();
    using Renames = std::vector<std::pair<const char*, const char*>>;
    const struct
    {
        const char* what;
        Renames renames;
        FaceColors::Kind kind;
    } cases[] = {
        {"outlines alone", {}, FaceColors::Kind::Monochrome},
        {"COLR layers", {{"GSUB", "COLR"}}, FaceColors::Kind::Undrawn},
        {"SVG pictures", {{"GSUB", "SVG "}}, FaceColors::Kind::Undrawn},
        {"Apple's bitmaps", {{"GSUB", "sbix"}}, FaceColors::Kind::Bitmaps},
        {"bitmap data without its sizes", {{"GSUB", "CBDT"}}, FaceColors::Kind::Monochrome},
        {"bitmap data and sizes", {{"GSUB", "CBDT"}, {"post", "CBLC"}}, FaceColors::Kind::Bitmaps},
        {"bitmaps beside layers",
         {{"GSUB", "CBDT"}, {"post", "CBLC"}, {"name", "COLR"}},
         FaceColors::Kind::Bitmaps},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        QByteArray font = boxes;
        for (const auto& [from, to] : each.renames) {
            // Renames build up on one copy, because the bitmap kind needs both CBDT and CBLC in
            // the same font.
            font = withTableRenamed(font, from, to);
            // A first rename that changed nothing would leave a monochrome font, and the case with
            // CBDT alone would then pass without testing anything.
            ASSERT_NE(font, boxes) << from;
        }
        const QString path = folder.filePath(QString::fromLatin1(each.what) + QStringLiteral(".ttf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(font) == font.size());
        // Closing flushes what QFile still buffers; the reader opens the file by its path and
        // could otherwise find it cut short.
        file.close();
        // Taken just before the call, so faces read earlier in the program do not matter.
        const int before = krax::platform::FontReads::SoFar().faces;
        EXPECT_EQ(FaceColors::Read(path.toUtf8().constData(), 0), each.kind);
        EXPECT_EQ(krax::platform::FontReads::SoFar().faces, before + 1);
    }
    // No case writes this name: a font that cannot be opened counts as monochrome.
    EXPECT_EQ(FaceColors::Read(folder.filePath(QStringLiteral("none.ttf")).toUtf8().constData(), 0),
              FaceColors::Kind::Monochrome);
}

// The colour fonts of the desktop's set: Noto Color Emoji's bitmaps, which
// the engine draws, and Amiri Quran Colored's layers, which it does not.
TEST(FaceColorsTest, ReadsTheColourFontsOfADesktop)
{
    const QString fonts = krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration());
    const struct
    {
        const char* file;
        FaceColors::Kind kind;
    } cases[] = {
        {"/truetype/noto/NotoColorEmoji.ttf", FaceColors::Kind::Bitmaps},
        {"/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf", FaceColors::Kind::Undrawn},
        {"/opentype/fonts-hosny-amiri/AmiriQuran.ttf", FaceColors::Kind::Monochrome},
    };
    for (const auto& each : cases) {
        const QString path = fonts + QString::fromLatin1(each.file);
        // A missing file reads as monochrome, so without this check the plain Amiri Quran case
        // would pass with no font there.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString() << ": `make desktop-fonts` unpacks it";
        EXPECT_EQ(FaceColors::Read(path.toUtf8().constData(), 0), each.kind) << each.file;
    }
}
