#include "fonts/LayoutTableScripts.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace krax::fonts {
namespace {

constexpr std::array<std::pair<QChar::Script, hb_script_t>, LayoutTableScripts::kCount> kScripts = {{
    {QChar::Script_Arabic, HB_SCRIPT_ARABIC},       {QChar::Script_Syriac, HB_SCRIPT_SYRIAC},
    {QChar::Script_Thaana, HB_SCRIPT_THAANA},       {QChar::Script_Nko, HB_SCRIPT_NKO},
    {QChar::Script_Mongolian, HB_SCRIPT_MONGOLIAN}, {QChar::Script_Devanagari, HB_SCRIPT_DEVANAGARI},
    {QChar::Script_Bengali, HB_SCRIPT_BENGALI},     {QChar::Script_Gurmukhi, HB_SCRIPT_GURMUKHI},
    {QChar::Script_Gujarati, HB_SCRIPT_GUJARATI},   {QChar::Script_Oriya, HB_SCRIPT_ORIYA},
    {QChar::Script_Tamil, HB_SCRIPT_TAMIL},         {QChar::Script_Telugu, HB_SCRIPT_TELUGU},
    {QChar::Script_Kannada, HB_SCRIPT_KANNADA},     {QChar::Script_Malayalam, HB_SCRIPT_MALAYALAM},
    {QChar::Script_Sinhala, HB_SCRIPT_SINHALA},     {QChar::Script_Myanmar, HB_SCRIPT_MYANMAR},
    {QChar::Script_Tibetan, HB_SCRIPT_TIBETAN},     {QChar::Script_Khmer, HB_SCRIPT_KHMER},
    {QChar::Script_Thai, HB_SCRIPT_THAI},           {QChar::Script_Lao, HB_SCRIPT_LAO},
    {QChar::Script_Ethiopic, HB_SCRIPT_ETHIOPIC},   {QChar::Script_Javanese, HB_SCRIPT_JAVANESE},
    {QChar::Script_Balinese, HB_SCRIPT_BALINESE},   {QChar::Script_Sundanese, HB_SCRIPT_SUNDANESE},
    {QChar::Script_TaiTham, HB_SCRIPT_TAI_THAM},    {QChar::Script_Cham, HB_SCRIPT_CHAM},
    {QChar::Script_Buginese, HB_SCRIPT_BUGINESE},   {QChar::Script_Limbu, HB_SCRIPT_LIMBU},
    {QChar::Script_Chakma, HB_SCRIPT_CHAKMA},       {QChar::Script_Adlam, HB_SCRIPT_ADLAM},
}};

bool hasTable(hb_face_t* face, hb_tag_t tag)
{
    hb_blob_t* table = hb_face_reference_table(face, tag);
    const bool has = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return has;
}

// The script tags the layout table lists, read from its script list as it
// stands: without HarfBuzz's check of the whole table, which for the large
// tables of a font of many scripts costs far more than the list.
std::vector<hb_tag_t> scriptsListed(hb_face_t* face, hb_tag_t tag)
{
    hb_blob_t* table = hb_face_reference_table(face, tag);
    unsigned int length = 0;
    const char* data = hb_blob_get_data(table, &length);
    const auto word = [data, length](std::size_t at) -> std::uint32_t {
        return at + 2 <= length ? std::uint32_t(std::uint8_t(data[at])) << 8 | std::uint8_t(data[at + 1]) : 0;
    };
    std::vector<hb_tag_t> tags;
    if (const std::size_t list = word(4); list != 0) {
        for (std::size_t record = 0, count = word(list); record < count; ++record) {
            const std::size_t at = list + 2 + 6 * record;
            if (at + 4 > length)
                break;
            tags.push_back(word(at) << 16 | word(at + 2));
        }
    }
    hb_blob_destroy(table);
    return tags;
}

} // namespace

int LayoutTableScripts::IndexOf(QChar::Script script)
{
    for (std::size_t index = 0; index < kScripts.size(); ++index) {
        if (kScripts[index].first == script)
            return int(index);
    }
    return -1;
}

QChar::Script LayoutTableScripts::At(int index)
{
    return kScripts[std::size_t(index)].first;
}

bool LayoutTableScripts::HasAppleTables(hb_face_t* face)
{
    return hasTable(face, HB_TAG('m', 'o', 'r', 't')) || hasTable(face, HB_TAG('m', 'o', 'r', 'x'));
}

std::uint64_t LayoutTableScripts::CarriedBy(hb_face_t* face)
{
    // HarfBuzz shapes with Apple's extended table alone, and only where the
    // face has no GSUB table: its older one ('mort') it never reads, and a
    // face that has both is shaped by the scripts its GSUB lists (SetoFont,
    // whose 'mort' would claim the scripts whose letters it leaves blank).
    constexpr std::uint64_t kEvery = (std::uint64_t(1) << kCount) - 1;
    if (hasTable(face, HB_TAG('m', 'o', 'r', 'x')) && !hasTable(face, HB_OT_TAG_GSUB))
        return kEvery;
    std::vector<hb_tag_t> listed = scriptsListed(face, HB_OT_TAG_GSUB);
    const std::vector<hb_tag_t> positioned = scriptsListed(face, HB_OT_TAG_GPOS);
    listed.insert(listed.end(), positioned.begin(), positioned.end());
    std::uint64_t carried = 0;
    for (int index = 0; index < kCount && !listed.empty(); ++index) {
        std::array<hb_tag_t, HB_OT_MAX_TAGS_PER_SCRIPT> tags{};
        unsigned int count = tags.size();
        hb_ot_tags_from_script_and_language(kScripts[std::size_t(index)].second, HB_LANGUAGE_INVALID, &count,
                                            tags.data(), nullptr, nullptr);
        if (std::any_of(tags.begin(), tags.begin() + count, [&listed](hb_tag_t tag) {
                return std::find(listed.begin(), listed.end(), tag) != listed.end();
            }))
            carried |= std::uint64_t(1) << index;
    }
    return carried;
}

} // namespace krax::fonts
