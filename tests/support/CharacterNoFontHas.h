#pragma once

#include "fonts/InstalledFonts.h"

#include <QChar>

namespace krax::test {

// A character no installed font has a glyph for, drawn as a box: one Unicode
// assigns to no one, which whatever fonts a machine has leave out (the first
// found from the end of the planes of letters and symbols down); 0 where
// every such character is some font's.
inline char32_t characterNoFontHas()
{
    for (char32_t c = 0x2FFFD; c >= 0x0378; --c) {
        if (QChar::category(c) == QChar::Other_NotAssigned && !fonts::InstalledFonts::AnyHas(c))
            return c;
    }
    return 0;
}

} // namespace krax::test
