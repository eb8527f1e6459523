/*
 * Checks the conversion between QColor and a packed 32-bit integer, whose top byte is 255 minus
 * alpha. Round trips run from both sides, and fixed values then settle which byte holds which
 * channel, which round trips alone cannot show.
 */
#include "platform/ColorInteger.h"

#include <gtest/gtest.h>

using krax::platform::colorFromInteger;
using krax::platform::integerFromColor;

TEST(ColorIntegerTest, EveryByteOfEveryChannelRoundTrips)
{
    for (const int shift : {0, 8, 16, 24}) {
        // For example, byte 0x12 at shift 8 gives 0x00001200 and 0x5A5A125A.
        for (quint32 byte = 0; byte < 256; ++byte) {
            // The byte alone, and with the other channels set around it.
            for (const quint32 value : {byte << shift, (byte << shift) | (0x5A5A5A5Au & ~(0xFFu << shift))})
                ASSERT_EQ(integerFromColor(colorFromInteger(value)), value) << std::hex << value;
        }
    }
    for (int alpha = 0; alpha < 256; ++alpha) {
        const QColor colour(alpha, 255 - alpha, alpha / 2, alpha);
        ASSERT_EQ(colorFromInteger(integerFromColor(colour)), colour) << alpha;
    }
}

TEST(ColorIntegerTest, ThePackingIsTransparencyThenRedGreenBlue)
{
    EXPECT_EQ(colorFromInteger(0x00FF0000u), QColor(255, 0, 0, 255));
    // Zero is opaque black, not a transparent colour.
    EXPECT_EQ(colorFromInteger(0u), QColor(0, 0, 0, 255));
    EXPECT_EQ(colorFromInteger(0xFF000000u), QColor(0, 0, 0, 0));
    // Alpha 239 is stored as 255 - 239 = 0x10.
    EXPECT_EQ(integerFromColor(QColor(1, 2, 3, 255 - 0x10)), 0x10010203u);
}
