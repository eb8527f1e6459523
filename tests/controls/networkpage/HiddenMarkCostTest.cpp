#include "controls/networkpage/ClusterFonts.h"
#include "controls/networkpage/LayoutBudget.h"

#include <gtest/gtest.h>

#include <vector>

// What a character that draws nothing costs between letters: each counted
// against the same words with a right to left mark in its place, which is
// laid out a level apart from the Latin text around it and so splits it
// into as many runs as any hidden mark may. Counts against counts: the
// weights are the bench's to set.

using krax::controls::ClusterFonts;
using krax::controls::LayoutBudget;

namespace {

constexpr int kWords = 400;
constexpr char32_t kRightToLeftMark = 0x200F;

// The units the budget takes for kWords words of a letter and the mark,
// each followed by a space or joined to the next.
qsizetype unitsOfWords(char32_t mark, bool spaced)
{
    LayoutBudget budget{LayoutBudget::Limits()};
    for (int word = 0; word < kWords; ++word) {
        for (const char32_t character : {char32_t('a'), mark, char32_t(' ')}) {
            if (character == ' ' && !spaced)
                continue;
            EXPECT_EQ(budget.TakeCharacter(character), LayoutBudget::Taken::Written);
        }
    }
    return budget.UnitsSpent();
}

} // namespace

TEST(HiddenMarkCostTest, OnlyTheMarkThatLendsItsScriptToTheSpaceAfterItIsChargedForThatSpacesRun)
{
    // The Arabic letter mark is itemised in the Arabic script and lends it
    // to the space after it, a run of its own that the engine shapes by
    // that script's rules (the bench: such words cost the view's thread
    // half as much again for each unit as plain words). Joined to the next
    // letter, the mark lends nothing: the Latin letter starts its run by
    // its script as after any mark of the other direction.
    const qsizetype spacedMarks = unitsOfWords(kRightToLeftMark, true);
    const qsizetype joinedMarks = unitsOfWords(kRightToLeftMark, false);
    const qsizetype lentRuns = kWords * LayoutBudget::kLentScriptRunCost;
    std::vector<char32_t> chargedSpaced;
    for (char32_t character = 0; character <= 0x10FFFF; ++character) {
        if (!ClusterFonts::DrawsNothing(character))
            continue;
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uppercase << quint32(character));
        if (unitsOfWords(character, true) - spacedMarks >= lentRuns)
            chargedSpaced.push_back(character);
        EXPECT_LT(unitsOfWords(character, false) - joinedMarks, lentRuns);
    }
    EXPECT_EQ(chargedSpaced, std::vector<char32_t>{0x061C});
}
