/*
 * Checks that property lists which nest too deeply, unfold into too many values or carry damaged
 * binary tables are refused before they become values. Fixtures supply the bytes, and each case
 * asks both withinBounds() and PlistValue, which must agree. Limits are tried on both sides, so a
 * bound that is too strict fails as well as one that is too loose.
 */
#include "platform/PlistBounds.h"

#include "PlistFixtures.h"
#include "platform/PlistValue.h"

#include <gtest/gtest.h>

namespace PlistBounds = krax::platform::PlistBounds;
using krax::platform::PlistValue;

// Every reader of property lists parses through PlistValue, so the bounds
// are tried through it: a refused file reads as no property list at all.
TEST(PlistBoundsTest, NestingAndUnfoldingBeyondTheBoundsReadAsNoPropertyList)
{
    using namespace krax::test;
    const int deepest = PlistBounds::kDeepestNesting;
    // The real nesting is only two levels, an array holding an empty array and an empty
    // dictionary. The thousand tags in the comment and the thousand in the CDATA section are text
    // and must not count as levels.
    const QByteArray hiddenTags =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><array><!-- " +
        QByteArray("<array>").repeated(1000) + " --><string><![CDATA[" + QByteArray("<dict>").repeated(1000) +
        "]]></string><array/><dict/></array></plist>";
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool read;
    };
    // Shared arrays count once for every place they appear, so a small file can stand for a huge
    // value: ten doubling levels give 1 + 2 + 4 + ... + 512 = 1,023.
    const Case cases[] = {
        {"binary, nested as deep as allowed", nestedArraysBinary(deepest), true},
        {"binary, one level deeper", nestedArraysBinary(deepest + 1), false},
        {"binary, 100,000 levels", nestedArraysBinary(100'000), false},
        {"binary, nested sets as deep as allowed", nestedSetsBinary(deepest), true},
        {"binary, 100,000 levels of sets", nestedSetsBinary(100'000), false},
        {"XML, nested as deep as allowed", nestedArraysXml(deepest), true},
        {"XML, one level deeper", nestedArraysXml(deepest + 1), false},
        {"XML, 100,000 levels", nestedArraysXml(100'000), false},
        {"XML, tags inside comments, sections and declarations", hiddenTags, true},
        {"binary, shared arrays unfolding into 1,023 values", doublingArraysBinary(10), true},
        {"binary, shared arrays unfolding into 2^40 values", doublingArraysBinary(40), false},
        {"binary, an array that holds itself", selfHoldingArrayBinary(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlistBounds::withinBounds(c.bytes), c.read);
        const PlistValue value = PlistValue::fromBytes(c.bytes);
        EXPECT_EQ(value.type() == PLIST_ARRAY, c.read);
        // XML has a second entry point, which must keep the same bounds. Binary lists start with
        // "bplist" and are left out.
        if (!c.bytes.startsWith("bplist")) {
            EXPECT_EQ(PlistValue::fromXml(c.bytes).type() == PLIST_ARRAY, c.read);
        }
    }
}

TEST(PlistBoundsTest, TheDeepestAllowedValueIsWhole)
{
    PlistValue value = PlistValue::fromBytes(krax::test::nestedArraysBinary(PlistBounds::kDeepestNesting));
    int depth = 0;
    // Takes one step per level, so a value cut short on the way in would give a smaller depth than
    // the limit.
    while (value.type() == PLIST_ARRAY) {
        ++depth;
        value = value.item(0);
    }
    EXPECT_EQ(depth, PlistBounds::kDeepestNesting);
}

TEST(PlistBoundsTest, DamagedBinaryTablesAreRefusedWithoutReadingOutsideTheBytes)
{
    const QByteArray good = krax::test::nestedArraysBinary(3);
    const qsizetype trailer = good.size() - 32;
    // Overwrites bytes in place and keeps the size, so the trailer stays where it was and each
    // case carries one damage only.
    const auto changed = [&good](qsizetype at, QByteArray bytes) {
        QByteArray copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    // This is 2^63 - 1 in big-endian order, so adding to it or multiplying it while checking a
    // range can overflow.
    const QByteArray huge("\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The trailer holds the offset size at byte 6, the reference size at 7, then the object count,
    // top object and table position as eight-byte numbers. Three nested arrays are objects 0 to 2,
    // so a top object of 3 is the first one out of range.
    const Case cases[] = {
        {"no offset size", changed(trailer + 6, QByteArray(1, '\0'))},
        {"a reference size of 9", changed(trailer + 7, QByteArray(1, '\x09'))},
        {"more objects than the table holds", changed(trailer + 8, huge)},
        {"a top object beyond the last", changed(trailer + 16, QByteArray("\0\0\0\0\0\0\0\x03", 8))},
        {"a table beyond the trailer", changed(trailer + 24, huge)},
        {"an offset into the trailer", changed(trailer - 4, QByteArray("\0\0\x7F\xFF", 4))},
        {"a reference beyond the last object", changed(9, QByteArray("\0\0\0\x09", 4))},
        {"a count beyond the file", changed(8, QByteArray("\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10))},
    };
    // If the undamaged bytes were refused too, every case below would pass for the wrong reason.
    ASSERT_TRUE(PlistBounds::withinBounds(good));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PlistBounds::withinBounds(c.bytes));
        EXPECT_TRUE(PlistValue::fromBytes(c.bytes).isNull());
    }
}
