#include "fonts/FaceColors.h"

#include "FontFileTables.h"
#include "FontSets.h"
#include "fonts/FontReads.h"
#include "fonts/LetterOutlines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using krax::fonts::FaceColors;
using krax::fonts::LetterOutlines;
using krax::test::withoutOutlines;
using krax::test::withTableRenamed;

// The kind of colour a face has, by the tables it lists and whether its
// glyphs have outlines: DejaVu Sans, monochrome, with its tables renamed to
// those of colour, and its outlines gone.
TEST(FaceColorsTest, TellsColourBitmapsFromColourTheEngineDoesNotDraw)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile dejaVu(krax::test::fontsFolderOf(krax::test::baseFontsConfiguration()) +
                 QStringLiteral("/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(dejaVu.open(QIODevice::ReadOnly)) << "`make base-fonts` unpacks it";
    const QByteArray outlined = dejaVu.readAll();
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
                  64 + LetterOutlines::kCount * LetterOutlines::kSampled);
    }
    EXPECT_EQ(FaceColors::Read(folder.filePath(QStringLiteral("none.ttf")).toUtf8().constData(), 0),
              FaceColors::Kind::Monochrome);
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
