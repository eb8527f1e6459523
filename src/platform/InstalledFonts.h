#pragma once

#include <QString>

namespace krax::platform {

// What the fonts installed on the machine hold, as the system's font
// configuration knows them: the same fonts the text engine chooses from.
//
// The families are taken in the order the configuration prefers them for
// the default sans-serif family in English, whatever the user's language:
// what depends on them (which font draws a page's text, what laying it out
// costs) does not change with the language either. Read once for the
// program's run (the text engine, too, reads the fonts once), by whichever
// thread asks first, and only read after.
class InstalledFonts
{
public:
    // Whether any installed font has a glyph for the character; if the fonts
    // cannot be read, every character counts as had.
    static bool AnyHas(char32_t character);

    // The families in the order, each once; the first is the default one,
    // which text is drawn in unless it asks for another.
    static int FamilyCount();
    static QString Family(int index);
    // The family's index in the order, or -1 when it is none of them.
    static int IndexOf(const QString& family);
    // Whether the family (by its index) has a glyph for the character.
    static bool FamilyHas(int index, char32_t character);
    // The index of the first family that has a glyph for the character, or
    // -1 when none has one.
    static int FirstWith(char32_t character);

    // The default family, or an empty name when the fonts cannot be read.
    static QString DefaultFamily();
    // The monospaced family, in which preformatted text is drawn: the first
    // the configuration prefers for the generic monospaced family in
    // English, whatever the user's language (by its index in the order,
    // the default family's when the fonts cannot be read); an empty name
    // when they cannot be read.
    static int MonospacedIndex();
    static QString MonospacedFamily();
};

} // namespace krax::platform
