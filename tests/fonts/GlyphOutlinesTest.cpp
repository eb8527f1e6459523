#include "fonts/GlyphOutlines.h"

#include "HarfBuzzFaces.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using krax::fonts::GlyphOutlines;

namespace {

using Face = krax::test::HarfBuzzFace;
using krax::test::faceOfTables;

std::string u16(std::uint32_t value)
{
    return krax::test::TableBytes().U16(value).Str();
}

std::string u32(std::uint32_t value)
{
    return krax::test::TableBytes().U32(value).Str();
}

// An index of a CFF table: the offsets of its items (from 1, one more than
// there are items, 4 bytes each), then the bytes they point into.
std::string cffIndex(const std::vector<std::uint32_t>& offsets, const std::string& data)
{
    std::string index = u16(std::uint32_t(offsets.size() - 1)) + '\x04';
    for (const std::uint32_t offset : offsets)
        index += u32(offset);
    return index + data;
}

// The offsets of the items, one after the other.
std::vector<std::uint32_t> inTurn(const std::vector<std::string>& items)
{
    std::vector<std::uint32_t> offsets{1};
    for (const std::string& item : items)
        offsets.push_back(offsets.back() + std::uint32_t(item.size()));
    return offsets;
}

std::string joined(const std::vector<std::string>& items)
{
    std::string all;
    for (const std::string& item : items)
        all += item;
    return all;
}

// A face of PostScript outlines: a CFF table of one font of the glyphs'
// charstrings (an index of them) and the global subroutines' index, with the
// count of its glyphs (maxp).
Face cffFace(const std::string& subroutines, const std::string& charStrings, std::uint32_t glyphs)
{
    const std::string header("\x01\x00\x04\x04", 4);
    const std::string names = cffIndex({1, 2}, "n");
    // The font's dictionary: where the charstrings begin (operator 17), a
    // number of 4 bytes; after it the index of strings, empty.
    constexpr std::size_t kDictionaryIndex = 2 + 1 + 2 * 4 + 6;
    const std::size_t charStringsAt =
        header.size() + names.size() + kDictionaryIndex + 2 + subroutines.size();
    const std::string dictionary = '\x1d' + u32(std::uint32_t(charStringsAt)) + '\x11';
    const std::string cff =
        header + names + cffIndex({1, 7}, dictionary) + u16(0) + subroutines + charStrings;
    return faceOfTables(
        {{HB_TAG('C', 'F', 'F', ' '), cff}, {HB_TAG('m', 'a', 'x', 'p'), u32(0x00005000) + u16(glyphs)}});
}

std::string repeated(const std::string& part, std::size_t times)
{
    std::string all;
    all.reserve(part.size() * times);
    for (std::size_t time = 0; time < times; ++time)
        all += part;
    return all;
}

// Charstring operators: a line by (1, 1), a call of the first global
// subroutine (its number less the bias of a small index, 107), the
// subroutine's return, and the glyph's end.
const std::string kLine("\x8C\x8C\x05", 3);
const std::string kCallFirst("\x20\x1D", 2);
const std::string kReturn("\x0B", 1);
const std::string kEnd("\x0E", 1);
const std::string kNoSubroutines = u16(0);

// A face of TrueType outlines: a glyph table of one triangle, and the
// glyphs' places in it (loca, of 4 bytes each), as given.
Face trueTypeFace(const std::vector<std::uint32_t>& places)
{
    std::string header = u32(0x00010000) + u32(0) + u32(0) + u32(0x5F0F3CF5) + u16(0) + u16(1000);
    header += std::string(50 - header.size(), '\0') + u16(1) + u16(0);
    // One contour of three points on the curve, each of two bytes a side.
    const std::string triangle = u16(1) + u16(0) + u16(0) + u16(100) + u16(100) + u16(2) + u16(0) +
                                 std::string("\x01\x01\x01", 3) + u16(0) + u16(100) + u16(0) + u16(0) +
                                 u16(0) + u16(100);
    std::string locations;
    for (const std::uint32_t place : places)
        locations += u32(place);
    return faceOfTables(
        {{HB_TAG('h', 'e', 'a', 'd'), header},
         {HB_TAG('g', 'l', 'y', 'f'), triangle},
         {HB_TAG('l', 'o', 'c', 'a'), locations},
         {HB_TAG('m', 'a', 'x', 'p'), u32(0x00005000) + u16(std::uint32_t(places.size() - 1))}});
}

} // namespace

