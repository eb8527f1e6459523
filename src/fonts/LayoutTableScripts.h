#pragma once

#include <cstdint>

typedef struct hb_face_t hb_face_t;

namespace krax::fonts {

// What a face's layout tables carry of the scripts whose letters take their
// shapes from them (ScriptTable::Need::LayoutTables), read through HarfBuzz:
// a table it refuses as malformed carries nothing, as it then shapes by
// none.
class LayoutTableScripts
{
public:
    // The scripts (a bit for each, by its place in ScriptTable) shaped from
    // layout tables that the face has a GSUB or a GPOS table for, under a
    // tag HarfBuzz looks for (or, with Apple's extended table and no GSUB,
    // which HarfBuzz then shapes by, every one).
    static std::uint64_t CarriedBy(hb_face_t* face);
    // Whether the face has Apple's tables ('mort', 'morx'), which shape
    // every script they hold.
    static bool HasAppleTables(hb_face_t* face);
};

} // namespace krax::fonts
