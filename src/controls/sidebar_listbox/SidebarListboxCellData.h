#pragma once

#include "foundation/values/Variant.h"

namespace krax::controls {

// What a sidebar list keeps about one cell once it is used: the tag its user
// gave it and whether it shows the list's own drawn checkbox.
struct SidebarListboxCellData
{
    SidebarListboxCellData() = default;
    SidebarListboxCellData(foundation::Variant tag, bool hasCheckbox)
        : HasCheckbox(hasCheckbox)
        , Tag(std::move(tag))
    {}

    bool HasCheckbox = false;
    foundation::Variant Tag;
};

} // namespace krax::controls
