#include "fonts/LayoutTableScripts.h"

#include "fonts/ScriptTable.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <vector>

namespace krax::fonts {
namespace {

bool hasTable(hb_face_t* face, hb_tag_t tag)
{
    hb_blob_t* table = hb_face_reference_table(face, tag);
    const bool has = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return has;
}

// The script tags the layout table lists, as HarfBuzz reads it: from the
// table it checked, none where it refused it.
std::vector<hb_tag_t> scriptsListed(hb_face_t* face, hb_tag_t table)
{
    std::vector<hb_tag_t> tags;
    std::array<hb_tag_t, 32> some{};
    for (unsigned int start = 0;;) {
        unsigned int count = some.size();
        const unsigned int total =
            hb_ot_layout_table_get_script_tags(face, table, start, &count, some.data());
        tags.insert(tags.end(), some.begin(), some.begin() + count);
        start += count;
        if (count == 0 || start >= total)
            break;
    }
    return tags;
}

} // namespace

bool LayoutTableScripts::HasAppleTables(hb_face_t* face)
{
    return hasTable(face, HB_TAG('m', 'o', 'r', 't')) || hasTable(face, HB_TAG('m', 'o', 'r', 'x'));
}

std::uint64_t LayoutTableScripts::CarriedBy(hb_face_t* face)
{
    using Need = ScriptTable::Need;
    // HarfBuzz shapes with Apple's extended table alone, and only where the
    // face has no GSUB table: its older one ('mort') it never reads, and a
    // face that has both is shaped by the scripts its GSUB lists (SetoFont,
    // whose 'mort' would claim the scripts whose letters it leaves blank).
    if (hasTable(face, HB_TAG('m', 'o', 'r', 'x')) && !hasTable(face, HB_OT_TAG_GSUB))
        return ScriptTable::AllThat(Need::LayoutTables);
    std::vector<hb_tag_t> listed = scriptsListed(face, HB_OT_TAG_GSUB);
    const std::vector<hb_tag_t> positioned = scriptsListed(face, HB_OT_TAG_GPOS);
    listed.insert(listed.end(), positioned.begin(), positioned.end());
    std::uint64_t carried = 0;
    for (int index = 0; index < ScriptTable::kCount && !listed.empty(); ++index) {
        if (!ScriptTable::At(index).Needs(Need::LayoutTables))
            continue;
        const std::vector<std::uint32_t> tags = ScriptTable::TagsOf(index);
        if (std::any_of(tags.begin(), tags.end(), [&listed](hb_tag_t tag) {
                return std::find(listed.begin(), listed.end(), tag) != listed.end();
            }))
            carried |= std::uint64_t(1) << index;
    }
    return carried;
}

} // namespace krax::fonts
