#pragma once

#include "fonts/FaceColors.h"
#include "fonts/FontStyle.h"
#include "fonts/JoiningForms.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace krax::fonts {

// What the fonts installed on the machine hold, as the system's font
// configuration knows them: the same fonts the text engine chooses from.
//
// The families are taken in the order the configuration prefers them for
// the default sans-serif family in English, whatever the user's language:
// what depends on them (which font draws a page's text, what laying it out
// costs) does not change with the language either. The order for each
// script's language (FamiliesFor) is sorted with them. Read once for the
// program's run (the text engine, too, reads the fonts once), each face
// with them, and only read after: by a thread of their own that the program
// starts as it launches (ReadAhead), else by whichever thread asks first;
// every other thread that asks meanwhile waits for them. With a desktop's
// hundreds of families that read takes a good part of a second, which the
// interface thread must not spend: a page from the network asks nothing of
// them there before a thread of its own has (the page rebuilt for a view,
// NetworkPageStyle), and what it asks of them there otherwise it asks
// without waiting (AskWithoutWaiting, IsRead): the program's own pages (the
// release notes of a first run) are marked there as they are shown where the
// fonts are read, as they are when opened at a click long after the launch.
// The program's own font for glyphs no font has (MissingGlyphFont) is none
// of them.
class InstalledFonts
{
    friend class InstalledFontsTesting;

public:
    // The style text is drawn in, as far as the engine picks a face by it.
    using Style = FontStyle;

    // Starts reading the fonts on a thread of their own, so that whoever
    // asks first finds them read, or waits only for the rest of the read. On
    // the thread that runs the application; registers the program's own font
    // (MissingGlyphFont) first, as no other thread may read the font
    // configuration while it gains the font. The process waits for the
    // thread before it ends, for a while at most (ProcessEnd): it reads what
    // ending destroys.
    // Answers whether a thread reads them: none does when they are read
    // already or the system refused the thread, and they are then read where
    // first asked.
    static bool ReadAhead();
    // Whether the fonts are read, asking nothing that would read them or
    // wait for them.
    static bool IsRead();
    // Runs `ask`, every question it asks of the fonts on the calling thread
    // answered without reading them or waiting for them: from the fonts where
    // they are read as it begins, else, for the whole of it, as where they
    // cannot be read (no family, every character had), whatever the read
    // does meanwhile.
    static void AskWithoutWaiting(const std::function<void()>& ask);

    // Whether any installed font has a glyph for the character; if the fonts
    // cannot be read, every character counts as had.
    static bool AnyHas(char32_t character);

    // The families in the order, each once; the first is the default one,
    // which text is drawn in unless it asks for another.
    static int FamilyCount();
    static QString Family(int index);
    // The faces installed, each a font the font configuration weighs
    // whenever the text engine loads a font.
    static int FaceCount();
    // The family's index in the order, or -1 when it is none of them.
    static int IndexOf(const QString& family);
    // Whether the family (by its index) has a glyph for the character in
    // the face the text engine loads for the style (FamilyFaces). A family
    // whose glyphs the engine draws blank (FamilyColors) has none: no text
    // is drawn from it. Nor has a family any letter of a script some of whose
    // letters it leaves without outlines in that face (LetterOutlines), read
    // with its tables where it has letters of the script: counted
    // (FontReads).
    static bool FamilyHas(int index, char32_t character, Style style);
    // The style name of the face the text engine loads for the family (by
    // its index) in the style (FamilyFaces::StyleName): a font of the family
    // that asks for it in another style has the engine load that face,
    // slanted or emboldened as it does the faces of a family with none of
    // that style. Empty where the family's faces do not answer to one name.
    static QString FaceStyleName(int index, Style style);
    // Whether the family (by its index) draws the letter of a joined script
    // in the form (JoiningForms) with a glyph of its own, in the face the
    // text engine loads for the style; where it may load one of several, in
    // all of them. Reads the faces asked about, each once for the run, the
    // first time: counted (FontReads).
    static bool FamilyJoins(int index, char32_t letter, JoiningForms::Form form, Style style);
    // Whether the family (by its index) draws its glyphs each as wide as the
    // next, or in one of two widths, as the cells of a terminal.
    static bool FamilyIsMonospaced(int index);
    // Whether the family (by its index) draws its glyphs in colour, as an
    // emoji font does: the text engine reads each such glyph anew (a bitmap
    // to decode) unless it is among the few it met last.
    static bool FamilyIsColored(int index);
    // How the text engine draws the family's glyphs (by its index) in
    // colour: in colour from bitmaps (FamilyIsColored), or not at all. The
    // faces the configuration says draw in colour are read for it with the
    // fonts, each once: counted (FontReads).
    static FaceColors::Kind FamilyColors(int index);
    // Whether the family (by its index), drawn in colour, draws the sequence
    // of characters (by its key, ColorSequences::Extend) as one glyph, as its
    // layout tables combine it: read with its colours, from the same read.
    // Where it does not, the engine draws the sequence's pieces.
    static bool FamilyCombines(int index, std::uint64_t sequence);
    // Whether the text engine takes the family (by its index) for text of
    // the script in the style: for the scripts it shapes only through
    // OpenType tables (OpenTypeScripts), only where the family has characters
    // of the script and the face of it the engine loads for the style
    // (FamilyFaces) lists the script; for the others, always. Where it does
    // not, it looks through every other font for one it takes, for each size
    // and style, a space of such text as much as a letter.
    static bool FamilyTakes(int index, QChar::Script script, Style style);
    // Whether the family (by its index) has layout tables for the script
    // (LayoutTableScripts) in the face the text engine loads for the style;
    // where it may load one of several, in all of them. Always, for a
    // script any font with the glyphs draws. Read with the fonts, each face
    // once, from the faces read for FamilyTakes: counted (FontReads).
    static bool FamilyCarries(int index, QChar::Script script, Style style);
    // The families that have letters of the language (ScriptLanguages, as
    // the configuration lists them), by their indexes, in the order the
    // configuration prefers them for text of that language: sorted with the
    // fonts, once for the run (by the thread that reads them, never the
    // interface thread). None for a language not among those, or where the
    // fonts cannot be read.
    static std::span<const int> FamiliesFor(const QString& language);
    // The index of the first family that has a glyph for the character
    // (FamilyHas), or -1 when none has one.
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

private:
    // See InstalledFontsTesting.
    static void SetReadHook(std::function<void()> hook);
};

} // namespace krax::fonts
