#include "fonts/ColorSequences.h"

#include "FontFileTables.h"
#include "FontSets.h"
#include "fonts/FontFaceFile.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>

using krax::fonts::ColorSequences;
using krax::fonts::FontFaceFile;

namespace {

QString notoColorEmoji()
{
    return krax::test::fontsFolderOf(krax::test::desktopFontsConfiguration()) +
           QStringLiteral("/truetype/noto/NotoColorEmoji.ttf");
}

std::uint64_t keyOf(const std::u32string& sequence)
{
    std::uint64_t key = ColorSequences::kNone;
    for (const char32_t character : sequence)
        key = ColorSequences::Extend(key, character);
    return key;
}

// The glyphs the text engine draws of the text from the font. A selector the
// font lacks it draws from another font, which parts the sequence: the view
// gives it the engine as a character the font passes over, and draws the
// sequences with selectors whole (ViewEmojiTest).
int glyphsDrawn(const QRawFont& font, const std::u32string& text)
{
    QTextLayout layout(QString::fromUcs4(text.data(), qsizetype(text.size())));
    layout.setRawFont(font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns())
        glyphs += int(run.glyphIndexes().size());
    return glyphs;
}

} // namespace

// The sequences Noto Color Emoji combines, read from its ligatures through its
// character map, against the glyphs the text engine draws of each from it:
// one exactly where the font combines the sequence. The emoji selectors the
// text may hold, which the font's sequences leave out, change nothing.
TEST(ColorSequencesTest, NotoColorEmojiCombinesWhatTheEngineDrawsAsOneGlyph)
{
    const QString path = notoColorEmoji();
    ASSERT_TRUE(QFile::exists(path)) << "`make desktop-fonts` unpacks it";
    const FontFaceFile face(path.toUtf8().constData(), 0);
    const ColorSequences sequences = ColorSequences::Of(face.Face());
    // Some 3,700 sequences as packaged (flags, families, skin tones, keycaps).
    EXPECT_GT(sequences.Count(), 2000);
    EXPECT_LT(sequences.Count(), 8000);
    RecordProperty("sequences", sequences.Count());
    const QRawFont font(path, 32);
    ASSERT_TRUE(font.isValid());
    const struct
    {
        const char* what;
        std::u32string sequence;
        bool combined;
    } cases[] = {
        {"family of four", U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", true},
        {"family of three", U"\U0001F468\u200D\U0001F469\u200D\U0001F467", true},
        {"family with a selector", U"\U0001F468\uFE0F\u200D\U0001F469\u200D\U0001F467", true},
        {"hand with a skin tone", U"\U0001F44B\U0001F3FD", true},
        {"technologist with a skin tone", U"\U0001F468\U0001F3FD\u200D\U0001F4BB", true},
        {"flag", U"\U0001F1FA\U0001F1F8", true},
        {"subdivision flag", U"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", true},
        {"keycap with its selector", U"#\uFE0F\u20E3", true},
        {"keycap without", U"#\u20E3", true},
        {"eye in a bubble", U"\U0001F441\uFE0F\u200D\U0001F5E8\uFE0F", true},
        {"heart on fire", U"\u2764\uFE0F\u200D\U0001F525", true},
        {"family and a rocket", U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F680", false},
        {"two hands", U"\U0001F44B\U0001F44B", false},
        {"skin tone before the hand", U"\U0001F3FD\U0001F44B", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(sequences.Combines(keyOf(each.sequence)), each.combined);
        if (each.sequence.find(U'\uFE0F') == std::u32string::npos) {
            EXPECT_EQ(glyphsDrawn(font, each.sequence) == 1, each.combined)
                << glyphsDrawn(font, each.sequence);
        }
    }
}

// A colour font without ligatures (Noto Color Emoji, its table of them under
// another name) combines nothing: the engine draws each piece.
TEST(ColorSequencesTest, AFontWithoutLigaturesCombinesNothing)
{
    QFile original(notoColorEmoji());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << "`make desktop-fonts` unpacks it";
    const QByteArray renamed = krax::test::withTableRenamed(original.readAll(), "GSUB", "GSUA");
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("NoLigatures.ttf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(renamed) == renamed.size());
    file.close();
    const FontFaceFile face(path.toUtf8().constData(), 0);
    EXPECT_EQ(ColorSequences::Of(face.Face()).Count(), 0);
    const QRawFont font(path, 32);
    EXPECT_EQ(glyphsDrawn(font, U"\U0001F44B\U0001F3FD"), 2);
}
