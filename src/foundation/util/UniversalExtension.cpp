#include "foundation/util/UniversalExtension.h"

#include "platform/SystemLog.h"
#include "platform/TextCoding.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace krax::foundation::UniversalExtension {
namespace {

// Groups the digits of a whole-number text by threes with commas.
QString groupThousands(const QString& digits)
{
    QString result;
    const int length = int(digits.size());
    for (int index = 0; index < length; ++index) {
        if (index > 0 && (length - index) % 3 == 0)
            result.append(QLatin1Char(','));
        result.append(digits.at(index));
    }
    return result;
}

QString hexDigits(char16_t code, qsizetype width)
{
    return QString::number(code, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

// The escape of one character in a log excerpt, or empty when it stands as it is.
QString logEscape(QChar character)
{
    switch (character.unicode()) {
    case '\\':
        return QStringLiteral("\\\\");
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    switch (character.category()) {
    case QChar::Other_Control:
        return QStringLiteral("\\x") + hexDigits(character.unicode(), 2);
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return QStringLiteral("\\u") + hexDigits(character.unicode(), 4);
    default:
        return {};
    }
}

// The byte order of bytes that show themselves to be UTF-16 by a byte-order
// mark or by the pattern of mostly Latin text in it: NUL bytes in every other
// position, in the same half of most of its code units. Bytes of one-byte
// encodings hold no NULs, or a stray one, so a text that is merely of even
// length is never taken for UTF-16 this way. Answers UTF-8 (tested next
// anyway) for anything else.
TextEncoding unmarkedUTF16Order(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArrayView("\xFF\xFE", 2)))
        return TextEncoding::UTF16LE;
    if (bytes.startsWith(QByteArrayView("\xFE\xFF", 2)))
        return TextEncoding::UTF16BE;
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return TextEncoding::UTF8;
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        evenNuls += bytes[at] == '\0';
        oddNuls += bytes[at + 1] == '\0';
    }
    const qsizetype units = bytes.size() / 2;
    if (oddNuls * 2 > units && oddNuls > evenNuls)
        return TextEncoding::UTF16LE;
    if (evenNuls * 2 > units && evenNuls > oddNuls)
        return TextEncoding::UTF16BE;
    return TextEncoding::UTF8;
}

} // namespace

qint32 toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (truncated <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(truncated);
}

QString logExcerpt(QStringView text)
{
    QStringView kept = text;
    if (kept.size() > kLogExcerptLength) {
        kept = kept.first(kLogExcerptLength);
        if (kept.back().isHighSurrogate())
            kept.chop(1); // never half a character
    }
    QString result;
    result.reserve(kept.size() + 3);
    for (const QChar character : kept) {
        const QString escape = logEscape(character);
        if (escape.isEmpty())
            result.append(character);
        else
            result.append(escape);
    }
    if (kept.size() < text.size())
        result.append(QStringLiteral("..."));
    return result;
}

double leadingNumber(QStringView text)
{
    int end = 0;
    const int length = int(text.size());
    const auto isDigit = [&](int at) {
        return at < length && text.at(at).isDigit() && text.at(at).unicode() < 128;
    };
    if (end < length && (text.at(end) == QLatin1Char('+') || text.at(end) == QLatin1Char('-')))
        ++end;
    const int digitsStart = end;
    while (isDigit(end))
        ++end;
    int mantissaDigits = end - digitsStart;
    if (end < length && text.at(end) == QLatin1Char('.') && isDigit(end + 1)) {
        ++end;
        while (isDigit(end)) {
            ++end;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    if (end < length && (text.at(end) == QLatin1Char('e') || text.at(end) == QLatin1Char('E'))) {
        int exponentEnd = end + 1;
        if (exponentEnd < length &&
            (text.at(exponentEnd) == QLatin1Char('+') || text.at(exponentEnd) == QLatin1Char('-')))
            ++exponentEnd;
        if (isDigit(exponentEnd)) {
            while (isDigit(exponentEnd))
                ++exponentEnd;
            end = exponentEnd;
        }
    }
    bool ok = false;
    const double value = text.first(end).toString().toDouble(&ok);
    // The prefix is a number by construction; the conversion fails only when it is out of
    // range, and then answers the infinity that the number stands closest to.
    return ok || std::isinf(value) ? value : 0;
}

QString JoinIntegerArrayTVX(const QList<qint32>& values, const QString& separator)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const qint32 value : values)
        parts.append(QString::number(value));
    return parts.join(separator);
}

QList<qint32> SplitIntegerArrayTVX(const QString& text, const QString& separator)
{
    QList<qint32> result;
    if (text.isEmpty())
        return result;
    for (const QString& part : text.split(separator, Qt::KeepEmptyParts, Qt::CaseInsensitive))
        result.append(toInt32(leadingNumber(part)));
    return result;
}

QString ToEnglishTVX(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

Text DecodingFromURLTVX(const Text& text)
{
    return EnsureUTF8EncodingTVX(Text(platform::TextCoding::decodeUrl(text.bytes())));
}

Text EnsureUTF8EncodingTVX(const Text& text)
{
    if (text.encoding() == TextEncoding::UTF8)
        return text;

    Text result = text;
    if (!result.encoding()) {
        for (const TextEncoding candidate :
             {unmarkedUTF16Order(text.bytes()), TextEncoding::UTF8, kSystemDefaultEncoding}) {
            if (result.isValidIn(candidate)) {
                result.defineEncoding(candidate);
                break;
            }
        }
    }
    result = result.convertedTo(TextEncoding::UTF8);
    if (!result.encoding()) {
        result.defineEncoding(kSystemDefaultEncoding);
        result = result.convertedTo(TextEncoding::UTF8);
        if (!result.encoding())
            platform::SystemLog::write(QStringLiteral("Failed to convert Text Encoding from Nil: ") +
                                       logExcerpt(text.toString()));
    }
    if (result.bytes().contains('\0')) {
        QByteArray bytes = result.bytes();
        bytes.replace(QByteArray(1, '\0'), QByteArray());
        result = Text(bytes, result.encoding());
    }
    return result;
}

QString HexPadTVX(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("00");
    if (text.size() == 1)
        return QLatin1Char('0') + text;
    return text;
}

QString ToStringTVX(double value, bool thousands, int decimals)
{
    if (decimals == -1 && value == std::floor(value))
        return QString::number(value + 0.0, 'f', 0); // "-#": a whole number, never grouped; -0 is 0

    // "-0.##" rounds to at most two decimals without trailing zeros; ".000"
    // (decimals >= 1) to exactly that many; no decimal part rounds to whole.
    const int places = decimals == -1 ? 2 : (decimals >= 1 ? decimals : 0);
    QString formatted = QString::number(std::fabs(value), 'f', places);
    if (decimals == -1 && formatted.contains(QLatin1Char('.'))) {
        while (formatted.endsWith(QLatin1Char('0')))
            formatted.chop(1);
    }
    if (formatted.endsWith(QLatin1Char('.')))
        formatted.chop(1);
    if (thousands) {
        const qsizetype point = formatted.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? formatted : formatted.left(point);
        formatted = groupThousands(whole) + (point < 0 ? QString() : formatted.mid(point));
    }
    const bool negative = value < 0 && formatted.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + formatted : formatted;
}

} // namespace krax::foundation::UniversalExtension
