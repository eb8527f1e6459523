/*
 * Percent-codes bytes for URLs, and decodes them and HTML references, with functions that share
 * nothing but a constant table. Both decoders read their input once, left to right, and copy what
 * they can't decode, so malformed input is no error and decoded output isn't decoded again:
 * "&amp;lt;" gives "&lt;". decodeHtml cuts out the text between "&" and ";" and hands it to
 * numericReference when it starts with "#", otherwise to namedEntity; an empty answer from either
 * leaves the "&" as plain text.
 */
#include "platform/TextCoding.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace krax::platform::TextCoding {
namespace {

// One named entity: its name without the "&" and ";", and the single character it stands for.
struct Entity
{
    const char* name;
    char32_t codePoint;
};

// Sorted by name in byte order, for binary search.
constexpr Entity kEntities[] = {
    {"AElig", 0xC6},     {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Agrave", 0xC0},   {"Alpha", 0x391},
    {"Aring", 0xC5},     {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Beta", 0x392},    {"Ccedil", 0xC7},
    {"Chi", 0x3A7},      {"Dagger", 0x2021}, {"Delta", 0x394},   {"ETH", 0xD0},      {"Eacute", 0xC9},
    {"Ecirc", 0xCA},     {"Egrave", 0xC8},   {"Epsilon", 0x395}, {"Eta", 0x397},     {"Euml", 0xCB},
    {"Gamma", 0x393},    {"Iacute", 0xCD},   {"Icirc", 0xCE},    {"Igrave", 0xCC},   {"Iota", 0x399},
    {"Iuml", 0xCF},      {"Kappa", 0x39A},   {"Lambda", 0x39B},  {"Mu", 0x39C},      {"Ntilde", 0xD1},
    {"Nu", 0x39D},       {"OElig", 0x152},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Ograve", 0xD2},
    {"Omega", 0x3A9},    {"Omicron", 0x39F}, {"Oslash", 0xD8},   {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"Phi", 0x3A6},      {"Pi", 0x3A0},      {"Prime", 0x2033},  {"Psi", 0x3A8},     {"Rho", 0x3A1},
    {"Scaron", 0x160},   {"Sigma", 0x3A3},   {"THORN", 0xDE},    {"Tau", 0x3A4},     {"Theta", 0x398},
    {"Uacute", 0xDA},    {"Ucirc", 0xDB},    {"Ugrave", 0xD9},   {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E},       {"Yacute", 0xDD},   {"Yuml", 0x178},    {"Zeta", 0x396},    {"aacute", 0xE1},
    {"acirc", 0xE2},     {"acute", 0xB4},    {"aelig", 0xE6},    {"agrave", 0xE0},   {"alefsym", 0x2135},
    {"alpha", 0x3B1},    {"amp", 0x26},      {"and", 0x2227},    {"ang", 0x2220},    {"apos", 0x27},
    {"aring", 0xE5},     {"asymp", 0x2248},  {"atilde", 0xE3},   {"auml", 0xE4},     {"bdquo", 0x201E},
    {"beta", 0x3B2},     {"brvbar", 0xA6},   {"bull", 0x2022},   {"cap", 0x2229},    {"ccedil", 0xE7},
    {"cedil", 0xB8},     {"cent", 0xA2},     {"chi", 0x3C7},     {"circ", 0x2C6},    {"clubs", 0x2663},
    {"cong", 0x2245},    {"copy", 0xA9},     {"crarr", 0x21B5},  {"cup", 0x222A},    {"curren", 0xA4},
    {"dArr", 0x21D3},    {"dagger", 0x2020}, {"darr", 0x2193},   {"deg", 0xB0},      {"delta", 0x3B4},
    {"diams", 0x2666},   {"divide", 0xF7},   {"eacute", 0xE9},   {"ecirc", 0xEA},    {"egrave", 0xE8},
    {"empty", 0x2205},   {"emsp", 0x2003},   {"ensp", 0x2002},   {"epsilon", 0x3B5}, {"equiv", 0x2261},
    {"eta", 0x3B7},      {"eth", 0xF0},      {"euml", 0xEB},     {"euro", 0x20AC},   {"exist", 0x2203},
    {"fnof", 0x192},     {"forall", 0x2200}, {"frac12", 0xBD},   {"frac14", 0xBC},   {"frac34", 0xBE},
    {"frasl", 0x2044},   {"gamma", 0x3B3},   {"ge", 0x2265},     {"gt", 0x3E},       {"hArr", 0x21D4},
    {"harr", 0x2194},    {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},   {"icirc", 0xEE},
    {"iexcl", 0xA1},     {"igrave", 0xEC},   {"image", 0x2111},  {"infin", 0x221E},  {"int", 0x222B},
    {"iota", 0x3B9},     {"iquest", 0xBF},   {"isin", 0x2208},   {"iuml", 0xEF},     {"kappa", 0x3BA},
    {"lArr", 0x21D0},    {"lambda", 0x3BB},  {"lang", 0x2329},   {"laquo", 0xAB},    {"larr", 0x2190},
    {"lceil", 0x2308},   {"ldquo", 0x201C},  {"le", 0x2264},     {"lfloor", 0x230A}, {"lowast", 0x2217},
    {"loz", 0x25CA},     {"lrm", 0x200E},    {"lsaquo", 0x2039}, {"lsquo", 0x2018},  {"lt", 0x3C},
    {"macr", 0xAF},      {"mdash", 0x2014},  {"micro", 0xB5},    {"middot", 0xB7},   {"minus", 0x2212},
    {"mu", 0x3BC},       {"nabla", 0x2207},  {"nbsp", 0xA0},     {"ndash", 0x2013},  {"ne", 0x2260},
    {"ni", 0x220B},      {"not", 0xAC},      {"notin", 0x2209},  {"nsub", 0x2284},   {"ntilde", 0xF1},
    {"nu", 0x3BD},       {"oacute", 0xF3},   {"ocirc", 0xF4},    {"oelig", 0x153},   {"ograve", 0xF2},
    {"oline", 0x203E},   {"omega", 0x3C9},   {"omicron", 0x3BF}, {"oplus", 0x2295},  {"or", 0x2228},
    {"ordf", 0xAA},      {"ordm", 0xBA},     {"oslash", 0xF8},   {"otilde", 0xF5},   {"otimes", 0x2297},
    {"ouml", 0xF6},      {"para", 0xB6},     {"part", 0x2202},   {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6},      {"pi", 0x3C0},      {"piv", 0x3D6},     {"plusmn", 0xB1},   {"pound", 0xA3},
    {"prime", 0x2032},   {"prod", 0x220F},   {"prop", 0x221D},   {"psi", 0x3C8},     {"quot", 0x22},
    {"rArr", 0x21D2},    {"radic", 0x221A},  {"rang", 0x232A},   {"raquo", 0xBB},    {"rarr", 0x2192},
    {"rceil", 0x2309},   {"rdquo", 0x201D},  {"real", 0x211C},   {"reg", 0xAE},      {"rfloor", 0x230B},
    {"rho", 0x3C1},      {"rlm", 0x200F},    {"rsaquo", 0x203A}, {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"scaron", 0x161},   {"sdot", 0x22C5},   {"sect", 0xA7},     {"shy", 0xAD},      {"sigma", 0x3C3},
    {"sigmaf", 0x3C2},   {"sim", 0x223C},    {"spades", 0x2660}, {"sub", 0x2282},    {"sube", 0x2286},
    {"sum", 0x2211},     {"sup", 0x2283},    {"sup1", 0xB9},     {"sup2", 0xB2},     {"sup3", 0xB3},
    {"supe", 0x2287},    {"szlig", 0xDF},    {"tau", 0x3C4},     {"there4", 0x2234}, {"theta", 0x3B8},
    {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE},    {"tilde", 0x2DC},   {"times", 0xD7},
    {"trade", 0x2122},   {"uArr", 0x21D1},   {"uacute", 0xFA},   {"uarr", 0x2191},   {"ucirc", 0xFB},
    {"ugrave", 0xF9},    {"uml", 0xA8},      {"upsih", 0x3D2},   {"upsilon", 0x3C5}, {"uuml", 0xFC},
    {"weierp", 0x2118},  {"xi", 0x3BE},      {"yacute", 0xFD},   {"yen", 0xA5},      {"yuml", 0xFF},
    {"zeta", 0x3B6},     {"zwj", 0x200D},    {"zwnj", 0x200C},
};

// Looks the name up by binary search, in its exact letter case: "Dagger" and "dagger" are
// different entries. Latin-1 is enough for the key, since the table's names are plain ASCII.
std::optional<char32_t> namedEntity(const QString& name)
{
    const QByteArray key = name.toLatin1();
    const auto* end = std::end(kEntities);
    const auto* found =
        std::lower_bound(std::begin(kEntities), end, key, [](const Entity& entity, const QByteArray& wanted) {
            // This must order names just as the table does: capitals before small letters, and a
            // prefix before the longer name, as "sup" before "sup1". An entry added out of that
            // order can make lookups fail.
            return std::strcmp(entity.name, wanted.constData()) < 0;
        });
    // lower_bound gives the first entry not below the key, which for an unknown name is a
    // neighbour or the end: "foo" lands on "forall". Only an equal name counts as found.
    if (found != end && key == found->name)
        return found->codePoint;
    return std::nullopt;
}

// Checks the form first, then converts, then checks the value, so that a result is always a code
// point that can stand alone. "x41" and "65" both give U+0041.
std::optional<char32_t> numericReference(QStringView digits)
{
    // digits is the part after "&#": "123" or "x1F".
    int base = 10;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('x') || digits.front() == QLatin1Char('X'))) {
        base = 16;
        digits = digits.mid(1);
    }
    // Eight digits fit 32 bits in either base (FFFFFFFF at most), so the conversion below can't
    // overflow. Leading zeros count towards the eight.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    // toUInt alone would be too lenient: it also takes a sign, surrounding spaces and, in base 16,
    // a "0x" prefix, so "x0x41" would pass as 65.
    for (const QChar character : digits) {
        const char16_t unit = character.unicode();
        const bool decimal = unit >= u'0' && unit <= u'9';
        const bool hex = decimal || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
        if (base == 10 ? !decimal : !hex)
            return std::nullopt;
    }
    bool ok = false;
    const uint value = digits.toString().toUInt(&ok, base);
    // Surrogates are only halves of a UTF-16 pair, and nothing lies above 0x10FFFF: "xD800" and
    // "1114112" (0x110000) are both refused.
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return char32_t(value);
}

} // namespace

