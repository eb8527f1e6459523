/*
 * Checks byte strings that carry an optional encoding label. Defining a label changes only how the
 * bytes are read, converting rewrites them, and converting needs a label to start from. Round
 * trips, validity and the lookup of encodings by name are then tried with several encodings.
 */
#include "foundation/values/Text.h"

#include <gtest/gtest.h>

using krax::foundation::Text;
using krax::foundation::TextEncoding;

TEST(TextTest, LabellingKeepsTheBytesAndConvertingRewritesThem)
{
    Text text = Text::fromString(QStringLiteral("Grüße"));
    ASSERT_EQ(text.encoding(), TextEncoding::UTF8);
    const QByteArray utf8 = text.bytes();

    text.defineEncoding(TextEncoding::UTF16LE);
    EXPECT_EQ(text.bytes(), utf8) << "a label never touches the bytes";

    const Text converted = Text::fromString(QStringLiteral("Grüße")).convertedTo(TextEncoding::UTF16BE);
    EXPECT_EQ(converted.encoding(), TextEncoding::UTF16BE);
    // Five characters of two bytes each, high byte first. The length is given because the zero
    // bytes would otherwise end the literal at once.
    EXPECT_EQ(converted.bytes(), QByteArray("\0G\0r\0\xFC\0\xDF\0e", 10));
    EXPECT_EQ(converted.toString(), QStringLiteral("Grüße"));
}

TEST(TextTest, TextWithoutALabelCannotBeConverted)
{
    const Text unlabelled(QByteArray("abc"));
    // Without a label there is no telling what the bytes mean, so the text comes back as it was,
    // still unlabelled.
    const Text result = unlabelled.convertedTo(TextEncoding::UTF16LE);
    EXPECT_EQ(result.bytes(), QByteArray("abc"));
    EXPECT_FALSE(result.encoding().has_value());
}

TEST(TextTest, EveryEncodingRoundTripsWhatItCanHold)
{
    // The dash, curly quotes and euro sign exist in Windows Latin 1 but not in ISO Latin 1, which
    // is why one is in the list and the other is checked for question marks.
    const QString sample = QStringLiteral("Level 1 – “Café” €5");
    for (const TextEncoding encoding :
         {TextEncoding::UTF8, TextEncoding::UTF16, TextEncoding::UTF16BE, TextEncoding::UTF16LE,
          TextEncoding::UTF32, TextEncoding::UTF32BE, TextEncoding::UTF32LE, TextEncoding::WindowsLatin1}) {
        const Text text = Text::fromString(sample, encoding);
        EXPECT_EQ(text.toString(), sample) << krax::foundation::internetName(encoding).toStdString();
        EXPECT_TRUE(text.isValidIn(encoding)) << krax::foundation::internetName(encoding).toStdString();
    }
    // Characters an encoding cannot hold become "?".
    EXPECT_EQ(Text::fromString(sample, TextEncoding::ISOLatin1).toString(),
              QStringLiteral("Level 1 ? ?Café? ?5"));
    EXPECT_EQ(Text::fromString(QStringLiteral("€ü"), TextEncoding::ASCII).bytes(), QByteArray("??"));
}

TEST(TextTest, WindowsLatin1MapsTheHighControlRange)
{
    // 0x80, 0x93 and 0x94 are the euro sign and the curly quotes. 0x81 has no character in this
    // encoding and is kept as U+0081, so that the way back below gives the same four bytes.
    const Text text(QByteArray("\x80\x93\x94\x81", 4), TextEncoding::WindowsLatin1);
    EXPECT_EQ(text.toString(), QString::fromUtf8("€“”\xC2\x81"));
    EXPECT_EQ(text.convertedTo(TextEncoding::UTF8).convertedTo(TextEncoding::WindowsLatin1).bytes(),
              text.bytes());
}

TEST(TextTest, ValidityFollowsEachEncodingsRules)
{
    struct Case
    {
        QByteArray bytes;
        TextEncoding encoding;
        bool valid;
    };
    // 0xC3 opens a two-byte sequence in UTF-8 and 0x28 cannot continue it. The UTF-16 and UTF-32
    // cases of three bytes end in the middle of a unit.
    const Case cases[] = {
        {QByteArray("plain"), TextEncoding::UTF8, true},
        {QByteArray("\xC3\x28", 2), TextEncoding::UTF8, false},
        {QByteArray("A\0B\0", 4), TextEncoding::UTF16LE, true},
        {QByteArray("A\0B", 3), TextEncoding::UTF16LE, false},
        {QByteArray("\x00\xD8\x41\x00", 4), TextEncoding::UTF16LE, false}, // lone high surrogate
        {QByteArray("A\0\0\0", 4), TextEncoding::UTF32LE, true},
        {QByteArray("A\0\0", 3), TextEncoding::UTF32LE, false},
        {QByteArray("caf\xE9", 4), TextEncoding::ASCII, false},
        {QByteArray("caf\xE9", 4), TextEncoding::WindowsLatin1, true},
    };
    for (const Case& check : cases) {
        // The text has no label; the encoding to judge by comes from the argument alone.
        EXPECT_EQ(Text(check.bytes).isValidIn(check.encoding), check.valid)
            << check.bytes.toHex().toStdString() << " in "
            << krax::foundation::internetName(check.encoding).toStdString();
    }
}

TEST(TextTest, InternetNamesAreFoundWithoutRegardToCase)
{
    using krax::foundation::encodingFromInternetName;
    EXPECT_EQ(encodingFromInternetName(u"utf-16be"), TextEncoding::UTF16BE);
    EXPECT_EQ(encodingFromInternetName(u"WINDOWS-1252"), TextEncoding::WindowsLatin1);
    EXPECT_FALSE(encodingFromInternetName(u"klingon").has_value());
    EXPECT_EQ(krax::foundation::internetName(TextEncoding::UTF32LE), QStringLiteral("UTF-32LE"));
}
