#include "platform/InstalledFonts.h"

#include <gtest/gtest.h>

using krax::platform::InstalledFonts;

TEST(InstalledFontsTest, TellsTheCharactersSomeFontHasFromThoseNoneHas)
{
    // The font the program's set-up installs (DejaVu) has Latin letters.
    for (const char32_t had : {U'A', U'z', U'\u00e9', U'\u20ac'})
        EXPECT_TRUE(InstalledFonts::AnyHas(had)) << std::hex << unsigned(had);
    // No desktop font has private use characters of the last plane, nor a
    // character that is not one.
    for (const char32_t none : {U'\U0010FFFD', U'\U000F0001', char32_t(0xFFFF)})
        EXPECT_FALSE(InstalledFonts::AnyHas(none)) << std::hex << unsigned(none);
}
