#pragma once

#include <plist/plist.h>

#include <memory>

namespace krax::tools {

// Owns a libplist node tree and frees it with plist_free.
struct PlistDeleter
{
    void operator()(plist_t node) const
    {
        if (node)
            plist_free(node);
    }
};

using PlistHandle = std::unique_ptr<void, PlistDeleter>;

} // namespace krax::tools
