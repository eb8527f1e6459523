/*
 * Turns dates into UTC stamps or locale-dependent display text, and reads stamps back. Writers
 * first bring the moment to offset 0 and then format its fields; the reader takes the fields as
 * UTC and only then applies the local offset. Reading is lenient: fields pass through one helper
 * that yields 0 for what it cannot use.
 */
#include "foundation/util/ExtensionDate.h"

#include "foundation/util/UniversalExtension.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace krax::foundation::ExtensionDate {
namespace {

// A number zero-filled to at least the width, the sign in front.
QString padded(int value, int width)
{
    // Widened before abs, since the smallest int has no positive counterpart in 32 bits. The sign
    // is not counted in the width: -5 at width 4 gives "-0005".
    const QString digits = QString::number(std::abs(qint64(value))).rightJustified(width, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// The field at the position, by the number it begins with, its fraction dropped; 0 when missing.
int fieldAt(const QStringList& fields, qsizetype index)
{
    if (index >= fields.size())
        return 0;
    const double value = std::trunc(UniversalExtension::leadingNumber(fields.at(index)));
    // Written as a negated range test so that NaN, which fails both comparisons, also ends as 0
    // and never reaches the cast, undefined for values int cannot hold.
    if (!(value > double(std::numeric_limits<int>::min()) && value < double(std::numeric_limits<int>::max())))
        return 0;
    return int(value);
}

// A date format with its weekday and month names in their abbreviated forms.
QString abbreviatedDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // For example, "dddd, MMMM d, yyyy" becomes "ddd, MMM d, yyyy".
    format.replace(QStringLiteral("dddd"), QStringLiteral("ddd"));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format;
}

// The locale's long time format without its time-zone name: the date's offset is not a zone.
QString longTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar character : format) {
        // A doubled quote, which stands for a literal one, toggles twice and so leaves the state
        // as it was.
        if (character == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && character == QLatin1Char('t'))
            continue;
        result.append(character);
    }
    // Removing the zone can leave a stray blank: "h:mm:ss AP t" ends as "h:mm:ss AP".
    return result.simplified();
}

} // namespace

QString GMTTimeStampTVX(const Date& date)
{
    // The offset counts hours: 16:07:09 at offset 2 loses 7200 seconds and gives 14:07:09.
    const Date utc = Date::fromTotalSeconds(date.totalSeconds() - date.gmtOffset() * 3600.0, 0.0);
    return padded(utc.year(), 4) + QLatin1Char('-') + padded(utc.month(), 2) + QLatin1Char('-') +
           padded(utc.day(), 2) + QLatin1Char('T') + padded(utc.hour(), 2) + QLatin1Char(':') +
           padded(utc.minute(), 2) + QLatin1Char(':') + padded(utc.second(), 2) + QStringLiteral(".000Z");
}

std::optional<Date> GMTTimeStampToLocalDateTVX(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList halves = text.split(QLatin1Char('T'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    const QStringList dateFields = halves.at(0).split(QLatin1Char('-'));
    const QStringList timeFields = halves.size() > 1 ? halves.at(1).split(QLatin1Char(':')) : QStringList();
    Date moment =
        Date::fromFields(fieldAt(dateFields, 0), fieldAt(dateFields, 1), fieldAt(dateFields, 2),
                         fieldAt(timeFields, 0), fieldAt(timeFields, 1), fieldAt(timeFields, 2), 0.0);
    // Set after construction, so the fields above still count as UTC.
    moment.setGMTOffset(Date().gmtOffset());
    return moment;
}

QString ToISO8601TVX(const Date& date)
{
    // A copy built from whole seconds; the caller's date keeps its offset.
    Date utc = Date::fromFields(date.year(), date.month(), date.day(), date.hour(), date.minute(),
                                date.second(), date.gmtOffset());
    utc.setGMTOffset(0);
    QString text = utc.sqlDateTime();
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
    text.remove(QLatin1Char(':'));
    text.remove(QLatin1Char('-'));
    return text + QLatin1Char('Z');
}

QString NiceDateTVX(const Date& date, bool shortTime, bool withTime)
{
    const QLocale locale;
    const QString dateText =
        locale.toString(QDate(date.year(), date.month(), date.day()), abbreviatedDateFormat(locale));
    if (!withTime)
        return dateText;
    const QTime time(date.hour(), date.minute(), date.second());
    const QString timeText = shortTime ? locale.toString(time, QLocale::ShortFormat)
                                       : locale.toString(time, longTimeFormat(locale));
    return dateText + QLatin1Char(' ') + timeText;
}

} // namespace krax::foundation::ExtensionDate
