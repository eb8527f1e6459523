/*
 * Holds the sample levels as a table of text rows and turns them into SampleLevel objects. The
 * compiler checks the shape of the table, so a row of the wrong length stops the build. The
 * objects are built once, on the first call of all(), and kept until the program ends; repeated()
 * copies from that list to make sets of any length. Changing a level means editing the table only.
 */
#include "samplegame/SampleLevels.h"

#include <array>
#include <string_view>

namespace krax::tools {
namespace {

// A level as written in this file: 13 rows of 15 cell codes. Cell codes:
// "0" floor, "1" fixed block, "2" breakable block, "3" coin, "+" teleporter,
// "X" player one, "Y" player two, "A".."J" enemies, "*" top-left cell of a
// 3 by 3 boss (the other eight cells of the boss are "0").
struct LevelSource
{
    // This pointer and the row views refer to string literals, which live as long as the program,
    // so the table owns nothing and can be constexpr.
    const char* name;
    // The table uses 1 to 8 here, whereas the other IDs start at 0.
    int bgPatternID;
    int borderID;
    // Every value in the table is a multiple of 4, from 0 to 28.
    int breakableBlockID;
    int fixedBlockID;
    int time;
    // The array size fixes the number of rows. One row too many does not compile; one too few
    // leaves an empty view at the end, which rowsAreWellFormed catches because its size is 0.
    std::array<std::string_view, SampleLevels::kRows> rows;
};

// Fields: name, BGPatternID, BorderID, BreakableBlockID, FixedBlockID, Time, grid.
// clang-format off
constexpr LevelSource kLevels[] = {
    {"First Steps", 1, 0, 0, 0, 90,
     {"X00222222222000",
      "010202121202010",
      "002220030222002",
      "012121212121212",
      "02220A000A02220",
      "010202131202010",
      "222023303322022",
      "010202131202010",
      "02220A000A02220",
      "212121212121210",
      "200222030222200",
      "010202121202010",
      "000222222222Y00"}},
    {"Coin Garden", 2, 1, 4, 1, 120,
     {"X0000000000000Y",
      "033300B000B0333",
      "030302202203030",
      "033300202000333",
      "000002222200000",
      "0B0002+3+200B00",
      "022222333222220",
      "0B0002+3+200B00",
      "000002222200000",
      "033300202000333",
      "030302202203030",
      "0333000000B0333",
      "000000000000000"}},
    {"Crossroads", 3, 2, 8, 2, 120,
     {"X02001000100200",
      "0222010C0102220",
      "023200030002320",
      "022201000102220",
      "110111000111011",
      "0D00000200000D0",
      "30C020232020C03",
      "0D00000200000D0",
      "110111000111011",
      "022201000102220",
      "023200030002320",
      "0222010C0102220",
      "00200100010020Y"}},
    {"Stone Maze", 4, 3, 12, 3, 150,
     {"X00100000000003",
      "110111110101110",
      "0100E0010001010",
      "011111010101010",
      "300001010101200",
      "110111010101010",
      "000100E10130010",
      "011101110111010",
      "003100010E01010",
      "110111011101010",
      "000102010001010",
      "011101111111010",
      "3000E000300001Y"}},
    {"Teleport Hub", 5, 4, 16, 4, 180,
     {"X0002010102000+",
      "000020101020000",
      "222220101022222",
      "000000000000000",
      "111010333010111",
      "0F0010323010F00",
      "+00010323010+00",
      "0F0010323010F00",
      "111010333010111",
      "000000000000000",
      "222220101022222",
      "00002010102000Y",
      "+00020101020000"}},
    {"Head Hunter", 6, 2, 20, 5, 200,
     {"X00001000100000",
      "022201010102220",
      "020200000002020",
      "022200*0000222Y",
      "000000000000000",
      "110000000000011",
      "000000000000000",
      "3G0000333000G03",
      "000200101002000",
      "022201303102220",
      "020001000100020",
      "022203202302220",
      "000000020000000"}},
    {"Rings", 7, 6, 24, 6, 240,
     {"X00000030000000",
      "011111101111110",
      "010000000000010",
      "010111111111010",
      "010100000001010",
      "0101030+0301010",
      "020200H3H002020",
      "0101030+0301010",
      "010100000001010",
      "010111111111010",
      "01E000000000E10",
      "011111101111110",
      "00000003000000Y"}},
    {"Brick Fortress", 3, 5, 28, 4, 180,
     {"X00000000000000",
      "022222222222220",
      "020000000000020",
      "020111121111020",
      "020133333331020",
      "0201300I0031020",
      "020230+0+032020",
      "0201300I0031020",
      "020133333331020",
      "020111121111020",
      "020000000000020",
      "022222202222220",
      "0000000I000000Y"}},
    {"Twin Heads", 1, 5, 12, 4, 300,
     {"X00002030200000",
      "000002101200000",
      "0*00020J0201110",
      "000002101203330",
      "000002000201110",
      "0111000+0000000",
      "30J032222230J03",
      "0000000+0001110",
      "01110200020*000",
      "033302101200000",
      "0111020J0200000",
      "000002101200000",
      "00000203020000Y"}},
    {"Swarm", 2, 3, 16, 5, 150,
     {"X00020000020000",
      "0F0000G0G0000F0",
      "001010101010100",
      "02000H000H00020",
      "001013101310100",
      "0G00000200000G0",
      "20+0103F3010+02",
      "0G00000200000G0",
      "001013101310100",
      "02000H000H00020",
      "001010101010100",
      "0F0000G0G0000F0",
      "00002000002000Y"}},
    {"Checkerboard", 3, 4, 20, 6, 120,
     {"X02020202020202",
      "20202020A020202",
      "020203020302020",
      "202120212021202",
      "0B02020202020B0",
      "202020212020202",
      "+2030202020302+",
      "202020212020202",
      "0C02020202020C0",
      "202120212021202",
      "020203020302020",
      "202020A02020202",
      "20202020202020Y"}},
    {"Frozen Lake", 8, 7, 12, 6, 200,
     {"X00000030000000",
      "011000000000110",
      "01000I000I00010",
      "000022202220000",
      "00J020000020J00",
      "000020131020000",
      "3000003+3000003",
      "000020131020000",
      "00J020000020J00",
      "000022202220000",
      "01000I000I00010",
      "011000000000110",
      "+0000003000000Y"}},
    {"Final Showdown", 5, 6, 8, 3, 300,
     {"X0001000001000Y",
      "0A0010*00010B00",
      "002010000010200",
      "0C0010000010D00",
      "002011101110200",
      "000000030000000",
      "0E00F0+3+0G00H0",
      "000000030000000",
      "022201111102220",
      "0I0003000300J00",
      "022201111102220",
      "000002000200000",
      "300000020000003"}},
    {"Lone Runner", 4, 0, 0, 1, 150,
     {"X00000000000003",
      "111111111111020",
      "300A00000000000",
      "020111111111111",
      "00000000B000003",
      "111111111111020",
      "3000000+0000D00",
      "020111111111111",
      "00000C000000003",
      "111111111111020",
      "3000000+0000E00",
      "020111111111111",
      "000000000F00003"}},
};
// clang-format on

consteval bool rowsAreWellFormed()
{
    for (const LevelSource& level : kLevels) {
        for (std::string_view row : level.rows) {
            // Only the length is checked, not the codes, so a mistyped letter in a row still
            // compiles.
            if (row.size() != SampleLevels::kColumns)
                return false;
        }
    }
    return true;
}
// With 13 rows of 15 codes each grid has 195 characters. LevelSetPlist::build leaves out levels of
// any other length without an error, so a short row has to be stopped here.
static_assert(rowsAreWellFormed(), "every row of a sample level must hold exactly 15 cell codes");
// The table holds 14 levels, so two can be removed before this stops the build. It also guarantees
// that the list is never empty, which repeated() needs.
static_assert(std::size(kLevels) >= 12, "the sample game ships at least 12 levels");

// Copies the table into Qt types, keeping its order, so the first entry of the table is level 0 of
// the list.
std::vector<SampleLevel> buildLevels()
{
    std::vector<SampleLevel> levels;
    levels.reserve(std::size(kLevels));
    for (const LevelSource& source : kLevels) {
        SampleLevel level;
        // The names use plain ASCII characters, which Latin-1 converts one to one; the same holds
        // for the cell codes below.
        level.name = QString::fromLatin1(source.name);
        level.bgPatternID = source.bgPatternID;
        level.borderID = source.borderID;
        level.breakableBlockID = source.breakableBlockID;
        level.fixedBlockID = source.fixedBlockID;
        level.time = source.time;
        // Makes room for all 195 codes at once, so that adding 13 rows does not reallocate the
        // string.
        level.grid.reserve(SampleLevels::kCells);
        // Rows are joined from the top down, so the cell in row r and column c, both counted from
        // 0, ends up at index r * 15 + c. In "First Steps" the "Y" in row 12, column 12 is at 192.
        for (std::string_view row : source.rows)
            level.grid += QLatin1StringView(row.data(), qsizetype(row.size()));
        // The level is moved, not copied; the next pass starts with a fresh one.
        levels.push_back(std::move(level));
    }
    return levels;
}

} // namespace

const std::vector<SampleLevel>& SampleLevels::all()
{
    // A local static is set up on the first call, even if several threads make it at once. The
    // returned reference therefore stays valid until the program ends, and every caller sees the
    // same list.
    static const std::vector<SampleLevel> levels = buildLevels();
    return levels;
}

// Returns exactly count levels by going through the sample levels in order and starting over at
// the end. The results are copies, so a caller can change them without affecting all().
std::vector<SampleLevel> SampleLevels::repeated(int count)
{
    const std::vector<SampleLevel>& source = all();
    std::vector<SampleLevel> levels;
    // Must come before reserve: a negative count turned into size_t would ask for an enormous
    // amount of memory.
    if (count <= 0)
        return levels;
    levels.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        levels.push_back(source[std::size_t(i) % source.size()]);
    return levels;
}

} // namespace krax::tools
