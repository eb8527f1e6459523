/*
 * Checks how a short date pattern is taken apart into the order of day, month and year, the
 * separator and the width flags. Patterns given as text pin the parsing, quoting included, and
 * those that lack or repeat a part must be marked not ok, with an empty order. The last case goes
 * through real locales and checks only order and separator.
 */
#include "platform/ShortDateFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

using krax::platform::ShortDateFormat;

TEST(ShortDateFormatTest, ReadsOrderSeparatorAndWidthsFromAPattern)
{
    // The separator is the literal text between the first part and the second: "yy. M. d." gives
    // ". " without the final dot, and the quoted pattern gives "' of " and not the later slash.
    const struct
    {
        const char* pattern;
        const char* order;
        const char* separator;
        bool zeroDay;
        bool zeroMonth;
        // Only the two-digit "yy" leaves the century out; a single "y" stands for the full year,
        // as in "d-M-y".
        bool century;
    } cases[] = {
        {"M/d/yy", "mdy", "/", false, false, false},
        {"dd.MM.yyyy", "dmy", ".", true, true, true},
        {"yyyy-MM-dd", "ymd", "-", true, true, true},
        {"yy. M. d.", "ymd", ". ", false, false, false},
        {"d-M-y", "dmy", "-", false, false, true},
        // Quoted text is literal, two quotes are one; a weekday name is no day.
        {"'Day' d'' 'of' M/yy", "dmy", "' of ", false, false, false},
        {"ddd dd/MM/yyyy", "dmy", "/", true, true, true},
        {"dMy", "dmy", "", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ShortDateFormat format = ShortDateFormat::FromPattern(QString::fromUtf8(c.pattern));
        EXPECT_TRUE(format.ok);
        EXPECT_EQ(format.DateOrder.toStdString(), c.order);
        EXPECT_EQ(format.DateSeparator.toStdString(), c.separator);
        EXPECT_EQ(format.ShowLeadingZeroForDay, c.zeroDay);
        EXPECT_EQ(format.ShowLeadingZeroForMonth, c.zeroMonth);
        EXPECT_EQ(format.ShowCentury, c.century);
    }
}

TEST(ShortDateFormatTest, APatternWithoutEachPartOnceIsNotOk)
{
    // Each fails in its own way: nothing at all, no year, a second day, time fields only, a second
    // year, and parts that are all quoted and so literal.
    for (const char* pattern : {"", "dd/MM", "d/d/yy", "HH:mm", "yyyy-MM-dd-yy", "'d/M/y'"}) {
        const ShortDateFormat format = ShortDateFormat::FromPattern(QString::fromLatin1(pattern));
        EXPECT_FALSE(format.ok) << pattern;
        EXPECT_TRUE(format.DateOrder.isEmpty()) << pattern;
    }
}

TEST(ShortDateFormatTest, LocalesGiveTheirOwnConvention)
{
    const struct
    {
        // The country is given with the language because it decides the convention: English in
        // Britain puts the day first.
        QLocale locale;
        const char* order;
        const char* separator;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "mdy", "/"},
                 {QLocale(QLocale::German, QLocale::Germany), "dmy", "."},
                 {QLocale(QLocale::Swedish, QLocale::Sweden), "ymd", "-"}};
    for (const auto& c : cases) {
        const ShortDateFormat format = ShortDateFormat::FromLocale(c.locale);
        EXPECT_TRUE(format.ok) << c.locale.name().toStdString();
        EXPECT_EQ(format.DateOrder.toStdString(), c.order) << c.locale.name().toStdString();
        EXPECT_EQ(format.DateSeparator.toStdString(), c.separator) << c.locale.name().toStdString();
    }
}
