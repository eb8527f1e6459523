/*
 * Converts between bytes in a labelled encoding and Qt strings, and builds Text on top of that.
 * Windows-1252 and ASCII are handled by hand, as is encoding to Latin-1; the remaining cases go to
 * Qt's converters through qtEncoding. Converting a Text decodes its bytes by the present label and
 * encodes the result for the target, while validity checks look at the bytes alone and ignore the
 * label.
 */
#include "foundation/values/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace krax::foundation {
namespace {

// Windows-1252 for the bytes 0x80 to 0x9F; the five undefined bytes map to the
// C1 control of the same value, as web browsers do.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Empty for the two encodings that are converted by hand. Callers dereference the result without a
// check, so they must deal with ASCII and WindowsLatin1 before calling.
std::optional<QStringConverter::Encoding> qtEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::UTF8:
        return QStringConverter::Utf8;
    case TextEncoding::UTF16:
        return QStringConverter::Utf16;
    case TextEncoding::UTF16BE:
        return QStringConverter::Utf16BE;
    case TextEncoding::UTF16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::UTF32:
        return QStringConverter::Utf32;
    case TextEncoding::UTF32BE:
        return QStringConverter::Utf32BE;
    case TextEncoding::UTF32LE:
        return QStringConverter::Utf32LE;
    case TextEncoding::ISOLatin1:
        return QStringConverter::Latin1;
    case TextEncoding::ASCII:
    case TextEncoding::WindowsLatin1:
        return std::nullopt;
    }
    return std::nullopt;
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString result;
    result.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Only 0x80 to 0x9F need the table; the other bytes equal their Unicode value. Byte 0x80
        // reads index 0 and becomes U+20AC, while 0xE9 stays U+00E9.
        result.append(value >= 0x80 && value < 0xA0 ? QChar(kWindows1252High[value - 0x80]) : QChar(value));
    }
    return result;
}

QByteArray encodeWindows1252(QStringView string)
{
    QByteArray result;
    result.reserve(string.size());
    for (const QChar character : string) {
        const char16_t unit = character.unicode();
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            result.append(static_cast<char>(unit));
            continue;
        }
        // Stays a question mark unless the table holds the character. U+0192 is found at index 3
        // and becomes byte 0x83.
        char encoded = '?';
        for (std::size_t index = 0; index < kWindows1252High.size(); ++index) {
            if (kWindows1252High[index] == unit) {
                encoded = static_cast<char>(0x80 + index);
                break;
            }
        }
        result.append(encoded);
    }
    return result;
}

} // namespace

QString decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::WindowsLatin1)
        return decodeWindows1252(bytes);
    if (encoding == TextEncoding::ASCII) {
        // Latin-1 maps one byte to one character, so a byte above 0x7F shows up as a character
        // above 0x7F and can be replaced in place.
        QString result = QString::fromLatin1(bytes);
        for (QChar& character : result) {
            if (character.unicode() > 0x7F)
                character = QChar::ReplacementCharacter;
        }
        return result;
    }
    // The dereference relies on the two branches above having taken the encodings qtEncoding has
    // no answer for.
    QStringDecoder decoder(*qtEncoding(encoding), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encodeText(QStringView string, TextEncoding encoding)
{
    if (encoding == TextEncoding::WindowsLatin1)
        return encodeWindows1252(string);
    if (encoding == TextEncoding::ASCII || encoding == TextEncoding::ISOLatin1) {
        // The first 256 Unicode values are Latin-1 and the first 128 are ASCII, so a character
        // within the limit is its own byte value.
        const char16_t limit = encoding == TextEncoding::ASCII ? 0x7F : 0xFF;
        QByteArray result;
        result.reserve(string.size());
        for (const QChar character : string)
            result.append(character.unicode() <= limit ? static_cast<char>(character.unicode()) : '?');
        return result;
    }
    // No byte-order mark: marks are written separately, and only by the code that saves files.
    QStringEncoder encoder(*qtEncoding(encoding), QStringConverter::Flag::Stateless);
    return encoder.encode(string);
}

Text::Text(QByteArray bytes, std::optional<TextEncoding> encoding)
    : m_bytes(std::move(bytes))
    , m_encoding(encoding)
{}

Text Text::fromString(const QString& string, TextEncoding encoding)
{
    return Text(encodeText(string, encoding), encoding);
}

Text Text::convertedTo(TextEncoding target) const
{
    if (!m_encoding)
        return *this;
    // Bytes that already carry the target label are returned as they are, even when malformed,
    // instead of being altered by a round trip through a string.
    if (*m_encoding == target)
        return *this;
    // The Windows-1252 byte 0x80 decodes to U+20AC and comes out in UTF-8 as the three bytes E2 82
    // AC.
    return Text(encodeText(decodeText(m_bytes, *m_encoding), target), target);
}

bool Text::isValidIn(TextEncoding encoding) const
{
    switch (encoding) {
    case TextEncoding::WindowsLatin1:
    case TextEncoding::ISOLatin1:
        return true;
    case TextEncoding::ASCII:
        for (const char byte : m_bytes) {
            if (static_cast<unsigned char>(byte) > 0x7F)
                return false;
        }
        return true;
    case TextEncoding::UTF16:
    case TextEncoding::UTF16BE:
    case TextEncoding::UTF16LE:
        // UTF-16 is made of two-byte units, so an odd length means a cut-off unit.
        if (m_bytes.size() % 2 != 0)
            return false;
        break;
    case TextEncoding::UTF32:
    case TextEncoding::UTF32BE:
    case TextEncoding::UTF32LE:
        if (m_bytes.size() % 4 != 0)
            return false;
        break;
    case TextEncoding::UTF8:
        break;
    }
    QStringDecoder decoder(*qtEncoding(encoding), QStringConverter::Flag::Stateless);
    // The explicit QString matters: decode returns a lazy object that converts only when turned
    // into a string, and hasError below is meaningful only after that has happened.
    const QString decoded = decoder.decode(m_bytes);
    if (decoder.hasError())
        return false;
    // Qt's UTF-16 decoder passes unpaired surrogates through; they are not text.
    for (qsizetype index = 0; index < decoded.size(); ++index) {
        const QChar unit = decoded.at(index);
        // A high surrogate followed by a low one is a single character, so both are skipped: D83D
        // DE00 passes, but D83D alone or at the end fails.
        if (unit.isHighSurrogate() && index + 1 < decoded.size() && decoded.at(index + 1).isLowSurrogate())
            ++index;
        else if (unit.isSurrogate())
            return false;
    }
    return true;
}

QString Text::toString() const
{
    return decodeText(m_bytes, m_encoding.value_or(TextEncoding::UTF8));
}

} // namespace krax::foundation
