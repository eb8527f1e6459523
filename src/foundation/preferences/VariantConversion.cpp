/*
 * Reads a variant as text, truth value or number, with different strictness for each purpose. The
 * three numeric readings share numberKind, which covers the true number kinds, and differ in what
 * they do with texts, booleans and dates. textForm stands apart and also supplies the key texts
 * when dictionaries are turned into property lists, so a change to its output changes the stored
 * keys.
 */
#include "foundation/preferences/VariantConversion.h"

#include "foundation/util/GlobalMethods.h"
#include "foundation/util/UniversalExtension.h"

#include <QLocale>

#include <cmath>

namespace krax::foundation::VariantConversion {
namespace {

QString shortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// For -12500 the magnitude is 12500, which splits into 1 and "2500"; without the trailing zeros
// that gives "-1.25". The padding to four digits matters for small amounts: 50 gives "0050" and so
// "0.005", not "0.5".
QString currencyText(Currency amount)
{
    // Exact: the amount is a whole number of ten-thousandths.
    const bool negative = amount.tenThousandths < 0;
    // Negated as unsigned, because the lowest 64-bit amount has no positive signed counterpart.
    const quint64 magnitude =
        negative ? quint64(0) - quint64(amount.tenThousandths) : quint64(amount.tenThousandths);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

// Booleans are left out because the callers treat them differently. A 64-bit integer beyond 2 to
// the power 53 may be rounded to the nearest double.
std::optional<double> numberKind(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Int32:
        return double(*value.as<qint32>());
    case Variant::Kind::Int64:
        return double(*value.as<qint64>());
    case Variant::Kind::Single:
        return double(*value.as<float>());
    case Variant::Kind::Double:
        return *value.as<double>();
    case Variant::Kind::Currency:
        return double(value.as<Currency>()->tenThousandths) / 10000.0;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QString> textForm(const Variant& value)
{
    switch (value.kind()) {
    case Variant::Kind::Nothing:
        // Nothing has a text, the empty one, as opposed to none; a dictionary key of nothing is
        // therefore kept.
        return QString();
    case Variant::Kind::Boolean:
        return *value.as<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Kind::Int32:
        return QString::number(*value.as<qint32>());
    case Variant::Kind::Int64:
        return QString::number(*value.as<qint64>());
    case Variant::Kind::Single:
        // The single is widened first, so the digits are those of the double: 0.1 gives
        // "0.10000000149011612".
        return shortestNumber(double(*value.as<float>()));
    case Variant::Kind::Double:
        return shortestNumber(*value.as<double>());
    case Variant::Kind::Currency:
        return currencyText(*value.as<Currency>());
    case Variant::Kind::Date:
        return value.as<Date>()->sqlDateTime();
    case Variant::Kind::Text:
        return value.as<Text>()->toString();
    // Alpha is turned into transparency, so opaque red gives "&h00FF0000". Only the digits are put
    // in capitals, the prefix stays small.
    case Variant::Kind::Color: {
        const QColor colour = *value.as<QColor>();
        const QString digits = QStringLiteral("%1%2%3%4")
                                   .arg(255 - colour.alpha(), 2, 16, QLatin1Char('0'))
                                   .arg(colour.red(), 2, 16, QLatin1Char('0'))
                                   .arg(colour.green(), 2, 16, QLatin1Char('0'))
                                   .arg(colour.blue(), 2, 16, QLatin1Char('0'));
        return QStringLiteral("&h") + digits.toUpper();
    }
    case Variant::Kind::Object:
        // Bytes that are not valid UTF-8 become replacement characters, so different blocks can
        // give the same text.
        if (const auto* block = value.as<MemoryBlock>())
            return QString::fromUtf8(*block);
        return std::nullopt;
    case Variant::Kind::Array:
        return std::nullopt;
    }
    return std::nullopt;
}

bool toBoolean(const Variant& value)
{
    if (const auto* flag = value.as<bool>())
        return *flag;
    if (const std::optional<double> number = numberKind(value))
        return GlobalMethods::CBool(*number);
    if (const auto* text = value.as<Text>())
        return GlobalMethods::CBool(text->toString());
    return false;
}

// Texts are read in the C locale whatever the user's settings: " 1.5 " gives 1.5, while "1,5" and
// "12 abc" give none.
std::optional<double> numericValue(const Variant& value)
{
    if (const std::optional<double> number = numberKind(value))
        return number;
    if (const auto* text = value.as<Text>()) {
        bool isNumber = false;
        const double number = text->toString().trimmed().toDouble(&isNumber);
        if (isNumber && std::isfinite(number))
            return number;
    }
    return std::nullopt;
}

// The lenient counterpart of numericValue: a text is never refused here, and true counts as 1.
std::optional<double> readAsNumber(const Variant& value)
{
    if (const std::optional<double> number = numberKind(value))
        return number;
    if (const auto* text = value.as<Text>())
        return UniversalExtension::leadingNumber(text->toString());
    if (const auto* flag = value.as<bool>())
        return *flag ? 1.0 : 0.0;
    if (const auto* date = value.as<Date>())
        return date->totalSeconds();
    return std::nullopt;
}

} // namespace krax::foundation::VariantConversion
