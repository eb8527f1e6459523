// Written by tools/grapheme_cluster_tables.py from the Unicode Character
// Database; do not edit. The longest cluster of each kind in ordinary text.
#pragma once

#include <string_view>

namespace krax::tests {

struct OrdinaryCluster
{
    std::string_view kind;
    std::u32string_view text;
};

inline constexpr OrdinaryCluster kOrdinaryClusters[] = {
    {"Basic_Emoji", U"\U000000A9\U0000FE0F"},                     // copyright
    {"Emoji_Keycap_Sequence", U"\U00000023\U0000FE0F\U000020E3"}, // keycap: \x{23}
    {"RGI_Emoji_Flag_Sequence", U"\U0001F1E6\U0001F1E8"},         // flag: Ascension Island
    {"RGI_Emoji_Modifier_Sequence", U"\U0000261D\U0001F3FB"},     // index pointing up: light skin tone
    {"RGI_Emoji_Tag_Sequence",
     U"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"}, // flag: England
    {"RGI_Emoji_ZWJ_Sequence", U"\U0001F468\U0001F3FB\U0000200D\U00002764\U0000FE0F\U0000200D\U0001F48B"
                               U"\U0000200D\U0001F468\U0001F3FB"}, // kiss: man, man, light skin tone
    {"Indic_Conjunct", U"\U00000915\U0000093C\U0000094D\U0000200D\U00000924\U0000094D\U00000930\U0000094D"
                       U"\U0000092F\U00000947\U00000901"}, // devanagari: four consonants in one conjunct
    {"Stream_Safe",
     U"\U00000061\U00000301\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301"
     U"\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301"
     U"\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301\U00000316\U00000301"
     U"\U00000316"}, // a with 30 combining marks
};

} // namespace krax::tests
