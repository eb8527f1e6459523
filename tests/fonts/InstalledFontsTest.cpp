#include "fonts/InstalledFonts.h"

#include "fonts/FontReads.h"

#include <QFont>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using krax::fonts::InstalledFonts;
using krax::fonts::JoiningForms;

namespace {

// The first family in the order that has the character, or none.
std::optional<QString> familyWith(char32_t character)
{
    const int first = InstalledFonts::FirstWith(character);
    return first < 0 ? std::nullopt : std::optional<QString>(InstalledFonts::Family(first));
}

} // namespace

TEST(InstalledFontsTest, TellsTheCharactersSomeFontHasFromThoseNoneHas)
{
    // DejaVu, of the base font set the tests run with, has Latin letters.
    for (const char32_t had : {U'A', U'z', U'\u00e9', U'\u20ac'})
        EXPECT_TRUE(InstalledFonts::AnyHas(had)) << std::hex << unsigned(had);
    // No font of the base set has private use characters of the last
    // planes, on which the tests of text no font has count, nor a character
    // that is not one.
    for (const char32_t none : {U'\U0010FFFD', U'\U000F0001', char32_t(0xFFFF)})
        EXPECT_FALSE(InstalledFonts::AnyHas(none)) << std::hex << unsigned(none);
}

TEST(InstalledFontsTest, NamesAFamilyWithTheCharacterWhereSomeFontHasIt)
{
    ASSERT_TRUE(familyWith(U'A').has_value());
    // Latin letters, which DejaVu has, an ideographic full stop and a Han
    // ideograph, which a desktop's font for Han has where there is one,
    // and characters no font has.
    for (const char32_t character :
         {U'A', U'\u00e9', U'\u3002', U'\u4e2d', U'\U0010FFFD', U'\U000F0001', char32_t(0xFFFF)}) {
        SCOPED_TRACE(std::to_string(unsigned(character)));
        const std::optional<QString> family = familyWith(character);
        ASSERT_EQ(family.has_value(), InstalledFonts::AnyHas(character));
        if (!family)
            continue;
        // The text engine knows the family by that name and finds the
        // character in it.
        QFont font(*family);
        font.setStyleStrategy(QFont::NoFontMerging);
        EXPECT_EQ(QFontInfo(font).family(), *family);
        EXPECT_TRUE(QRawFont::fromFont(font).supportsCharacter(character)) << family->toStdString();
        // Asked again, the same.
        EXPECT_EQ(familyWith(character), family);
    }
}

TEST(InstalledFontsTest, TellsTheFormsOfJoinedLettersAFamilyDraws)
{
    // DejaVu Sans draws the Arabic letters joined in its upright faces; its
    // oblique ones have none of them.
    const int dejaVu = InstalledFonts::IndexOf(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejaVu, 0);
    using Form = JoiningForms::Form;
    const InstalledFonts::Style upright;
    const int before = krax::fonts::FontReads::SoFar().joiningFaces;
    struct Case
    {
        char32_t letter;
        bool final;
        bool initial;
        bool medial; // between joiners: alef joins the one before alone
    };
    // Seen (joined on both sides), alef (only to the letter before it),
    // hamza (to none), and a Latin letter.
    for (const Case& each : {Case{0x0633, true, true, true},
                             {0x0627, true, false, true},
                             {0x0621, false, false, false},
                             {U'a', false, false, false}}) {
        SCOPED_TRACE(std::to_string(unsigned(each.letter)));
        EXPECT_TRUE(InstalledFonts::FamilyJoins(dejaVu, each.letter, Form::Isolated, upright));
        EXPECT_EQ(InstalledFonts::FamilyJoins(dejaVu, each.letter, Form::Final, upright), each.final);
        EXPECT_EQ(InstalledFonts::FamilyJoins(dejaVu, each.letter, Form::Initial, upright), each.initial);
        EXPECT_EQ(InstalledFonts::FamilyJoins(dejaVu, each.letter, Form::Medial, upright), each.medial);
        EXPECT_EQ(InstalledFonts::FamilyJoins(dejaVu, each.letter, Form::Medial, {true, false}), each.medial);
        EXPECT_FALSE(InstalledFonts::FamilyJoins(dejaVu, each.letter, Form::Final, {false, true}));
    }
    // Each face read once for every letter asked of it, the regular, bold
    // and oblique ones (none where the process read them before: the
    // program's run asks them of every page), and never again.
    const int read = krax::fonts::FontReads::SoFar().joiningFaces - before;
    EXPECT_LE(read, 3);
    EXPECT_TRUE(InstalledFonts::FamilyJoins(dejaVu, 0x0644, Form::Medial, upright));
    EXPECT_TRUE(InstalledFonts::FamilyJoins(dejaVu, 0x0644, Form::Final, {true, false}));
    EXPECT_FALSE(InstalledFonts::FamilyJoins(dejaVu, 0x0644, Form::Final, {false, true}));
    EXPECT_EQ(krax::fonts::FontReads::SoFar().joiningFaces - before, read);
    // A family that is none of them draws no form but the isolated one.
    EXPECT_FALSE(InstalledFonts::FamilyJoins(-1, 0x0633, Form::Final, upright));
}
