/*
 * Checks a date that holds calendar fields together with an offset from UTC in hours. The total
 * counts the seconds of the fields since the start of 1904, while toUtc gives the moment, so two
 * dates can agree in one and differ in the other. Without a given offset the local zone supplies
 * the one in force on that day, which is why some tests set a zone first.
 */
#include "foundation/values/Date.h"

#include "ScopedTimeZone.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

using krax::foundation::Date;

TEST(DateTest, TotalSecondsCountFrom1904InTheDatesOwnOffset)
{
    EXPECT_EQ(Date::fromFields(1904, 1, 1, 0, 0, 0, 0.0).totalSeconds(), 0.0);
    // 66 years with 17 leap days make 24107 days, times 86400 seconds.
    EXPECT_EQ(Date::fromFields(1970, 1, 1, 0, 0, 0, 0.0).totalSeconds(), 2082844800.0);
    // The fields count, not the moment: 12:00 at +2 has the same total as 12:00 at UTC.
    const Date east = Date::fromFields(2013, 11, 21, 15, 10, 8, 2.0);
    const Date utc = Date::fromFields(2013, 11, 21, 15, 10, 8, 0.0);
    EXPECT_EQ(east.totalSeconds(), utc.totalSeconds());
    // 15:10:08 at +2 is 13:10:08 UTC, two hours before the same fields at offset 0.
    EXPECT_EQ(east.toUtc(), utc.toUtc().addSecs(-2 * 3600));
}

TEST(DateTest, ChangingTheOffsetKeepsTheMoment)
{
    Date date = Date::fromFields(2001, 1, 1, 12, 30, 45, 0.0);
    const QDateTime moment = date.toUtc();
    date.setGMTOffset(-5);
    EXPECT_EQ(date.toUtc(), moment);
    EXPECT_EQ(date.hour(), 7);
    EXPECT_EQ(date.sqlDateTime(), QStringLiteral("2001-01-01 07:30:45"));
}

TEST(DateTest, FieldsOutOfRangeRollOver)
{
    // Carries run upwards: 61 seconds make 1 and a minute, 62 minutes make 2 and an hour, 26 hours
    // make 2 and a day. Month 13 is January 2021, whose day 33 is 2 February.
    const Date date = Date::fromFields(2020, 13, 32, 25, 61, 61, 0.0);
    EXPECT_EQ(date.sqlDateTime(), QStringLiteral("2021-02-02 02:02:01"));
}

TEST(DateTest, ConvertsFromAndToQDateTime)
{
    const QDateTime moment(QDate(2026, 12, 13), QTime(9, 15, 30), QTimeZone(3600));
    const Date date = Date::fromQDateTime(moment);
    EXPECT_EQ(date.gmtOffset(), 1.0);
    EXPECT_EQ(date.hour(), 9);
    EXPECT_EQ(date.toUtc(), moment.toUTC());
    EXPECT_EQ(Date::fromTotalSeconds(date.totalSeconds(), 1.0), date);
}

TEST(DateTest, WithoutAnOffsetTheMachinesZoneApplies)
{
    const krax::test::ScopedTimeZone helsinki("Europe/Helsinki");
    const Date winter = Date::fromFields(2024, 1, 15, 12, 0, 0);
    const Date summer = Date::fromFields(2024, 7, 15, 12, 0, 0);
    // Helsinki is two hours ahead in winter and three in summer, so the offset follows the date
    // itself and not the day the test runs.
    EXPECT_EQ(winter.gmtOffset(), 2.0);
    EXPECT_EQ(summer.gmtOffset(), 3.0);
    EXPECT_EQ(summer.hour(), 12);
}

TEST(DateTest, ATotalThatNamesNoCalendarDateHasNoFields)
{
    // Such totals come from settings files edited by hand.
    const krax::test::ScopedTimeZone east("Etc/GMT-2");
    // 1e17 is finite but lies some three billion years out, so a check for finite numbers alone
    // would let it through.
    for (const double total : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e17}) {
        SCOPED_TRACE(total);
        const Date date = Date::fromTotalSeconds(total, 0.0);
        EXPECT_EQ(date.year(), 0);
        EXPECT_EQ(date.sqlDateTime(), QString());
        EXPECT_FALSE(date.toUtc().isValid());
        // The zone set above is two hours ahead of UTC (the sign in such names is reversed), so 0
        // shows that it was not applied.
        EXPECT_EQ(Date::fromTotalSeconds(total).gmtOffset(), 0.0) << "no zone applies to no date";
    }
}
