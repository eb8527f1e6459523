/*
 * Looks elements up by binary search, which needs kElements sorted by name and the name in lower
 * case.
 */
#include "controls/networkpage/PageAllowList.h"

namespace krax::controls::PageAllowList {

const Element* find(std::string_view name)
{
    const auto found =
        std::lower_bound(std::begin(kElements), std::end(kElements), name,
                         [](const Element& rule, std::string_view key) { return rule.name < key; });
    // An unknown "blink" lands on "blockquote", hence the equality check.
    return found != std::end(kElements) && found->name == name ? found : nullptr;
}

} // namespace krax::controls::PageAllowList
