/*
 * Opens a face and fills three sets of scripts for it, a bit each by place in ScriptTable. Two
 * come straight from the layout table and outline readers; the third is worked out here from the
 * GSUB table or from the presence of Apple's tables. A file whose face can't be opened gives three
 * empty sets.
 */
#include "fonts/OpenTypeScripts.h"

#include "fonts/FontFaceFile.h"
#include "fonts/LayoutTableScripts.h"
#include "fonts/LetterOutlines.h"
#include "fonts/ScriptTable.h"

#include <hb-ot.h>
#include <hb.h>

#include <vector>

namespace krax::fonts {

std::uint64_t OpenTypeScripts::TakenBy(const char* file, int face)
{
    return TablesOf(file, face).taken;
}

OpenTypeScripts::Tables OpenTypeScripts::TablesOf(const char* file, int face)
{
    const FontFaceFile opened(file, face);
    if (!opened.Face())
        return {};
    return TablesOf(opened.Face());
}

OpenTypeScripts::Tables OpenTypeScripts::TablesOf(hb_face_t* face)
{
    using Need = ScriptTable::Need;
    Tables tables{0, LayoutTableScripts::CarriedBy(face), LetterOutlines::BlankIn(face)};
    // Apple's tables shape every script they hold.
    if (LayoutTableScripts::HasAppleTables(face)) {
        tables.taken = ScriptTable::AllThat(Need::TakenByGsub);
        return tables;
    }
    for (int index = 0; index < ScriptTable::kCount; ++index) {
        if (!ScriptTable::At(index).Needs(Need::TakenByGsub))
            continue;
        const std::vector<std::uint32_t> tags = ScriptTable::TagsOf(index);
        // True only when one of the script's own tags is listed: HarfBuzz returns false when it
        // falls back to 'DFLT' or 'latn', so a font with just those gets no bit.
        if (hb_ot_layout_table_select_script(face, HB_OT_TAG_GSUB, unsigned(tags.size()), tags.data(),
                                             nullptr, nullptr))
            tables.taken |= std::uint64_t(1) << index;
    }
    return tables;
}

} // namespace krax::fonts