// Qt's default leaves just the unreserved characters as they are. "%" itself is encoded too, which
// makes the way back exact: "%41" becomes "%2541", and decodeUrl turns that into "%41" again.
QByteArray encodeUrl(const QByteArray& bytes)
{
    return bytes.toPercentEncoding();
}

QByteArray decodeUrl(const QByteArray& bytes)
{
    // Not QByteArray::fromPercentEncoding: it turns "%" followed by anything
    // into a byte, so "%zz" would not come back as it was.
    const auto hexValue = [](char digit) -> int {
        if (digit >= '0' && digit <= '9')
            return digit - '0';
        if (digit >= 'a' && digit <= 'f')
            return digit - 'a' + 10;
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
        return -1;
    };
    QByteArray result;
    // Decoding never lengthens the text, so this one reservation is enough.
    result.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        // Both digits must lie inside the array: a "%" or "%4" at the very end is copied as it
        // stands.
        if (bytes.at(at) == '%' && at + 2 < bytes.size()) {
            const int high = hexValue(bytes.at(at + 1));
            const int low = hexValue(bytes.at(at + 2));
            if (high >= 0 && low >= 0) {
                // For "%2B" this is 2 * 16 + 11 = 43, the byte for "+". Skipping two here and one
                // in the loop header passes the whole triplet.
                result.append(char(high * 16 + low));
                at += 2;
                continue;
            }
        }
        result.append(bytes.at(at));
    }
    return result;
}

