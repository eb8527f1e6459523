/*
 * Pins down small helpers for numbers, integer lists, text encodings, display and log texts,
 * mostly through tables of input and expected output. The number reader and the list splitter take
 * what they can from the start of a text and give 0 for the rest instead of failing. The encoding
 * tests separate labelled text, whose label decides, from unlabelled bytes, whose encoding is
 * found from their content. The last test covers the truth value of texts and numbers.
 */
#include "foundation/util/UniversalExtension.h"

#include "foundation/util/GlobalMethods.h"

#include <gtest/gtest.h>

#include <limits>

using namespace krax::foundation;
namespace UE = krax::foundation::UniversalExtension;

TEST(UniversalExtensionTest, LeadingNumber)
{
    // The number must begin at the first character, so a leading blank gives 0. Reading stops
    // where the number can't go on: an exponent without digits is left out ("2e" is 2), a comma
    // ends the number, and "0x1F" stops after its 0. Too large a number becomes infinity with its
    // sign.
    const std::pair<const char*, double> cases[] = {
        {"12.5 cm", 12.5},
        {"cm", 0},
        {"", 0},
        {"-3", -3},
        {"+4.", 4},
        {".5", 0.5},
        {"1e3x", 1000},
        {"2e", 2},
        {"7.x", 7},
        {"- 1", 0},
        {"0x1F", 0},
        {"  5", 0},
        {"3,5", 3},
        {"1.5e-2", 0.015},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"-1e999x", -std::numeric_limits<double>::infinity()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(UE::leadingNumber(QString::fromUtf8(text)), expected) << text;
}

TEST(UniversalExtensionTest, IntegerLists)
{
    EXPECT_EQ(UE::JoinIntegerArrayTVX({1, -2, 30}, QStringLiteral(",")), QStringLiteral("1,-2,30"));
    EXPECT_EQ(UE::JoinIntegerArrayTVX({}, QStringLiteral(",")), QString());
    // Empty and unreadable parts keep their place as 0, so later entries don't shift.
    EXPECT_EQ(UE::SplitIntegerArrayTVX(QStringLiteral("3,,x,7"), QStringLiteral(",")),
              (QList<qint32>{3, 0, 0, 7}));
    EXPECT_EQ(UE::SplitIntegerArrayTVX(QStringLiteral("4,"), QStringLiteral(",")), (QList<qint32>{4, 0}));
    // The fraction is cut off, not rounded.
    EXPECT_EQ(UE::SplitIntegerArrayTVX(QStringLiteral("2.7"), QStringLiteral(",")), (QList<qint32>{2}));
    // Values beyond 32 bits stop at the nearest limit: 1e999 at the maximum, -3000000000 at the
    // minimum of -2147483648.
    EXPECT_EQ(UE::SplitIntegerArrayTVX(QStringLiteral("1e999,-3000000000"), QStringLiteral(",")),
              (QList<qint32>{std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min()}));
    EXPECT_EQ(UE::SplitIntegerArrayTVX(QStringLiteral("1.10.3"), QStringLiteral(".")),
              (QList<qint32>{1, 10, 3}));
    // Empty text gives no entries rather than a single 0, so an empty list survives joining and
    // splitting.
    EXPECT_TRUE(UE::SplitIntegerArrayTVX(QString(), QStringLiteral(",")).isEmpty());
}

// The byte counts are given because a QByteArray made from a plain literal would end at the first
// NUL.
TEST(UniversalExtensionTest, EnsureUTF8)
{
    // Labelled UTF-8 is never touched, NUL included.
    const Text labelled(QByteArray("a\0b", 3), TextEncoding::UTF8);
    EXPECT_EQ(UE::EnsureUTF8EncodingTVX(labelled), labelled);

    // Unlabelled ASCII becomes UTF-8 and loses its NULs.
    const Text ascii = UE::EnsureUTF8EncodingTVX(Text(QByteArray("a\0b", 3)));
    EXPECT_EQ(ascii.encoding(), TextEncoding::UTF8);
    EXPECT_EQ(ascii.bytes(), QByteArray("ab"));

    // Invalid UTF-8 of even length that is valid UTF-16LE is read as UTF-16LE.
    const Text utf16 = UE::EnsureUTF8EncodingTVX(Text(QByteArray("\xE9\x00\x74\x00", 4)));
    EXPECT_EQ(utf16.encoding(), TextEncoding::UTF8);
    EXPECT_EQ(utf16.toString(), QStringLiteral("ét"));

    // Odd-length legacy bytes fall back to the system default encoding.
    const Text legacy = UE::EnsureUTF8EncodingTVX(Text(QByteArray("caf\xE9s", 5)));
    EXPECT_EQ(legacy.toString(), QStringLiteral("cafés"));

    // A text labelled with another encoding is converted.
    const Text latin = UE::EnsureUTF8EncodingTVX(Text(QByteArray("\x80", 1), TextEncoding::WindowsLatin1));
    // Byte 0x80 is the euro sign, U+20AC, in Windows Latin 1, and takes three bytes in UTF-8.
    EXPECT_EQ(latin.bytes(), QByteArray("\xE2\x82\xAC"));
}

TEST(UniversalExtensionTest, UnlabelledTextIsUTF16OnlyWithAMarkOrItsPattern)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // Zero bytes in every second place are the pattern: after the letters in "o\0k\0" for
    // little-endian, before them for big-endian. A single NUL among six bytes is no pattern and is
    // dropped. The pair 13 27 reads as U+2713 with the low byte first.
    const Case cases[] = {
        // One legacy byte in a text of even length stays legacy text.
        {"Latin-1, even length", QByteArray("caf\xE9", 4), QStringLiteral("café")},
        {"Latin-1, two bytes", QByteArray("\xE9t", 2), QStringLiteral("ét")},
        {"Latin-1 with a stray NUL", QByteArray("ab\0c\xE9x", 6), QStringLiteral("abc\u00E9x")},
        {"UTF-8, even length", QByteArray("na\xC3\xAFve", 6), QStringLiteral("naïve")},
        {"UTF-16LE pattern", QByteArray("\xE9\x00\x74\x00", 4), QStringLiteral("ét")},
        {"UTF-16BE pattern", QByteArray("\x00\x41\x00\xE9", 4), QStringLiteral("Aé")},
        {"UTF-16LE pattern with a symbol", QByteArray("o\0k\0\x13\x27", 6), QStringLiteral("ok\u2713")},
        {"UTF-16LE mark", QByteArray("\xFF\xFE\x13\x27", 4), QStringLiteral("\u2713")},
        {"UTF-16BE mark", QByteArray("\xFE\xFF\x27\x13", 4), QStringLiteral("\u2713")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const Text converted = UE::EnsureUTF8EncodingTVX(Text(entry.bytes));
        EXPECT_EQ(converted.encoding(), TextEncoding::UTF8);
        EXPECT_EQ(converted.toString(), entry.expected);
    }
}

TEST(UniversalExtensionTest, SmallTexts)
{
    EXPECT_EQ(UE::ToEnglishTVX(true), QStringLiteral("Yes"));
    EXPECT_EQ(UE::ToEnglishTVX(false), QStringLiteral("No"));
    // Pads to two digits with zeros in front; longer text is neither cut nor padded to an even
    // length.
    EXPECT_EQ(UE::HexPadTVX(QStringLiteral("A")), QStringLiteral("0A"));
    EXPECT_EQ(UE::HexPadTVX(QString()), QStringLiteral("00"));
    EXPECT_EQ(UE::HexPadTVX(QStringLiteral("ABC")), QStringLiteral("ABC"));
    // The two escapes %C3%A9 are bytes of one UTF-8 character, so they must be decoded together.
    EXPECT_EQ(UE::DecodingFromURLTVX(Text(QByteArray("a%20b%C3%A9"))).toString(), QStringLiteral("a bé"));
}

TEST(UniversalExtensionTest, NumberDisplay)
{
    struct Case
    {
        double value;
        bool thousands;
        int decimals;
        const char* expected;
    };
    // With -1 decimals the value is rounded to at most two places and trailing zeros go: 2.999
    // gives 3. A whole number then gets no separators even when they are asked for. A value that
    // rounds to zero loses its minus sign.
    const Case cases[] = {
        {42, false, -1, "42"},         {2.5, false, -1, "2.5"},      {2.25, false, -1, "2.25"},
        {2.999, false, -1, "3"},       {3.14159, false, -1, "3.14"}, {1234567, true, -1, "1234567"},
        {1234.5, true, -1, "1,234.5"}, {2.5, false, 2, "2.50"},      {2.4, false, 0, "2"},
        {-2.5, false, -1, "-2.5"},     {-7, false, -1, "-7"},        {1234567.891, true, 1, "1,234,567.9"},
        {-0.001, false, -1, "0"},      {-0.0, false, -1, "0"},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(UE::ToStringTVX(check.value, check.thousands, check.decimals),
                  QString::fromUtf8(check.expected))
            << check.value << " thousands " << check.thousands << " decimals " << check.decimals;
    }
}

TEST(UniversalExtensionTest, LogExcerptKeepsOutsideTextOnOneShortLine)
{
    // Control characters become visible escapes, with two hex digits for codes such as 0x85 and
    // four for the line separators U+2028 and U+2029. Printable text beyond ASCII stays as it is.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("plain text, é and 漢"), QStringLiteral("plain text, é and 漢")},
        {QStringLiteral("two\nlines\r\n"), QStringLiteral("two\\nlines\\r\\n")},
        {QStringLiteral("tab\tand\\n"),
         QStringLiteral("tab\\tand\\\\n")}, // a backslash cannot fake an escape
        {QString::fromUtf8("\x1B[2Jbell\x07 nul") + QChar(0) + QChar(0x85),
         QStringLiteral("\\x1B[2Jbell\\x07 nul\\x00\\x85")},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029),
         QStringLiteral("a\\u2028b\\u2029")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(UE::logExcerpt(text), expected) << text.toStdString();

    // Text of exactly the limit is kept whole; the dots appear only when something was cut.
    const QString exact(UE::kLogExcerptLength, QLatin1Char('x'));
    EXPECT_EQ(UE::logExcerpt(exact), exact);
    const QString longer = exact + QStringLiteral("\nInjected: a forged second line");
    EXPECT_EQ(UE::logExcerpt(longer), exact + QStringLiteral("..."));

    // A cut never leaves half of a character beyond the basic plane.
    const QString astral = QString(UE::kLogExcerptLength - 1, QLatin1Char('x')) + QStringLiteral("😀😀");
    // Each emoji takes two UTF-16 units and only one unit is left, so the whole character goes and
    // the kept part is one unit short of the limit.
    EXPECT_EQ(UE::logExcerpt(astral),
              QString(UE::kLogExcerptLength - 1, QLatin1Char('x')) + QStringLiteral("..."));
}

TEST(GlobalMethodsTest, CBool)
{
    // Words count in any case, and a text that is a number counts by its value, so "0.0" and "-0"
    // are false.
    for (const char* falseText : {"", "false", "NO", "Off", "0", "0.0", "-0"})
        EXPECT_FALSE(GlobalMethods::CBool(QString::fromUtf8(falseText))) << falseText;
    // The whole text must match: blanks are not trimmed, and "0x" is not a number, so these are
    // true.
    for (const char* trueText : {"Yes", "maybe", "1", "true", "0x", "offline", " false", "no ", " 0"})
        EXPECT_TRUE(GlobalMethods::CBool(QString::fromUtf8(trueText))) << trueText;
    EXPECT_FALSE(GlobalMethods::CBool(0.0));
    EXPECT_TRUE(GlobalMethods::CBool(-1.0));
}
