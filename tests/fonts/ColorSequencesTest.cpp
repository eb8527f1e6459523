#include "fonts/ColorSequences.h"

#include "CraftedFaces.h"
#include "FontFileTables.h"
#include "FontSets.h"
#include "fonts/EmojiSequenceTable.h"
#include "fonts/FontFaceFile.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using krax::fonts::ColorSequences;
using krax::fonts::FontFaceFile;
using krax::test::TableBytes;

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

// A ligature subtable (format 1) of one ligature: the first glyph, then the
// others, drawn as `glyph`.
std::string ligatureOf(std::uint32_t first, std::uint32_t second, std::uint32_t glyph)
{
    return TableBytes()
        .U16s({1, 0, 1, 0})
        .Place16(2, krax::test::coverageOf({first}))
        .Place16(6, TableBytes().U16s({1, 4, glyph, 2, second}).Str())
        .Str();
}

// An extension subtable (format 1) that holds a subtable of the type.
std::string extensionOf(std::uint32_t type, const std::string& subtable)
{
    return TableBytes().U16s({1, type}).U32(8).Bytes(subtable).Str();
}

// The glyphs of the crafted faces.
constexpr std::uint32_t kHand = 1;
constexpr std::uint32_t kTone = 2;
constexpr std::uint32_t kLetterU = 3;
constexpr std::uint32_t kLetterS = 4;
constexpr std::uint32_t kFlag = 5;
constexpr std::uint32_t kHandWithTone = 6;
constexpr std::uint32_t kSpace = 7;
constexpr std::uint32_t kNumberSign = 8;
constexpr std::uint32_t kKeycap = 9;
constexpr std::uint32_t kNumberSignKeycap = 10;

// A waving hand and a skin tone, and the two regional letters of a flag.
std::string handsAndFlags()
{
    return krax::test::characterMap({{0x1F1F8, 0x1F1F8, kLetterS},
                                     {0x1F1FA, 0x1F1FA, kLetterU},
                                     {0x1F3FD, 0x1F3FD, kTone},
                                     {0x1F44B, 0x1F44B, kHand}});
}

// The ligature subtable of the hand and the tone, with 30,000 ligature sets
// all at one offset, under a coverage of 65,535 ranges (format 2) of each
// 30,000 glyphs: some 450 KB, which a reader that gives each glyph of each
// range its set reads ranges times sets over.
std::string coverageRangesOverSets()
{
    constexpr std::uint32_t kSets = 30000;
    constexpr std::uint32_t kRanges = 65535;
    TableBytes subtable;
    const std::uint32_t sets = 6 + 2 * kSets;
    subtable.U16s({1, sets + 10, kSets});
    for (std::uint32_t set = 0; set < kSets; ++set)
        subtable.U16(sets);
    subtable.U16s({1, 4, kHandWithTone, 2, kTone});
    subtable.U16s({2, kRanges});
    for (std::uint32_t range = 0; range < kRanges; ++range)
        subtable.U16s({0, kSets - 1, 0});
    return subtable.Str();
}

// The ligature subtable of the hand and the tone, whose one ligature set
// holds 65,535 ligatures, all at one offset: that of its own second number,
// read as a ligature of the tone (the offset, 2) after the hand, drawn as
// the tone.
std::string ligaturesAtOneOffset()
{
    TableBytes subtable;
    subtable.U16s({1, 0, 1, 0}).Place16(2, krax::test::coverageOf({kHand}));
    TableBytes set;
    set.U16(0xFFFF);
    for (int ligature = 0; ligature < 0xFFFF; ++ligature)
        set.U16(2);
    return subtable.Place16(6, set.Str()).Str();
}

// The flag drawn by a rule of context, as emoji fonts draw flags: the first
// letter before the second made the flag (a single substitution), the second
// deleted (a multiple substitution of no glyph). No ligature makes it.
std::vector<std::string> flagsInContext()
{
    const std::string context = TableBytes()
                                    .U16s({3, 0, 2, 0, 0, 0, 2, 0, 1, 1, 2})
                                    .Place16(6, krax::test::coverageOf({kLetterU}))
                                    .Place16(8, krax::test::coverageOf({kLetterS}))
                                    .Str();
    const std::string flag =
        TableBytes().U16s({2, 0, 1, kFlag}).Place16(2, krax::test::coverageOf({kLetterU})).Str();
    const std::string deleted = TableBytes()
                                    .U16s({1, 0, 1, 0})
                                    .Place16(2, krax::test::coverageOf({kLetterS}))
                                    .Place16(6, TableBytes().U16(0).Str())
                                    .Str();
    return {krax::test::lookupOf(6, context), krax::test::lookupOf(1, flag),
            krax::test::lookupOf(2, deleted)};
}

} // namespace

