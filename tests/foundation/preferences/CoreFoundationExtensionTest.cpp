/*
 * Pins down how property-list values of different kinds are turned into booleans, doubles and
 * text, and what the user is told when a kind cannot be read. The conversion tests are tables of
 * labelled values with their expected results; a value that cannot be converted gives false, 0 or
 * empty text rather than a failure. The message tests put a ScriptedModalSeam in place and then
 * read the messages it collected, so they can compare the wording exactly.
 */
#include "foundation/preferences/CoreFoundationExtension.h"

#include "PreferencesTestSupport.h"
#include "ScriptedModalSeam.h"

#include <gtest/gtest.h>

namespace CoreFoundationExtension = krax::foundation::CoreFoundationExtension;
using krax::platform::PlistValue;
using krax::test::ScriptedModalSeam;

namespace {

// Builds a dictionary with a single entry, the usual example here of a kind that none of the
// conversions can read.
PlistValue dictionaryWith(const char* key, PlistValue value)
{
    PlistValue dictionary = PlistValue::dictionary();
    dictionary.setEntry(key, std::move(value));
    return dictionary;
}

PlistValue arrayOf(std::initializer_list<PlistValue> items)
{
    PlistValue array = PlistValue::array();
    // Elements of an initializer_list are const, so the items cannot be moved out of it.
    for (const PlistValue& item : items)
        array.append(item);
    return array;
}

// Pairs a value with a label that is printed when its expectation fails.
struct Case
{
    const char* what;
    PlistValue value;
};

} // namespace

TEST(ToBooleanTest, ReadsEveryKindLeniently)
{
    // Text is false only when it says so or is empty: "NO", "Off", "0" and "0.0" are false, while
    // an unknown word such as "maybe" is true. Numbers are false only at zero, so -1 and 0.5 are
    // true. Kinds with no reading give false.
    const std::pair<Case, bool> cases[] = {
        {{"text Yes", PlistValue::string("Yes")}, true},
        {{"text maybe", PlistValue::string("maybe")}, true},
        {{"text NO", PlistValue::string("NO")}, false},
        {{"text Off", PlistValue::string("Off")}, false},
        {{"text 0", PlistValue::string("0")}, false},
        {{"text 0.0", PlistValue::string("0.0")}, false},
        {{"empty text", PlistValue::string("")}, false},
        {{"integer 0", PlistValue::integer(0)}, false},
        {{"integer -1", PlistValue::integer(-1)}, true},
        {{"real 0.5", PlistValue::real(0.5)}, true},
        {{"true", PlistValue::boolean(true)}, true},
        {{"false", PlistValue::boolean(false)}, false},
        {{"dictionary", dictionaryWith("a", PlistValue::boolean(true))}, false},
        {{"data", PlistValue::data("\x01")}, false},
        {{"none", PlistValue()}, false},
    };
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(CoreFoundationExtension::ToBooleanTVX(c.value), expected) << c.what;
}

TEST(ToDoubleTest, ReadsEveryKindLeniently)
{
    // Text gives the number it starts with, so "12.5 cm" is 12.5 and "cm" is 0. A date gives 0
    // although it holds 100 seconds. The integer 2^40 has an exact double form, so comparing with
    // == is sound and shows that nothing is cut to 32 bits.
    const std::pair<Case, double> cases[] = {
        {{"text 12.5 cm", PlistValue::string("12.5 cm")}, 12.5},
        {{"text cm", PlistValue::string("cm")}, 0},
        {{"text -3e2", PlistValue::string("-3e2")}, -300},
        {{"true", PlistValue::boolean(true)}, 1},
        {{"false", PlistValue::boolean(false)}, 0},
        {{"integer 3", PlistValue::integer(3)}, 3},
        {{"integer beyond 32 bits", PlistValue::integer(qint64(1) << 40)}, double(qint64(1) << 40)},
        {{"real 2.25", PlistValue::real(2.25)}, 2.25},
        {{"date", PlistValue::date(100)}, 0},
        {{"array", arrayOf({PlistValue::integer(7)})}, 0},
    };
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(CoreFoundationExtension::ToDoubleTVX(c.value), expected) << c.what;
}

TEST(ToStringTest, ReadsEveryKindLeniently)
{
    // Reals show at most two decimals and no trailing zeros: 3.14159 becomes "3.14" and 2.0
    // becomes "2". Bytes become pairs of capital hex digits. The byte array is given its length of
    // 3 because its first byte is zero, which would otherwise end the string at once.
    const std::pair<Case, QString> cases[] = {
        {{"text", PlistValue::string("Grüße")}, "Grüße"},
        {{"integer -42", PlistValue::integer(-42)}, "-42"},
        {{"real 2.5", PlistValue::real(2.5)}, "2.5"},
        {{"real 3.14159", PlistValue::real(3.14159)}, "3.14"},
        {{"real 2.0", PlistValue::real(2.0)}, "2"},
        {{"true", PlistValue::boolean(true)}, "Yes"},
        {{"false", PlistValue::boolean(false)}, "No"},
        {{"bytes 0 15 160", PlistValue::data(QByteArray("\x00\x0f\xa0", 3))}, "00 0F A0"},
        {{"empty data", PlistValue::data(QByteArray())}, ""},
        {{"dictionary", dictionaryWith("a", PlistValue::integer(1))}, ""},
        {{"uid", PlistValue::adopt(plist_new_uid(1))}, ""},
    };
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(CoreFoundationExtension::ToStringTVX(c.value), expected) << c.what;

    // With the last argument true, a kind that has no text form answers with its name in brackets
    // instead of empty text.
    EXPECT_EQ(
        CoreFoundationExtension::ToStringTVX(dictionaryWith("a", PlistValue::integer(1)), {}, false, true),
        "[dict]");
    EXPECT_EQ(CoreFoundationExtension::ToStringTVX(PlistValue::integer(5), {}, false, true), "5")
        << "the kind name is only a fallback";
}

