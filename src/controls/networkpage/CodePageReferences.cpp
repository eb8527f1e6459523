/*
 * Scans the page's bytes once from left to right for numeric references and builds a second buffer
 * only once one must change. Unchanged stretches are copied in bulk: `copied` marks how far the
 * input has reached the output, and `at` how far it has been read.
 */
#include "controls/networkpage/CodePageReferences.h"

#include <algorithm>
#include <string_view>

namespace krax::controls {
namespace {

// The characters of the code page at 128-159.
constexpr char16_t kPlaces[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Gives -1 for a character that is no digit in the base, which ends the caller's loop over the
// digits.
int digit(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray CodePageReferences::Resolved(const QByteArray& page)
{
    const std::string_view text(page.constData(), std::size_t(page.size()));
    QByteArray out;
    std::size_t copied = 0;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at)) {
        const std::size_t reference = at;
        at += 2;
        const int base = at < text.size() && (text[at] == 'x' || text[at] == 'X') ? 16 : 10;
        if (base == 16)
            ++at;
        const std::size_t digits = at;
        // Held past the largest character, so that no number overflows.
        long value = 0;
        for (int next = 0; at < text.size() && (next = digit(text[at], base)) >= 0; ++at)
            value = std::min(value * base + next, 0x110000L);
        const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        // The range tests come before the table lookup and keep its index within 0-31. A place
        // that maps to itself, such as 0x81, is left alone, as is "&#" with no digits.
        if (at == digits || (!surrogate && (value < 0x80 || value > 0x9F || kPlaces[value - 0x80] == value)))
            continue;
        if (at < text.size() && text[at] == ';')
            ++at;
        if (out.isEmpty())
            out.reserve(page.size() + 16);
        out.append(text.data() + copied, qsizetype(reference - copied));
        // For "&#146;" the value is 0x92, so entry 18, 0x2019, is written as "&#8217;".
        out += "&#" + QByteArray::number(surrogate ? 0xFFFD : int(kPlaces[value - 0x80])) + ';';
        copied = at;
    }
    // Any rewrite moves `copied` past at least "&#" and a digit, so zero means nothing changed.
    if (copied == 0)
        return page;
    out.append(text.data() + copied, qsizetype(text.size() - copied));
    return out;
}

} // namespace krax::controls