// Faces made to cost a reader of outlines much, and faces of tables cut
// short: each glyph asked is drawn once, and gives no more lines than its
// table has bytes, whatever its offsets say. Offsets that go back (each
// other glyph's charstring all of the table's, which a reader of its own
// read in whole for each) and tables cut short draw nothing.
TEST(GlyphOutlinesTest, DrawsEachGlyphAskedWithinItsTable)
{
    const std::string shortIndex =
        cffIndex(inTurn({kLine + kEnd, kEnd, kLine + kEnd}), kLine + kEnd + kEnd + kLine + kEnd);
    const std::string longGlyph = repeated(kLine, 1000) + kEnd;
    std::vector<std::uint32_t> overlapping;
    for (int offset = 0; offset <= 544; ++offset)
        overlapping.push_back(offset % 2 == 0 ? 1 : std::uint32_t(longGlyph.size() + 1));
    const std::string overlappingIndex = cffIndex(overlapping, longGlyph);
    const std::vector<std::string> longGlyphs(544, longGlyph);
    const std::string longIndex = cffIndex(inTurn(longGlyphs), joined(longGlyphs));
    const std::string cutIndex = longIndex.substr(0, longIndex.size() / 2);
    const std::string subroutine = repeated(kLine, 48) + kReturn;
    const std::string subroutines = cffIndex({1, std::uint32_t(subroutine.size() + 1)}, subroutine);
    const std::string calls = repeated(kCallFirst, 10000) + kEnd;
    const std::string callIndex = cffIndex({1, std::uint32_t(calls.size() + 1)}, calls);
    // The header; an index of one name; an index of one font dictionary,
    // its offsets 4 bytes each, the second 4 GB past the table's end; the
    // dictionary's one byte, which starts a real number.
    const std::string farDictionary("\x01\x00\x04\x01"
                                    "\x00\x01\x01\x01\x02n"
                                    "\x00\x01\x04\x00\x00\x00\x01\xFF\xFF\xFF\xFF\x1E",
                                    22);
    const struct
    {
        const char* what;
        Face face;
        std::vector<bool> outlined;
        std::size_t bytes; // of its outlines
    } cases[] = {
        {"a blank glyph among lines",
         cffFace(kNoSubroutines, shortIndex, 3),
         {true, false, true},
         shortIndex.size()},
        {"charstrings over each other", cffFace(kNoSubroutines, overlappingIndex, 544),
         std::vector<bool>(544, false), overlappingIndex.size()},
        {"long charstrings", cffFace(kNoSubroutines, longIndex, 544), std::vector<bool>(544, true),
         longIndex.size()},
        {"long charstrings cut short", cffFace(kNoSubroutines, cutIndex, 544), std::vector<bool>(544, false),
         cutIndex.size()},
        {"a subroutine called over and over",
         cffFace(subroutines, callIndex, 1),
         {true},
         subroutines.size() + callIndex.size()},
        {"a font dictionary past the table's end",
         faceOfTables({{HB_TAG('C', 'F', 'F', ' '), farDictionary}}),
         {false},
         farDictionary.size()},
        {"a triangle", trueTypeFace({0, 0, 29}), {false, true}, 29},
        {"a triangle past the table's end", trueTypeFace({0, 0, 29, 58}), {false, true, false}, 29},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        GlyphOutlines outlines(each.face.get());
        EXPECT_TRUE(outlines.Readable());
        for (std::size_t glyph = 0; glyph < each.outlined.size(); ++glyph)
            EXPECT_EQ(outlines.Outlined(std::uint32_t(glyph)), each.outlined[glyph]) << glyph;
        EXPECT_EQ(outlines.Done().glyphs, each.outlined.size());
        EXPECT_LE(outlines.Done().segments, each.outlined.size() * each.bytes);
    }
}

// A real face of PostScript outlines (CFF), as URW's fonts and the large
// fonts of ideographs are: its space draws nothing, its letters do. A face
// of bitmaps alone has no outlines to read, and none of its glyphs is
// outlined.
TEST(GlyphOutlinesTest, TellsTheBlankGlyphsOfARealFace)
{
    const Face face = krax::test::baseSetFace(QStringLiteral("/opentype/urw-base35/NimbusSans-Regular.otf"));
    ASSERT_TRUE(face) << "`make base-fonts` unpacks it";
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()),
                                                                      &hb_font_destroy);
    GlyphOutlines outlines(face.get());
    ASSERT_TRUE(outlines.Readable());
    for (const auto& [character, outlined] :
         {std::pair{U' ', false}, {U'A', true}, {U'g', true}, {U'\u00A0', false}}) {
        hb_codepoint_t glyph = 0;
        ASSERT_TRUE(hb_font_get_nominal_glyph(font.get(), character, &glyph)) << std::uint32_t(character);
        EXPECT_EQ(outlines.Outlined(glyph), outlined) << std::uint32_t(character);
    }
    const Face bitmaps = faceOfTables({{HB_TAG('C', 'B', 'D', 'T'), u32(0x00030000)},
                                       {HB_TAG('m', 'a', 'x', 'p'), u32(0x00005000) + u16(2)}});
    GlyphOutlines none(bitmaps.get());
    EXPECT_FALSE(none.Readable());
    EXPECT_FALSE(none.Outlined(1));
}
