/*
 * Holds one constant row for each script the font code treats specially, and answers lookups on
 * it. A row's position is the script's place, which is also its bit in the 64-bit sets built here
 * and by the face readers. IndexOf turns a Qt script into that place, and At, TagsOf and the sets
 * work from it. Rows may therefore move only if nothing relies on a fixed place.
 */
#include "fonts/ScriptTable.h"

#include <hb-ot.h>
#include <hb.h>

namespace krax::fonts {
namespace {

using Need = ScriptTable::Need;
using Script = ScriptTable::Script;

// Gives a byte rather than a Need, so that a third flag can be added through the overload below.
// Each flag must fit in the low eight bits, or the cast drops it.
constexpr std::uint8_t operator|(Need one, Need other)
{
    return std::uint8_t(std::uint8_t(one) | std::uint8_t(other));
}
constexpr std::uint8_t operator|(std::uint8_t needs, Need other)
{
    return std::uint8_t(needs | std::uint8_t(other));
}

// Shaped from layout tables and read for outlines: the scripts of the large
// fonts made a block at a time are among them.
constexpr std::uint8_t kShaped = Need::LayoutTables | Need::SampledOutlines;
// Those the text engine besides takes a font for only where its GSUB lists
// them.
constexpr std::uint8_t kShapedByGsub = kShaped | Need::TakenByGsub;

// Written among the ideographs, each letter drawn alone.
constexpr std::uint8_t kIdeographic = Need::ByLetter | Need::AmongIdeographs;

// For rows with no need of layout tables. Their needs differ from script to script, so they are
// passed in; no blocks are recorded, and the count of blocks is 0.
constexpr Script unshaped(QChar::Script script, hb_script_t harfBuzz, const char* language,
                          std::uint8_t needs)
{
    return {script, harfBuzz, language, needs, {}, 0};
}

constexpr Script shaped(QChar::Script script, hb_script_t harfBuzz, const char* language)
{
    return {script, harfBuzz, language, kShaped, {}, 0};
}

// Records one or two blocks of code points, and how many. A second block left out is {0, 0}, so a
// last code point of 0 means there is none: Tamil counts 1, Syriac with 0x0860 to 0x086F counts 2.
constexpr Script byGsub(QChar::Script script, hb_script_t harfBuzz, const char* language,
                        ScriptTable::Block block, ScriptTable::Block other = {})
{
    return {script, harfBuzz, language, kShapedByGsub, {block, other}, other.last == 0 ? 1u : 2u};
}

// Hangul is Korean whatever the page says: no other language is written in
// it. Mongolian's fonts are made for the script as written in China.
constexpr std::array<Script, ScriptTable::kCount> kScripts = {{
    shaped(QChar::Script_Arabic, HB_SCRIPT_ARABIC, "ar"),
    byGsub(QChar::Script_Syriac, HB_SCRIPT_SYRIAC, "syr", {0x0700, 0x074F}, {0x0860, 0x086F}),
    byGsub(QChar::Script_Thaana, HB_SCRIPT_THAANA, "dv", {0x0780, 0x07BF}),
    byGsub(QChar::Script_Nko, HB_SCRIPT_NKO, "nqo", {0x07C0, 0x07FF}),
    shaped(QChar::Script_Mongolian, HB_SCRIPT_MONGOLIAN, "mn-cn"),
    byGsub(QChar::Script_Devanagari, HB_SCRIPT_DEVANAGARI, "hi", {0x0900, 0x097F}, {0xA8E0, 0xA8FF}),
    byGsub(QChar::Script_Bengali, HB_SCRIPT_BENGALI, "bn", {0x0980, 0x09FF}),
    byGsub(QChar::Script_Gurmukhi, HB_SCRIPT_GURMUKHI, "pa", {0x0A00, 0x0A7F}),
    byGsub(QChar::Script_Gujarati, HB_SCRIPT_GUJARATI, "gu", {0x0A80, 0x0AFF}),
    byGsub(QChar::Script_Oriya, HB_SCRIPT_ORIYA, "or", {0x0B00, 0x0B7F}),
    byGsub(QChar::Script_Tamil, HB_SCRIPT_TAMIL, "ta", {0x0B80, 0x0BFF}),
    byGsub(QChar::Script_Telugu, HB_SCRIPT_TELUGU, "te", {0x0C00, 0x0C7F}),
    byGsub(QChar::Script_Kannada, HB_SCRIPT_KANNADA, "kn", {0x0C80, 0x0CFF}),
    byGsub(QChar::Script_Malayalam, HB_SCRIPT_MALAYALAM, "ml", {0x0D00, 0x0D7F}),
    byGsub(QChar::Script_Sinhala, HB_SCRIPT_SINHALA, "si", {0x0D80, 0x0DFF}),
    shaped(QChar::Script_Myanmar, HB_SCRIPT_MYANMAR, "my"),
    shaped(QChar::Script_Tibetan, HB_SCRIPT_TIBETAN, "bo"),
    byGsub(QChar::Script_Khmer, HB_SCRIPT_KHMER, "km", {0x1780, 0x17FF}, {0x19E0, 0x19FF}),
    shaped(QChar::Script_Thai, HB_SCRIPT_THAI, "th"),
    shaped(QChar::Script_Lao, HB_SCRIPT_LAO, "lo"),
    shaped(QChar::Script_Ethiopic, HB_SCRIPT_ETHIOPIC, "am"),
    shaped(QChar::Script_Javanese, HB_SCRIPT_JAVANESE, nullptr),
    shaped(QChar::Script_Balinese, HB_SCRIPT_BALINESE, nullptr),
    shaped(QChar::Script_Sundanese, HB_SCRIPT_SUNDANESE, nullptr),
    shaped(QChar::Script_TaiTham, HB_SCRIPT_TAI_THAM, nullptr),
    shaped(QChar::Script_Cham, HB_SCRIPT_CHAM, nullptr),
    shaped(QChar::Script_Buginese, HB_SCRIPT_BUGINESE, nullptr),
    shaped(QChar::Script_Limbu, HB_SCRIPT_LIMBU, nullptr),
    shaped(QChar::Script_Chakma, HB_SCRIPT_CHAKMA, nullptr),
    shaped(QChar::Script_Adlam, HB_SCRIPT_ADLAM, nullptr),
    unshaped(QChar::Script_Han, HB_SCRIPT_HAN, nullptr, kIdeographic | Need::SampledOutlines),
    unshaped(QChar::Script_Hiragana, HB_SCRIPT_HIRAGANA, nullptr, kIdeographic | Need::SampledOutlines),
    unshaped(QChar::Script_Katakana, HB_SCRIPT_KATAKANA, nullptr, kIdeographic | Need::SampledOutlines),
    unshaped(QChar::Script_Bopomofo, HB_SCRIPT_BOPOMOFO, nullptr, kIdeographic),
    unshaped(QChar::Script_Hangul, HB_SCRIPT_HANGUL, "ko", Need::ByLetter | Need::SampledOutlines),
    unshaped(QChar::Script_Yi, HB_SCRIPT_YI, nullptr, std::uint8_t(Need::ByLetter)),
    unshaped(QChar::Script_Hebrew, HB_SCRIPT_HEBREW, "he", 0),
    unshaped(QChar::Script_Armenian, HB_SCRIPT_ARMENIAN, "hy", 0),
    unshaped(QChar::Script_Georgian, HB_SCRIPT_GEORGIAN, "ka", 0),
    unshaped(QChar::Script_Cherokee, HB_SCRIPT_CHEROKEE, "chr", 0),
}};

// A place of 64 or more would shift a bit out of the set, which is undefined in C++. kCount must
// also match the rows: too many don't compile, but too few leave zeroed rows at the end, which
// this doesn't catch.
static_assert(ScriptTable::kCount <= 64, "a set of scripts is a bit for each in 64");

} // namespace

// Inverts the table once into an array indexed by Qt's script value, so each later call is a
// bounds check and one read. Hangul, the 35th row, gives 34.
int ScriptTable::IndexOf(QChar::Script script)
{
    static const std::array<std::int8_t, QChar::ScriptCount> places = [] {
        std::array<std::int8_t, QChar::ScriptCount> place{};
        // Without this, scripts that have no row, such as Latin, would read as 0, which is
        // Arabic's place.
        place.fill(-1);
        for (std::size_t index = 0; index < kScripts.size(); ++index)
            place[std::size_t(kScripts[index].script)] = std::int8_t(index);
        return place;
    }();
    return script >= 0 && script < QChar::ScriptCount ? places[std::size_t(script)] : -1;
}

// The index isn't checked: it must be from 0 to kCount - 1. The -1 that IndexOf gives for a script
// with no row has to be caught first, as Needs and ScriptLanguages::Of do.
const ScriptTable::Script& ScriptTable::At(int index)
{
    return kScripts[std::size_t(index)];
}

bool ScriptTable::Needs(QChar::Script script, Need need)
{
    const int index = IndexOf(script);
    // A script with no row needs nothing, so the answer is false and the table isn't read at -1.
    return index >= 0 && kScripts[std::size_t(index)].Needs(need);
}

// Builds the set by the same places as IndexOf. For TakenByGsub it has bits 1 to 3 (Syriac,
// Thaana, N'Ko), 5 to 14 (Devanagari to Sinhala) and 17 (Khmer). The one shifted is 64 bits wide
// because places go past 31.
std::uint64_t ScriptTable::AllThat(Need need)
{
    std::uint64_t all = 0;
    for (std::size_t index = 0; index < kScripts.size(); ++index) {
        if (kScripts[index].Needs(need))
            all |= std::uint64_t(1) << index;
    }
    return all;
}

std::vector<std::uint32_t> ScriptTable::TagsOf(int index)
{
    std::array<hb_tag_t, HB_OT_MAX_TAGS_PER_SCRIPT> tags{};
    // Goes in as the room in the array and comes back as the number of tags written. A script can
    // have several, as Devanagari has 'dev2' beside 'deva'.
    unsigned int count = tags.size();
    // Only script tags are asked for: no language is given, and the null pointers decline the
    // language tags.
    hb_ot_tags_from_script_and_language(hb_script_t(kScripts[std::size_t(index)].harfBuzz),
                                        HB_LANGUAGE_INVALID, &count, tags.data(), nullptr, nullptr);
    // Copies just the tags written, leaving out the zeros after them, which would otherwise be
    // searched for as tags.
    return {tags.begin(), tags.begin() + count};
}

} // namespace krax::fonts