// Faces made to combine a sequence in the ways fonts do, and made to cost a
// reader of their tables what their sizes allow: each combines what HarfBuzz
// draws as one glyph, and its sequences cost a shaping each at most of
// Unicode's list, whatever the face holds.
TEST(ColorSequencesTest, CraftedFacesCombineWhatTheyDrawAsOneGlyphAtACostBoundedByTheList)
{
    using krax::test::characterMap;
    using krax::test::lookupOf;
    using krax::test::substitutions;
    const std::string direct = substitutions({lookupOf(4, ligatureOf(kHand, kTone, kHandWithTone))}, 1);
    const std::u32string handWithTone = U"\U0001F44B\U0001F3FD";
    const std::u32string flag = U"\U0001F1FA\U0001F1F8";
    const std::u32string numberSignKeycap = U"#\uFE0F\u20E3";
    const struct
    {
        const char* what;
        std::string characters;
        std::string substitutions;
        std::vector<std::u32string> combined;
        std::vector<std::u32string> apart;
        bool onlyThese = true; // else every sequence of a hand and a tone too
    } cases[] = {
        {"a ligature", handsAndFlags(), direct, {handWithTone}, {flag, U"\U0001F44B\U0001F3FB"}},
        {"a ligature behind an extension lookup",
         handsAndFlags(),
         substitutions({lookupOf(7, extensionOf(4, ligatureOf(kHand, kTone, kHandWithTone)))}, 1),
         {handWithTone},
         {flag}},
        {"a flag by a rule of context",
         handsAndFlags(),
         substitutions(flagsInContext(), 1),
         {flag},
         {handWithTone}},
        {"coverage ranges over ligature sets",
         handsAndFlags(),
         substitutions({lookupOf(4, coverageRangesOverSets())}, 1),
         {handWithTone},
         {flag}},
        {"ligatures at one offset",
         handsAndFlags(),
         substitutions({lookupOf(4, ligaturesAtOneOffset())}, 1),
         {handWithTone},
         {flag}},
        // Every character from the letterlike symbols to past the last emoji
        // of the basic plane is the hand.
        {"a glyph of 65,535 characters",
         characterMap({{0x2100, 0x120FE, kHand}, {0x1F3FB, 0x1F3FF, kTone}}, true),
         direct,
         {U"\u261D\U0001F3FB", U"\u270C\U0001F3FD"},
         {handWithTone},
         false},
        // The list names the keycap with its emoji selector, which the face
        // neither maps nor names in its ligature: the engine draws the
        // selector blank, as a space of no width.
        {"a keycap without its selector",
         characterMap({{0x20, 0x20, kSpace}, {0x23, 0x23, kNumberSign}, {0x20E3, 0x20E3, kKeycap}}),
         substitutions({lookupOf(4, ligatureOf(kNumberSign, kKeycap, kNumberSignKeycap))}, 1),
         {numberSignKeycap},
         {U"*\uFE0F\u20E3"}},
        {"a truncated table", handsAndFlags(), direct.substr(0, direct.size() - 4), {}, {handWithTone}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const auto face =
            krax::test::faceOfTables({{HB_TAG('c', 'm', 'a', 'p'), each.characters},
                                      {HB_TAG('m', 'a', 'x', 'p'), krax::test::glyphCount(0xFFFF)},
                                      {HB_TAG('G', 'S', 'U', 'B'), each.substitutions}});
        const ColorSequences sequences = ColorSequences::Of(face.get());
        for (const std::u32string& sequence : each.combined)
            EXPECT_TRUE(sequences.Combines(keyOf(sequence))) << std::hex << std::uint32_t(sequence.front());
        for (const std::u32string& sequence : each.apart)
            EXPECT_FALSE(sequences.Combines(keyOf(sequence))) << std::hex << std::uint32_t(sequence.front());
        if (each.onlyThese) {
            EXPECT_EQ(sequences.Count(), int(each.combined.size()));
        }
        // A shaping for each sequence whose first character the face maps.
        EXPECT_GT(sequences.Shaped(), 0);
        EXPECT_LE(sequences.Shaped(), krax::fonts::emojisequences::kCount);
        RecordProperty(std::string(each.what) + " shaped", sequences.Shaped());
    }
}

// The sequences Noto Color Emoji combines, found by shaping Unicode's, against
// the glyphs the text engine draws of each from it: one exactly where the
// font combines the sequence. The emoji selectors the text may hold, which
// the font's sequences leave out, change nothing.
TEST(ColorSequencesTest, NotoColorEmojiCombinesWhatTheEngineDrawsAsOneGlyph)
{
    const QString path = notoColorEmoji();
    ASSERT_TRUE(QFile::exists(path)) << "`make desktop-fonts` unpacks it";
    const FontFaceFile face(path.toUtf8().constData(), 0);
    const ColorSequences sequences = ColorSequences::Of(face.Face());
    // Nearly all of Unicode's (flags, families, skin tones, keycaps), each
    // shaped once.
    EXPECT_GT(sequences.Count(), 2000);
    EXPECT_LE(sequences.Shaped(), krax::fonts::emojisequences::kCount);
    RecordProperty("sequences", sequences.Count());
    RecordProperty("shaped", sequences.Shaped());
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
