/*
 * Keeps a date as seconds counted from 1904 to its local fields, with the offset from UTC held
 * beside them. The factories reduce their input to that pair, asking the system's time zone only
 * when no offset is given. The getters rebuild the fields through fields(), labelled UTC so that
 * no daylight-saving rule can shift them. The offset enters only when a moment is formed or
 * re-expressed.
 */
#include "foundation/values/Date.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace krax::foundation {
namespace {

// Years are numbered as in ISO 8601: year 0 is the year before year 1,
// which Qt's calendar, having no year 0, calls -1.
int calendarYear(int year)
{
    // Year 0 becomes -1 and -1 becomes -2; the smallest int passes unchanged, since subtracting
    // from it would overflow.
    return year > 0 || year == std::numeric_limits<int>::min() ? year : year - 1;
}

QDateTime fieldsAsUtc(int year, int month, int day, int hour, int minute, int second)
{
    // Field values out of range roll over, as calendar arithmetic expects.
    QDateTime result(QDate(calendarYear(year), 1, 1), QTime(0, 0), Qt::UTC);
    // Starting from 1 January, months go before days: month 2, day 30 of 2023 reaches 1 February,
    // then 2 March.
    result = result.addMonths(month - 1).addDays(day - 1);
    return result.addSecs(qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

double totalSecondsOf(const QDateTime& utcFields)
{
    return double(utcFields.toSecsSinceEpoch() + kSecondsFrom1904To1970) + utcFields.time().msec() / 1000.0;
}

} // namespace

double localGmtOffsetHours(const QDateTime& moment)
{
    // Dividing by a double keeps part hours: 19800 seconds give 5.5.
    return QTimeZone::systemTimeZone().offsetFromUtc(moment) / 3600.0;
}

Date::Date(double totalSeconds, double gmtOffsetHours)
    : m_totalSeconds(totalSeconds)
    , m_gmtOffsetHours(gmtOffsetHours)
{}

Date::Date()
    : Date(fromQDateTime(QDateTime::currentDateTime()))
{}

Date Date::fromFields(int year, int month, int day, int hour, int minute, int second,
                      std::optional<double> gmtOffsetHours)
{
    const QDateTime utcFields = fieldsAsUtc(year, month, day, hour, minute, second);
    double offset = 0;
    if (gmtOffsetHours) {
        offset = *gmtOffsetHours;
    } else {
        // The offset in force at that local date and time.
        const QDateTime local(utcFields.date(), utcFields.time(), Qt::LocalTime);
        offset = localGmtOffsetHours(local);
    }
    return Date(totalSecondsOf(utcFields), offset);
}

Date Date::fromTotalSeconds(double totalSeconds, std::optional<double> gmtOffsetHours)
{
    if (gmtOffsetHours)
        return Date(totalSeconds, *gmtOffsetHours);
    // The offset 0 is a placeholder, as fields() doesn't read it; the fields are needed first to
    // look up the real one.
    const QDateTime utcFields = Date(totalSeconds, 0).fields();
    if (!utcFields.isValid())
        return Date(totalSeconds, 0);
    const QDateTime fieldsAsLocal(utcFields.date(), utcFields.time(), Qt::LocalTime);
    return Date(totalSeconds, localGmtOffsetHours(fieldsAsLocal));
}

Date Date::fromQDateTime(const QDateTime& moment)
{
    const int offsetSeconds = moment.offsetFromUtc();
    const QDateTime utc = moment.toUTC();
    // Shifts the UTC count to local fields: 12:00 UTC at +2 hours is stored as 14:00 with 2.0.
    return Date(totalSecondsOf(utc) + offsetSeconds, offsetSeconds / 3600.0);
}

QDateTime Date::fields() const
{
    // A total read from a settings file may be anything; beyond this range it
    // names no calendar date, and the conversion below would overflow.
    constexpr double kLargestTotalSeconds = 1e14; // about three million years
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(m_totalSeconds) <= kLargestTotalSeconds))
        return {};
    // Rounding down keeps the milliseconds non-negative: -0.25 becomes -1 second plus 750 ms.
    const double whole = std::floor(m_totalSeconds);
    QDateTime result = QDateTime::fromSecsSinceEpoch(qint64(whole) - kSecondsFrom1904To1970, Qt::UTC);
    return result.addMSecs(qint64(std::llround((m_totalSeconds - whole) * 1000.0)));
}

int Date::year() const
{
    const int year = fields().date().year();
    // Undoes calendarYear; an invalid date's 0 stays 0.
    return year < 0 ? year + 1 : year;
}
int Date::month() const
{
    return fields().date().month();
}
int Date::day() const
{
    return fields().date().day();
}
int Date::hour() const
{
    const QTime time = fields().time();
    // An invalid QTime answers -1, hence the check.
    return time.isValid() ? time.hour() : 0;
}
int Date::minute() const
{
    const QTime time = fields().time();
    return time.isValid() ? time.minute() : 0;
}
int Date::second() const
{
    const QTime time = fields().time();
    return time.isValid() ? time.second() : 0;
}

void Date::setGMTOffset(double hours)
{
    // Must run before the old offset is overwritten: 14:00 at +2 moved to -5 becomes 07:00.
    m_totalSeconds += (hours - m_gmtOffsetHours) * 3600.0;
    m_gmtOffsetHours = hours;
}

QDateTime Date::toUtc() const
{
    return fields().addMSecs(qint64(std::llround(-m_gmtOffsetHours * 3600.0 * 1000.0)));
}

QString Date::sqlDateTime() const
{
    return fields().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace krax::foundation
