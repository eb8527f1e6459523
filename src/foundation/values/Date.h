#pragma once

#include <QDateTime>

#include <optional>

namespace krax::foundation {

// A calendar date as the program stores it: the fields year to second, the
// offset from UTC in hours in which they are expressed, and the total-seconds
// value, which counts the seconds from 1 January 1904, 00:00 to those fields
// as if they were UTC. Preferences and XML keep dates in that total-seconds
// form; the offset says which moment it stands for.
class Date
{
public:
    // The moment now, in the machine's current time zone.
    Date();

    // The fields in the given offset; without an offset, in the machine's
    // current time zone at that date.
    static Date fromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                           std::optional<double> gmtOffsetHours = std::nullopt);
    // The total-seconds value in the given offset (the machine's current one when absent).
    static Date fromTotalSeconds(double totalSeconds, std::optional<double> gmtOffsetHours = std::nullopt);
    static Date fromQDateTime(const QDateTime& moment);

    double totalSeconds() const { return m_totalSeconds; }
    double gmtOffset() const { return m_gmtOffsetHours; }

    // The fields. Years before year 1 count on through year 0 (1 BC), -1
    // (2 BC) and so on, as in ISO 8601. A total that names no calendar date (not finite, or
    // millions of years away) has none: they read 0, sqlDateTime() "".
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;

    // The same moment expressed in another offset: the fields and the
    // total-seconds value change, the moment does not.
    void setGMTOffset(double hours);

    // The moment as a QDateTime in UTC.
    QDateTime toUtc() const;

    // "YYYY-MM-DD HH:MM:SS" of the fields.
    QString sqlDateTime() const;

    // Equal when they stand for the same moment.
    friend bool operator==(const Date& left, const Date& right) { return left.toUtc() == right.toUtc(); }

private:
    Date(double totalSeconds, double gmtOffsetHours);
    QDateTime fields() const; // the fields as a UTC QDateTime; invalid when the total names no date

    double m_totalSeconds = 0;
    double m_gmtOffsetHours = 0;
};

// Seconds from 1 January 1904 to 1 January 1970, both 00:00.
inline constexpr qint64 kSecondsFrom1904To1970 = 2082844800;

// The machine's current offset from UTC, in hours, at the given moment.
double localGmtOffsetHours(const QDateTime& moment);

} // namespace krax::foundation
