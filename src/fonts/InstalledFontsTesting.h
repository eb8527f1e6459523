#pragma once

#include "fonts/InstalledFonts.h"

#include <functional>
#include <utility>

namespace krax::fonts {

// For tests only: the read of the fonts held on its way.
class InstalledFontsTesting
{
public:
    // Called on the thread that reads the fonts, once the read has begun
    // and before it reads anything: tests hold the read there, as a font
    // file on a network file system that no longer answers holds it. Set
    // before the read begins; empty removes it.
    static void SetReadHook(std::function<void()> hook) { InstalledFonts::SetReadHook(std::move(hook)); }
};

} // namespace krax::fonts
