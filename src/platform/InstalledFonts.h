#pragma once

#include <QString>

#include <optional>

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

    // The family of an installed font that has a glyph for the character,
    // the first in the order the font configuration prefers fonts for the
    // default family, or none when no font has one. The fonts are sorted
    // once for the program's run.
    static std::optional<QString> FamilyWith(char32_t character);

    // Whether the font the configuration gives for the default sans-serif
    // family, the one text is drawn in unless it asks for another, has a
    // glyph for the character: what it lacks is drawn from other fonts. The
    // same whatever the user's language, so that what depends on it does
    // not change with the language either.
    // Read once for the program's run; if the font cannot be read, every
    // character counts as had.
    static bool DefaultHas(char32_t character);
};

} // namespace krax::platform
