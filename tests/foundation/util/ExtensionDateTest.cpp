/*
 * Covers the conversion of dates to UTC texts, the reading of such texts and the display form for
 * people. The writing tests start from fields with a fixed offset, so their result does not depend
 * on the machine. The reading tests compare moments in UTC, because the date read carries the
 * machine's offset. Tests that change the time zone or the default locale change state of the
 * whole process and must put it back.
 */
#include "foundation/util/ExtensionDate.h"

#include "ScopedTimeZone.h"

#include <QLocale>

#include <gtest/gtest.h>

using krax::foundation::Date;
namespace ExtensionDate = krax::foundation::ExtensionDate;

TEST(ExtensionDateTest, WritesTheMomentInUtc)
{
    struct Case
    {
        Date date;
        const char* timeStamp;
        const char* compact;
    };
    // The last argument is the offset in hours, which is subtracted to reach UTC: 15:07:09 at 1.0
    // is 14:07:09, and 00:15 on 1 January at 5.5 is 18:45 on 31 December.
    const Case cases[] = {
        {Date::fromFields(2014, 3, 5, 15, 7, 9, 1.0), "2014-03-05T14:07:09.000Z", "20140305T140709Z"},
        // The day, and with it month and year, roll over on the way to UTC.
        {Date::fromFields(2014, 3, 5, 23, 30, 0, -5.0), "2014-03-06T04:30:00.000Z", "20140306T043000Z"},
        {Date::fromFields(2014, 12, 31, 23, 30, 0, -5.0), "2015-01-01T04:30:00.000Z", "20150101T043000Z"},
        {Date::fromFields(2015, 1, 1, 0, 15, 0, 5.5), "2014-12-31T18:45:00.000Z", "20141231T184500Z"},
        {Date::fromFields(987, 6, 7, 8, 9, 10, 0.0), "0987-06-07T08:09:10.000Z", "09870607T080910Z"},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(ExtensionDate::GMTTimeStampTVX(check.date).toStdString(), check.timeStamp);
        EXPECT_EQ(ExtensionDate::ToISO8601TVX(check.date).toStdString(), check.compact);
    }
}

TEST(ExtensionDateTest, ReadsATimeStampAsTheMomentShownInTheMachinesOffsetNow)
{
    // Sydney's offset changes over the year: the date read takes the offset of now, not its own.
    const krax::test::ScopedTimeZone zone("Australia/Sydney");
    const QString stamp = QStringLiteral("2014-07-05T14:07:09.000Z");
    const std::optional<Date> read = ExtensionDate::GMTTimeStampToLocalDateTVX(stamp);
    ASSERT_TRUE(read.has_value());
    // Equality goes by the moment, not by the fields: the left side carries Sydney's offset, the
    // right side offset 0.
    EXPECT_EQ(*read, Date::fromFields(2014, 7, 5, 14, 7, 9, 0.0)) << "the same moment";
    // Sydney is at +10 in July and +11 in January, so a run in January expects 11 for this July
    // stamp.
    EXPECT_EQ(read->gmtOffset(), Date().gmtOffset());
    EXPECT_EQ(ExtensionDate::GMTTimeStampTVX(*read), stamp) << "written again unchanged";
}

TEST(ExtensionDateTest, TheReaderChecksNothing)
{
    struct Case
    {
        const char* text;
        Date expected; // in UTC
    };
    // Parts that are missing count as zero time, and excess carries over. In the last case the
    // unreadable day counts as 0, which is 28 February, and 25 hours later it is 01:00 on 1 March.
    const Case cases[] = {
        {"2014-03-05", Date::fromFields(2014, 3, 5, 0, 0, 0, 0.0)}, // no time: midnight UTC
        {"2014-03-05t01:02:03Z", Date::fromFields(2014, 3, 5, 1, 2, 3, 0.0)},
        {"2014-03-05T14", Date::fromFields(2014, 3, 5, 14, 0, 0, 0.0)},
        {"2014-03-05T14:07:09.999Z", Date::fromFields(2014, 3, 5, 14, 7, 9, 0.0)}, // the fraction is dropped
        {"2014-13-01T00:00:00", Date::fromFields(2015, 1, 1, 0, 0, 0, 0.0)},       // out of range rolls over
        {"2014-03-xxT25:00:00", Date::fromFields(2014, 3, 1, 1, 0, 0, 0.0)},
    };
    for (const Case& check : cases) {
        const std::optional<Date> read =
            ExtensionDate::GMTTimeStampToLocalDateTVX(QString::fromUtf8(check.text));
        ASSERT_TRUE(read.has_value()) << check.text;
        EXPECT_EQ(read->toUtc(), check.expected.toUtc()) << check.text;
    }
    // Only the empty text gives no date; text without a single number in it still gives one.
    EXPECT_FALSE(ExtensionDate::GMTTimeStampToLocalDateTVX(QString()).has_value());
    EXPECT_TRUE(ExtensionDate::GMTTimeStampToLocalDateTVX(QStringLiteral("not a date at all")).has_value());
}

