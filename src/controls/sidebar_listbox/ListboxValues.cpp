/*
 * Turns variant values into text and numbers so that rows can be compared and searched. The
 * conversions probe the stored type branch by branch, and NumberOf hands what it has no branch for
 * to Val by way of TextOf. Val reads a numeric prefix, whereas IsNumeric wants the whole text to
 * parse: "12 apples" is not numeric, yet NumberOf gives 12.
 */
#include "controls/sidebar_listbox/ListboxValues.h"

namespace krax::controls::ListboxValues {

// The text form of a value as the list compares and searches it.
QString TextOf(const foundation::Variant& value)
{
    if (const auto* text = value.as<foundation::Text>())
        return text->toString();
    if (const auto* number = value.as<qint32>())
        return QString::number(*number);
    if (const auto* number = value.as<qint64>())
        return QString::number(*number);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3".
    if (const auto* number = value.as<double>())
        return QString::number(*number, 'g', 15);
    // A float holds about seven digits; at fifteen, 0.1f would read 0.100000001490116.
    if (const auto* number = value.as<float>())
        return QString::number(static_cast<double>(*number), 'g', 7);
    if (const auto* flag = value.as<bool>())
        return *flag ? QStringLiteral("True") : QStringLiteral("False");
    return {};
}

// The number a text begins with (after leading blanks), 0 when it begins
// with none, as the framework's Val.
double Val(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    const auto digits = [&](qsizetype from) {
        qsizetype at = from;
        while (at < trimmed.size() && trimmed.at(at).isDigit())
            ++at;
        return at;
    };
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    const qsizetype intEnd = digits(end);
    qsizetype at = intEnd;
    bool any = intEnd > end;
    if (at < trimmed.size() && trimmed.at(at) == QLatin1Char('.')) {
        const qsizetype fracEnd = digits(at + 1);
        // Digits on either side of the point are enough, so ".5" passes, while "." or "-" alone
        // gives 0.
        any = any || fracEnd > at + 1;
        at = fracEnd;
    }
    if (!any)
        return 0;
    if (at < trimmed.size() && (trimmed.at(at) == QLatin1Char('e') || trimmed.at(at) == QLatin1Char('E'))) {
        qsizetype expAt = at + 1;
        if (expAt < trimmed.size() &&
            (trimmed.at(expAt) == QLatin1Char('-') || trimmed.at(expAt) == QLatin1Char('+')))
            ++expAt;
        const qsizetype expEnd = digits(expAt);
        if (expEnd > expAt)
            at = expEnd;
    }
    return trimmed.left(at).toDouble();
}

bool IsNumericText(const QString& text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    trimmed.toDouble(&ok);
    return ok && !trimmed.isEmpty();
}

// Whether a value is a number, or a text that reads as one.
bool IsNumeric(const foundation::Variant& value)
{
    switch (value.kind()) {
    case foundation::Variant::Kind::Int32:
    case foundation::Variant::Kind::Int64:
    case foundation::Variant::Kind::Single:
    case foundation::Variant::Kind::Double:
    case foundation::Variant::Kind::Currency:
        return true;
    case foundation::Variant::Kind::Text:
        return IsNumericText(TextOf(value));
    default:
        return false;
    }
}

double NumberOf(const foundation::Variant& value)
{
    if (const auto* number = value.as<qint32>())
        return *number;
    // Beyond 2^53 neighbouring integers can become the same double and so compare as equal.
    if (const auto* number = value.as<qint64>())
        return static_cast<double>(*number);
    if (const auto* number = value.as<double>())
        return *number;
    if (const auto* number = value.as<float>())
        return *number;
    // The amount is an integer count of ten-thousandths: 12345 gives 1.2345.
    if (const auto* money = value.as<foundation::Currency>())
        return static_cast<double>(money->tenThousandths) / 10000.0;
    // A Boolean ends here too, and both "True" and "False" give 0.
    return Val(TextOf(value));
}

} // namespace krax::controls::ListboxValues
