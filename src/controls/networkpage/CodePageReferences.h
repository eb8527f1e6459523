#pragma once

#include <QByteArray>

namespace krax::controls {

// HTML reads a number reference to 128-159 ("&#146;", "&#x92;") as the
// character of the Windows code page 1252 at that place, a right quotation
// mark here; libxml2 reads it as the control character of that number, the
// same as that character standing in the page, which HTML keeps as it is.
// A reference to a surrogate (U+D800-U+DFFF), which stands for no character
// alone, HTML reads as the replacement character; libxml2 drops it. Each
// such reference is written anew, before the parser reads the page, as a
// reference to the character HTML reads; the five places that code page
// leaves empty stay as they are.
//
// References are found as the parser reads them: "&#", an "x" for hex, the
// digits up to the first that is none, and a semicolon if there is one.
// Rewritten where the parser reads no references, in a comment or a script,
// one changes nothing of the page's structure.
class CodePageReferences
{
public:
    // The page as UTF-8; answers the same bytes when it has no such reference.
    static QByteArray Resolved(const QByteArray& page);
};

} // namespace krax::controls
