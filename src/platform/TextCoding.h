#pragma once

#include <QByteArray>
#include <QString>

// URL and HTML text coding, byte-exact in both directions.
namespace krax::platform::TextCoding {

// URL encoding of a byte string: every byte but the unreserved characters of
// RFC 3986 (A-Z a-z 0-9 - . _ ~) becomes "%" and two upper-case hexadecimal
// digits, so a space is "%20" and "+" is "%2B".
QByteArray encodeUrl(const QByteArray& bytes);

// The inverse of encodeUrl: every "%" followed by two hexadecimal
// digits becomes that byte; everything else, "+" included, is kept as it is.
// The resulting bytes are not checked or converted in any way:
// decodeUrl(encodeUrl(b)) == b for every byte string b.
QByteArray decodeUrl(const QByteArray& bytes);

// HTML entities and character references replaced by their characters: the
// named entities of HTML 4.01 plus "&apos;" (case-sensitive, each with its
// closing ";"), decimal "&#NNN;" and hexadecimal "&#xHHH;" references. A
// reference to no character (0, a surrogate, beyond U+10FFFF), an unknown
// name or a reference without its ";" is left as it is.
QString decodeHtml(const QString& text);

} // namespace krax::platform::TextCoding
