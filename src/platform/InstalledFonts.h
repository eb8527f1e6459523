#pragma once

namespace krax::platform {

// What the fonts installed on the machine hold, as the system's font
// configuration knows them: the same fonts the text engine chooses from.
class InstalledFonts
{
public:
    // Whether any installed font has a glyph for the character. Read once
    // for the program's run (the text engine, too, reads the fonts once); if
    // the fonts cannot be read, every character counts as had.
    static bool AnyHas(char32_t character);
};

} // namespace krax::platform
