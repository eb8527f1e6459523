#pragma once

#include "graphics/animation/AKRect.h"

#include <ostream>

namespace krax::graphics {

// Readable GoogleTest failure output.
inline void PrintTo(const AKRect& rect, std::ostream* out)
{
    *out << "{Left " << rect.Left << ", Top " << rect.Top << ", Width " << rect.Width << ", Height "
         << rect.Height << "}";
}

} // namespace krax::graphics
