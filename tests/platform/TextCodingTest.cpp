/*
 * Checks percent-encoding of bytes for URLs, its reverse, and the decoding of HTML entities in
 * text. Encoding must survive a round trip for each byte value, while both decoders pass malformed
 * input through instead of failing.
 */
#include "platform/TextCoding.h"

#include <gtest/gtest.h>

using namespace krax::platform::TextCoding;

TEST(TextCodingTest, URLEncodingRoundTripsEveryByte)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QByteArray encoded = encodeUrl(all);
    // Besides the percent sign only unreserved characters may appear, so a slash, a plus or a raw
    // high byte has to be escaped.
    for (const char character : encoded)
        EXPECT_TRUE(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%")
                        .contains(character));
    EXPECT_EQ(decodeUrl(encoded), all);
    EXPECT_EQ(encodeUrl("a b+c/"), QByteArray("a%20b%2Bc%2F"));
}

TEST(TextCodingTest, URLDecodingKeepsWhatIsNotAnEscape)
{
    // A plus stays a plus, not a space as in form data, and an escape needs two hex digits.
    EXPECT_EQ(decodeUrl("a+b%2"), QByteArray("a+b%2"));
    EXPECT_EQ(decodeUrl("%zz%41"), QByteArray("%zzA"));
    EXPECT_EQ(decodeUrl("%c3%A9"), QByteArray("\xC3\xA9"));
    EXPECT_EQ(decodeUrl("%4"), QByteArray("%4"));
    // The first percent sign is followed by "%4", not two hex digits, so it stays and decoding
    // resumes at the very next character, where %41 gives A.
    EXPECT_EQ(decodeUrl("%%41%"), QByteArray("%A%"));
    EXPECT_EQ(decodeUrl("%G1%1G"), QByteArray("%G1%1G"));
}

TEST(TextCodingTest, HTMLDecoding)
{
    EXPECT_EQ(decodeHtml(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(decodeHtml(QStringLiteral("&lt;&gt;&amp;&quot;&apos;&copy;&Eacute;&eacute;")),
              QStringLiteral("<>&\"'\u00A9\u00C9\u00E9"));
    // Decimal and hex are both read, with either case of the x. 128512 is 0x1F600, beyond 16 bits,
    // so it becomes a surrogate pair in the QString.
    EXPECT_EQ(decodeHtml(QStringLiteral("&#65;&#x42;&#X43;&#128512;")),
              QStringLiteral("ABC") + QString::fromUcs4(U"\U0001F600", 1));
    // Left alone: unknown names, wrong case, no ";", impossible characters, signs.
    for (const char* kept : {"&foo;", "&AMP;", "&amp", "&#;", "&#x;", "&#0;", "&#xD800;", "&#x110000;",
                             "&#+5;", "&#x0x41;", "& amp;", "&&", "&#99999999999;"})
        EXPECT_EQ(decodeHtml(QString::fromLatin1(kept)), QString::fromLatin1(kept)) << kept;
    // A stray ampersand must not swallow the entity right after it.
    EXPECT_EQ(decodeHtml(QStringLiteral("&&amp;&")), QStringLiteral("&&&"));
    EXPECT_EQ(decodeHtml(QStringLiteral("&amp;amp;")), QStringLiteral("&amp;")) << "one pass only";
}
