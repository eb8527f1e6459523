#pragma once

#include <QtGlobal>

// The proleptic Gregorian calendar computed directly, with years numbered as
// in ISO 8601: year 0 is the year before year 1 (1 BC) and is a leap year,
// like every year divisible by 400. Qt's own calendar has no year 0, so the
// code that steps dates through it counts here.
namespace krax::foundation::CivilCalendar {

bool IsLeapYear(qint64 year);

// The days of the month (28 to 31); 0 for a month outside 1 to 12.
int DaysInMonth(qint64 year, int month);

// The days from 1 January 1970 to the given date, negative before it. Days
// and months outside their ranges count on from the month's or year's start.
qint64 DaysFromCivil(qint64 year, int month, int day);

} // namespace krax::foundation::CivilCalendar