TEST(ToStringTest, ADateShowsItsGmtFieldsInAnyTimeZone)
{
    // The sum is 45045.9 seconds, counted from the start of 2001. The fraction is dropped, not
    // rounded: 45.9 shows as 45.
    const PlistValue date = PlistValue::date(12 * 3600 + 30 * 60 + 45.9); // 2001-01-01 12:30:45.9 GMT
    // The signs in these zone names run backwards: Etc/GMT-2 is two hours ahead of Greenwich and
    // Etc/GMT+5 five behind. Formatting in local time would therefore show 14:30:45 and 07:30:45.
    for (const char* zone : {"Etc/GMT-2", "Etc/GMT+5"}) {
        const krax::test::ScopedTimeZone timeZone(zone);
        EXPECT_EQ(CoreFoundationExtension::ToStringTVX(date), "2001-01-01 12:30:45") << zone;
    }
}

TEST(ConversionMessageTest, IsShownOnlyWhenAskedAndOnlyForKindsThatCannotBeRead)
{
    ScriptedModalSeam modal;
    const PlistValue array = arrayOf({PlistValue::integer(1)});

    EXPECT_EQ(CoreFoundationExtension::ToDoubleTVX(array, {}, false), 0);
    // Text is a kind that can be read, so "x" gives 0 without a message even though messages are
    // asked for.
    EXPECT_EQ(CoreFoundationExtension::ToDoubleTVX(PlistValue::string("x"), QStringLiteral("name"), true), 0);
    EXPECT_TRUE(modal.plainMessages.isEmpty());

    EXPECT_EQ(CoreFoundationExtension::ToDoubleTVX(array, {}, true), 0);
    ASSERT_EQ(modal.plainMessages.size(), 1);
    // The XML is joined on after arg has run, so a percent sign in it could not be taken for a
    // placeholder.
    EXPECT_EQ(modal.plainMessages.first(),
              QStringLiteral("CFObjectMBS.ToDoubleTVX() was not able to convert an object to a double.\n"
                             "\n"
                             "Type: array\n"
                             "Type ID: %1\n"
                             "XML: ")
                      .arg(int(PLIST_ARRAY)) +
                  QString::fromUtf8(array.toXml()));
}

TEST(ConversionMessageTest, HeadlinesNameTheValueWhenGivenAName)
{
    ScriptedModalSeam modal;
    const PlistValue dictionary = dictionaryWith("a", PlistValue::integer(1));

    CoreFoundationExtension::ToBooleanTVX(dictionary, {}, true);
    CoreFoundationExtension::ToBooleanTVX(dictionary, QStringLiteral("Flag"), true);
    CoreFoundationExtension::ToDoubleTVX(dictionary, QStringLiteral("Port"), true);
    CoreFoundationExtension::ToStringTVX(dictionary, {}, true);
    // ToStringTVX takes a name like the other two but leaves it out of its message.
    CoreFoundationExtension::ToStringTVX(dictionary, QStringLiteral("ignored"), true);

    QStringList headlines;
    // Only the first line is kept, as the rest describes the value and not the call. as_const
    // keeps the loop from detaching the list.
    for (const QString& message : std::as_const(modal.plainMessages))
        headlines.append(message.section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(headlines, QStringList({
                             "CFObjectMBS.ToBooleanTVX() was not able to convert an object to a boolean.",
                             "Failed to convert the CFObject \"Flag\" into a boolean",
                             "Failed to convert the CFObject \"Port\" into a double",
                             "CFObjectMBS.ToStringTVX() was not able to convert an object to a string.",
                             "CFObjectMBS.ToStringTVX() was not able to convert an object to a string.",
                         }));
    // Stops the test before the two indexed reads below if a message is missing.
    ASSERT_EQ(modal.plainMessages.size(), 5);
    EXPECT_EQ(modal.plainMessages[3], modal.plainMessages[4]) << "the name changes nothing in ToStringTVX";
}

TEST(ConversionMessageTest, TheXmlLineShowsAtMost512Characters)
{
    ScriptedModalSeam modal;
    // Long enough to be cut: an item takes at least 23 characters, as in "<string>item
    // 0</string>", so a hundred of them come to more than 2300.
    PlistValue big = PlistValue::array();
    for (int index = 0; index < 100; ++index)
        big.append(PlistValue::string(QStringLiteral("item %1").arg(index)));

    CoreFoundationExtension::ToBooleanTVX(big, {}, true);

    ASSERT_EQ(modal.plainMessages.size(), 1);
    // Fields 0 to 3 are the headline, the blank line, the type and the type ID. With no end given,
    // section returns everything from field 4 on, including the line breaks inside the XML.
    const QString xmlLine = modal.plainMessages.first().section(QLatin1Char('\n'), 4);
    EXPECT_EQ(xmlLine, QStringLiteral("XML: ") + QString::fromUtf8(big.toXml()).left(512));
    // The 5 is the length of "XML: ", so the limit applies to the XML alone. This also proves that
    // the text really was cut.
    EXPECT_EQ(xmlLine.size(), 5 + 512);
}
