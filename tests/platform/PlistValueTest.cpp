#include "platform/PlistValue.h"

#include "PlistFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using krax::platform::PlistValue;

namespace {

PlistValue integerFromXml(const QByteArray& digits)
{
    return PlistValue::fromXml(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><integer>" + digits +
        "</integer></plist>\n");
}

} // namespace

// libplist keeps a negative integer and an unsigned one above the signed range
// in the same 64 bits; the unsigned one must not read as negative in either form.
TEST(PlistValueTest, IntegersReadSignedAndSaturateAboveTheSignedRange)
{
    constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
    constexpr qint32 kMax32 = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin32 = std::numeric_limits<qint32>::min();
    struct Case
    {
        const char* digits;
        qint64 integer;
        qint32 int32;
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"-1", -1, -1},
        {"4294967296", qint64(1) << 32, kMax32},
        {"-4294967296", -(qint64(1) << 32), kMin32},
        {"9223372036854775807", kMax64, kMax32},
        {"-9223372036854775808", kMin64, kMin32},
        {"9223372036854775808", kMax64, kMax32},
        {"18446744073709551615", kMax64, kMax32},
        {"99999999999999999999999", kMax64, kMax32},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.digits);
        const PlistValue fromXml = integerFromXml(test.digits);
        ASSERT_EQ(fromXml.type(), PLIST_UINT);
        EXPECT_EQ(fromXml.toInteger(), test.integer);
        EXPECT_EQ(fromXml.toInt32(), test.int32);

        const PlistValue fromBinary = PlistValue::fromBytes(krax::test::binaryPlist(fromXml));
        ASSERT_EQ(fromBinary.type(), PLIST_UINT);
        EXPECT_EQ(fromBinary.toInteger(), test.integer);
        EXPECT_EQ(fromBinary.toInt32(), test.int32);
    }
    // Values the program makes itself are signed.
    EXPECT_EQ(PlistValue::integer(kMin64).toInteger(), kMin64);
    EXPECT_EQ(PlistValue::integer(-7).toInteger(), -7);
    EXPECT_EQ(PlistValue::integer(kMin64).toInt32(), kMin32);
}

// The XML form can carry a NUL character inside a string, where libplist's own
// string reader would abort the program.
TEST(PlistValueTest, AStringEndsAtANulCharacterAlsoInACopy)
{
    const char xml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>grid</key><string>ab\0cd</string></dict></plist>\n";
    const PlistValue root = PlistValue::fromXml(QByteArray(xml, sizeof xml - 1));
    ASSERT_EQ(root.type(), PLIST_DICT);
    EXPECT_EQ(root.entry("grid").toString(), "ab");
    EXPECT_EQ(PlistValue(root).entry("grid").toString(), "ab");
    EXPECT_EQ(PlistValue::copyOf(plist_dict_get_item(root.get(), "grid")).toString(), "ab");
}
