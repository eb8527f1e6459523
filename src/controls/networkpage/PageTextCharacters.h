#pragma once

#include <QByteArray>
#include <QChar>
#include <QStringView>

#include <string_view>

namespace krax::controls {

// The characters of a page's text as the rebuilder weighs them, one at a
// time from UTF-8.
class PageTextCharacters
{
public:
    // The next character of `text` from `at`, which it moves past it; a
    // byte that starts no character of UTF-8 reads as U+FFFD.
    static char32_t Next(std::string_view text, std::size_t& at);
    static void Append(QByteArray& out, char32_t character);

    // A control character as the layout is to show it: as the visible glyph
    // it is in HTML, any other symbol to the layout. Qt draws most of them as
    // the font's box, which serves; but it takes a line tabulation and a next
    // line for white space, and the separators U+001C-U+001F for breaks in
    // the direction of the text, so those are shown as the replacement
    // character. HTML's own white space, and every other character, stays.
    static constexpr char32_t Shown(char32_t c)
    {
        return c == 0x0B || (c >= 0x1C && c <= 0x1F) || c == 0x85 ? char32_t(0xFFFD) : c;
    }

    // A combining mark, as the text engine's own tables class it (those of
    // Qt's Unicode version): the engine lays it out in the item of the
    // character before it, whatever its script. Where a cluster ends is
    // GraphemeClusters', from Unicode's data.
    static bool IsMark(char32_t character);
    // Whether a line may break after the character as after a space: the
    // ideographs and kana of text written without spaces, and their
    // punctuation.
    static bool BreaksAfter(char32_t character);

    // Whether the character is one of the page's text as it is shown, and
    // counted so by the rebuilder, when it cuts a page after so many, as in
    // the text the layout holds: not white space, nor a line break, nor what
    // the layout puts in for a picture or a table's edges. In code points,
    // whatever the plane.
    static constexpr bool IsShown(char32_t c)
    {
        return !IsSpace(c) && !IsSeparator(c) && c != 0xFFFC && c != 0xFDD0 && c != 0xFDD1;
    }
    // Calls `each` with every character of the text, a surrogate pair as one.
    template <typename Each>
    static void EachCodePoint(QStringView text, Each&& each)
    {
        for (qsizetype at = 0; at < text.size(); ++at) {
            char32_t c = text[at].unicode();
            if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[at], text[at + 1]);
                ++at;
            }
            each(c);
        }
    }

    // Line and paragraph separators: line breaks of their own.
    static constexpr bool IsSeparator(char32_t character)
    {
        return character == 0x2028 || character == 0x2029;
    }

    // HTML's white space, which runs of are one space in the layout.
    static constexpr bool IsSpace(char32_t c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    static constexpr bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
    // A character of an element's or an attribute's name, as the parser reads one.
    static constexpr bool IsNameCharacter(char c)
    {
        return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_' || c == '.';
    }
};

} // namespace krax::controls