TEST(ExtensionDateTest, ATimeStampWithoutAYearNamesTheSameWholeSecondInEveryZone)
{
    // Year 0 is the year before year 1, as in ISO 8601; a missing year counts as 0.
    for (const char* text : {"0000-03-05T14:07:09.000Z", "T14:07:09.000Z", "-03-05T14:07:09"}) {
        SCOPED_TRACE(text);
        QList<QDateTime> moments;
        // One zone lies east of UTC and one west, and neither offset is a whole number of hours,
        // so a slip in applying the offset would make the two moments differ.
        for (const char* zone : {"Asia/Kolkata", "America/St_Johns"}) {
            const krax::test::ScopedTimeZone scoped(zone);
            const std::optional<Date> read =
                ExtensionDate::GMTTimeStampToLocalDateTVX(QString::fromUtf8(text));
            ASSERT_TRUE(read.has_value());
            ASSERT_TRUE(read->toUtc().isValid());
            EXPECT_EQ(read->toUtc().time().msec(), 0) << zone;
            // Kept in UTC, since the zone set for this pass ends with it.
            moments.append(read->toUtc());
        }
        // Both entries exist here, because a failed ASSERT in the loop leaves the test.
        EXPECT_EQ(moments.at(0), moments.at(1));
    }

    const std::optional<Date> yearZero =
        ExtensionDate::GMTTimeStampToLocalDateTVX(QStringLiteral("0000-03-05T14:07:09.000Z"));
    ASSERT_TRUE(yearZero.has_value());
    EXPECT_EQ(yearZero->toUtc(), Date::fromFields(0, 3, 5, 14, 7, 9, 0.0).toUtc());
    EXPECT_EQ(ExtensionDate::GMTTimeStampTVX(*yearZero), QStringLiteral("0000-03-05T14:07:09.000Z"))
        << "written again unchanged";
    // From 5 January to 5 January spans 29 February of year 0, hence 366 days of 86400 seconds,
    // 31622400 in all.
    EXPECT_EQ(Date::fromFields(0, 1, 5, 14, 7, 9, 0.0).totalSeconds() + 366 * 86400.0,
              Date::fromFields(1, 1, 5, 14, 7, 9, 0.0).totalSeconds())
        << "year 0 is the leap year just before year 1";
}

TEST(ExtensionDateTest, TheDisplayTextFollowsTheLocale)
{
    // A default-made QLocale is a copy of the current default, kept to be restored at the end. The
    // checks in between are EXPECT, not ASSERT, so that a failure still reaches the restoring
    // line.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Shown as the date holds its fields, whatever the machine's zone.
    const Date date = Date::fromFields(2014, 3, 5, 14, 7, 9, 9.0);

    EXPECT_EQ(ExtensionDate::NiceDateTVX(date, true, false), QStringLiteral("Wed, Mar 5, 2014"));
    // Without the time, which the last flag asks for, the middle flag changes nothing; with it,
    // true leaves out the seconds.
    EXPECT_EQ(ExtensionDate::NiceDateTVX(date, false, false), QStringLiteral("Wed, Mar 5, 2014"));
    EXPECT_EQ(ExtensionDate::NiceDateTVX(date, true, true), QStringLiteral("Wed, Mar 5, 2014 2:07 PM"));
    EXPECT_EQ(ExtensionDate::NiceDateTVX(date, false, true), QStringLiteral("Wed, Mar 5, 2014 2:07:09 PM"));

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ExtensionDate::NiceDateTVX(date, false, true), QStringLiteral("Mi., 5. März 2014 14:07:09"));
    QLocale::setDefault(previous);
}
