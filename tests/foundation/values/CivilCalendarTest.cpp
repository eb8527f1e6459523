/*
 * Checks calendar arithmetic on plain numbers: leap years, month lengths and a day count whose
 * zero is 1 January 1970. The first test compares with fixed tables. The second takes QDate as an
 * independent reference, after converting its year and day numbering to the ones used here.
 */
#include "foundation/values/CivilCalendar.h"

#include <QDate>

#include <gtest/gtest.h>

namespace CivilCalendar = krax::foundation::CivilCalendar;

TEST(CivilCalendarTest, LeapYearsAndMonthLengths)
{
    // The century years carry the rule: 1900 and 100 are divisible by 100 but not by 400, so they
    // are not leap, while 2000 and 0 are.
    const struct
    {
        qint64 year;
        bool leap;
    } years[] = {{2012, true}, {2013, false}, {1900, false}, {2000, true}, {0, true},    {4, true},
                 {100, false}, {9996, true},  {9999, false}, {-4, true},   {-100, false}};
    for (const auto& c : years) {
        EXPECT_EQ(CivilCalendar::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(CivilCalendar::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(CivilCalendar::DaysInMonth(2013, month), lengths[month - 1]) << month;
    // A month outside 1 to 12 has length 0 here, whereas DaysFromCivil carries such a month into
    // the neighbouring year.
    EXPECT_EQ(CivilCalendar::DaysInMonth(2013, 0), 0);
    EXPECT_EQ(CivilCalendar::DaysInMonth(2013, 13), 0);
}

// Qt's calendar agrees from year 1 on (it calls year 0 -1); across year 0
// the count runs on without a gap.
TEST(CivilCalendarTest, DayCountsMatchQtsCalendarAndRunThroughYearZero)
{
    EXPECT_EQ(CivilCalendar::DaysFromCivil(1970, 1, 1), 0);
    for (const QDate date : {QDate(1, 1, 1), QDate(1600, 2, 29), QDate(1969, 12, 31), QDate(2013, 12, 25),
                             QDate(2100, 3, 1), QDate(9999, 12, 31), QDate(-1, 12, 31), QDate(-1, 2, 29)}) {
        // Qt has no year 0: its year -1 is year 0 here, a leap year, which is why QDate(-1, 2, 29)
        // is a valid date.
        const qint64 isoYear = date.year() < 0 ? date.year() + 1 : date.year();
        // Subtracting the Julian day of 1 January 1970 moves Qt's count to the same zero.
        EXPECT_EQ(CivilCalendar::DaysFromCivil(isoYear, date.month(), date.day()),
                  date.toJulianDay() - 2440588)
            << date.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(CivilCalendar::DaysFromCivil(1, 1, 1) - CivilCalendar::DaysFromCivil(0, 1, 1), 366);
    // Days and months beyond their ranges count on.
    EXPECT_EQ(CivilCalendar::DaysFromCivil(2013, 13, 1), CivilCalendar::DaysFromCivil(2014, 1, 1));
    EXPECT_EQ(CivilCalendar::DaysFromCivil(2013, 2, 29), CivilCalendar::DaysFromCivil(2013, 3, 1));
    EXPECT_EQ(CivilCalendar::DaysFromCivil(2013, 0, 1), CivilCalendar::DaysFromCivil(2012, 12, 1));
}