QString decodeHtml(const QString& text)
{
    // Without an "&" there is nothing to decode, and the text is returned without building a
    // second string.
    if (!text.contains(QLatin1Char('&')))
        return text;

    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype ampersand = text.indexOf(QLatin1Char('&'), at);
        if (ampersand < 0) {
            result.append(QStringView(text).mid(at));
            break;
        }
        // The plain text before the "&" is copied in one piece, which may be empty.
        result.append(QStringView(text).mid(at, ampersand - at));
        // Names and numbers are short; a ";" further away belongs to something else.
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), ampersand + 1);
        std::optional<char32_t> character;
        // The first test keeps the body from being empty, as in "&;", so front() below is valid.
        // The second allows a body of up to 11 characters; the longest that can succeed has 10:
        // "#x" and eight digits.
        if (semicolon > ampersand + 1 && semicolon - ampersand <= 12) {
            const QStringView body = QStringView(text).mid(ampersand + 1, semicolon - ampersand - 1);
            if (body.front() == QLatin1Char('#'))
                character = numericReference(body.mid(1));
            else
                character = namedEntity(body.toString());
        }
        if (character) {
            // A code point above U+FFFF becomes two UTF-16 units here, so a cast to QChar would
            // not do.
            result.append(QString::fromUcs4(&*character, 1));
            at = semicolon + 1;
        } else {
            // Only the "&" is given up, and the search resumes right after it, since a real
            // reference may begin inside the rejected body: "&foo&amp;" gives "&foo&".
            result.append(QLatin1Char('&'));
            at = ampersand + 1;
        }
    }
    return result;
}

} // namespace krax::platform::TextCoding
