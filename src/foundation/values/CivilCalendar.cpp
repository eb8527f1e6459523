#include "foundation/values/CivilCalendar.h"

namespace krax::foundation::CivilCalendar {
namespace {

// Division rounding down, also for negative numerators.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

} // namespace

bool IsLeapYear(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(qint64 year, int month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

qint64 DaysFromCivil(qint64 year, int month, int day)
{
    // Months first bring the year along, so that the count below sees 1 to 12.
    year += floorDiv(month - 1, 12);
    const qint64 m = month - 1 - 12 * floorDiv(month - 1, 12) + 1;
    // Years that start in March put the leap day last; each era is 400 years
    // (146097 days) long and begins on 1 March of a year divisible by 400.
    const qint64 y = m <= 2 ? year - 1 : year;
    const qint64 era = floorDiv(y, 400);
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace krax::foundation::CivilCalendar
