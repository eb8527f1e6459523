/*
 * Checks the built-in levels directly in memory, without writing a bundle. Each level is tested on
 * its own for grid length, cell codes, player starts, boss layout and style ranges. Sets and
 * counters filled across the levels then test the collection as a whole: that it uses every code,
 * background and border, and that no grid occurs twice. The last test covers repeated(), which
 * builds longer lists from the same levels.
 */
#include "samplegame/SampleLevels.h"

#include "GridChecks.h"

#include <QSet>

#include <gtest/gtest.h>

using krax::test::GridChecks;
using krax::tools::SampleLevel;
using krax::tools::SampleLevels;

TEST(SampleLevels, AtLeastTwelveLevelsOfFullGrids)
{
    const auto& levels = SampleLevels::all();
    ASSERT_GE(levels.size(), 12u);
    for (const SampleLevel& level : levels)
        EXPECT_EQ(level.grid.size(), 195) << level.name.toStdString();
}

TEST(SampleLevels, OnlyKnownCellCodes)
{
    for (const SampleLevel& level : SampleLevels::all()) {
        for (QChar code : level.grid)
            EXPECT_TRUE(GridChecks::cellCodes().contains(code))
                << level.name.toStdString() << ": unknown code '" << code.toLatin1() << "'";
    }
}

TEST(SampleLevels, EveryCellCodeIsUsedSomewhere)
{
    // Together with the previous test this makes the set of used codes equal to the set of known
    // ones, so a new code in GridChecks needs a level that shows it.
    QSet<QChar> used;
    for (const SampleLevel& level : SampleLevels::all()) {
        for (QChar code : level.grid)
            used.insert(code);
    }
    for (QChar code : GridChecks::cellCodes())
        EXPECT_TRUE(used.contains(code)) << "code '" << code.toLatin1() << "' is used by no level";
}

TEST(SampleLevels, ExactlyOnePlayerOneAndAtMostOnePlayerTwo)
{
    // Counts levels without a 'Y'. It only has to stay below the total, so one level with a second
    // player is enough: of 12 levels, 11 without pass and 12 without fail.
    int withoutPlayerTwo = 0;
    for (const SampleLevel& level : SampleLevels::all()) {
        EXPECT_EQ(level.grid.count(QLatin1Char('X')), 1) << level.name.toStdString();
        EXPECT_LE(level.grid.count(QLatin1Char('Y')), 1) << level.name.toStdString();
        if (!level.grid.contains(QLatin1Char('Y')))
            ++withoutPlayerTwo;
    }
    EXPECT_LT(withoutPlayerTwo, int(SampleLevels::all().size())) << "some levels should be for two players";
}

TEST(SampleLevels, BossesAppearAndAreLaidOutConsistently)
{
    int levelsWithBoss = 0;
    for (const SampleLevel& level : SampleLevels::all()) {
        EXPECT_TRUE(GridChecks::bossesLaidOut(level.grid)) << level.name.toStdString();
        // Counts levels and not bosses: several '*' cells in one grid add one.
        if (level.grid.contains(QLatin1Char('*')))
            ++levelsWithBoss;
    }
    EXPECT_GE(levelsWithBoss, 2);
}

TEST(SampleLevels, StyleIdsAndTimesInTheEditorsRanges)
{
    QSet<int> backgrounds;
    QSet<int> borders;
    for (const SampleLevel& level : SampleLevels::all()) {
        const std::string name = level.name.toStdString();
        EXPECT_GE(level.bgPatternID, 1) << name;
        EXPECT_LE(level.bgPatternID, 8) << name;
        EXPECT_GE(level.borderID, 0) << name;
        EXPECT_LE(level.borderID, 7) << name;
        EXPECT_GE(level.fixedBlockID, 0) << name;
        EXPECT_LE(level.fixedBlockID, 7) << name;
        // Together with the limits below this allows 0, 4, 8 and so on up to 28, eight values in
        // all.
        EXPECT_EQ(level.breakableBlockID % 4, 0) << name;
        EXPECT_GE(level.breakableBlockID, 0) << name;
        EXPECT_LE(level.breakableBlockID, 28) << name;
        EXPECT_GE(level.time, 60) << name;
        EXPECT_LE(level.time, 300) << name;
        backgrounds.insert(level.bgPatternID);
        borders.insert(level.borderID);
    }
    // The ids were checked to lie in 1 to 8, so eight different ones mean each occurs. The same
    // holds for the borders in 0 to 7.
    EXPECT_EQ(backgrounds.size(), 8) << "the levels should show every background the editor offers";
    EXPECT_EQ(borders.size(), 8) << "the levels should show every border the editor offers";
}

TEST(SampleLevels, LevelsDifferFromOneAnother)
{
    // Only the grids are compared, so two levels that differ in name, time or style alone still
    // count as duplicates.
    QSet<QString> grids;
    for (const SampleLevel& level : SampleLevels::all())
        grids.insert(level.grid);
    EXPECT_EQ(grids.size(), qsizetype(SampleLevels::all().size()));
}

TEST(SampleLevels, RepeatedCyclesThroughTheLevels)
{
    const auto& levels = SampleLevels::all();
    // Two full rounds and three more. With 12 levels that is 27 entries: index 12 starts the
    // second round with level 0, and index 24 + 2 = 26, the last, is level 2.
    const auto many = SampleLevels::repeated(int(levels.size()) * 2 + 3);
    ASSERT_EQ(many.size(), levels.size() * 2 + 3);
    EXPECT_EQ(many[0], levels[0]);
    EXPECT_EQ(many[levels.size()], levels[0]);
    EXPECT_EQ(many[levels.size() * 2 + 2], levels[2]);
    // Zero and negative counts both give an empty list.
    EXPECT_TRUE(SampleLevels::repeated(0).empty());
    EXPECT_TRUE(SampleLevels::repeated(-5).empty());
}
