/*
 * Checks that levels survive the way into a property list and back, and what the reader makes of
 * lists that are damaged or are something else. Most tests turn levels into XML and parse that;
 * some build the node tree and alter it by hand first, to get input the writer would not produce.
 * A bad level costs only itself, while a wrong root or a missing level array rejects the whole
 * list.
 */
#include "samplegame/LevelSetPlist.h"

#include "samplegame/SampleLevels.h"

#include <QList>

#include <gtest/gtest.h>

using krax::tools::LevelSetPlist;
using krax::tools::PlistHandle;
using krax::tools::SampleLevel;
using krax::tools::SampleLevels;

namespace {

// The name is not kept in the property list, so a level read back equals the original only with
// its name cleared. Works on a copy; the shared sample levels stay as they are.
SampleLevel withoutName(SampleLevel level)
{
    level.name.clear();
    return level;
}

// Only reads the tree, which stays with the caller. The bytes are allocated by the library, so
// they are copied into the result before being freed.
QByteArray binary(plist_t root)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

} // namespace

TEST(LevelSetPlist, XmlRoundTripKeepsEveryLevel)
{
    const auto& levels = SampleLevels::all();
    const QByteArray xml = LevelSetPlist::toXml(levels);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const auto parsed = LevelSetPlist::parse(xml);
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ((*parsed)[i], withoutName(levels[i])) << "level " << i;
}

TEST(LevelSetPlist, LevelKeysAreWrittenInTheEditorsOrder)
{
    // One level only, so the first hit of each key belongs to the same level and positions can be
    // compared.
    const QByteArray xml = LevelSetPlist::toXml(SampleLevels::repeated(1));
    const QList<QByteArray> keys = {"<key>DarorDescription</key>",
                                    "<key>BGPatternID</key>",
                                    "<key>BorderID</key>",
                                    "<key>BreakableBlockID</key>",
                                    "<key>FixedBlockID</key>",
                                    "<key>GridDescString</key>",
                                    "<key>Time</key>"};
    // Below every valid position, so the first key passes wherever it stands.
    qsizetype previous = -1;
    for (const QByteArray& key : keys) {
        const qsizetype at = xml.indexOf(key);
        ASSERT_GE(at, 0) << key.constData();
        EXPECT_GT(at, previous) << key.constData();
        previous = at;
    }
    // Numbers must be written as integer elements, not as strings.
    EXPECT_TRUE(xml.contains("<integer>"));
}

TEST(LevelSetPlist, WriterLeavesOutGridsOfTheWrongLength)
{
    std::vector<SampleLevel> levels = SampleLevels::repeated(3);
    // One cell short is enough to lose the level. It is the middle one, so finding the third level
    // at index 1 shows that the right one went and the order held.
    levels[1].grid.chop(1);
    const auto parsed = LevelSetPlist::parse(LevelSetPlist::toXml(levels));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[1], withoutName(levels[2]));
}

TEST(LevelSetPlist, NegativeAndLargeIntegersSurvive)
{
    std::vector<SampleLevel> levels = SampleLevels::repeated(1);
    levels[0].bgPatternID = -3;
    levels[0].time = 9999999;
    const auto parsed = LevelSetPlist::parse(LevelSetPlist::toXml(levels));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)[0].bgPatternID, -3);
    EXPECT_EQ((*parsed)[0].time, 9999999);
}

TEST(LevelSetPlist, ReadsBinaryPropertyLists)
{
    // The handle owns the tree and has to live until binary() has read it.
    const PlistHandle root = LevelSetPlist::build(SampleLevels::all());
    const auto parsed = LevelSetPlist::parse(binary(root.get()));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->size(), SampleLevels::all().size());
}

TEST(LevelSetPlist, ReaderDropsBadElementsAndIgnoresOtherKeys)
{
    PlistHandle root = LevelSetPlist::build(SampleLevels::repeated(2));
    // Belongs to the root, as does whatever is appended or set below; only the root handle frees
    // them.
    plist_t array = plist_dict_get_item(root.get(), LevelSetPlist::kLevelsKey);
    plist_array_append_item(array, plist_new_string("not a level"));
    // A proper dictionary whose grid has just 3 cells, so it is dropped for its length and not for
    // its type.
    plist_t shortGrid = plist_new_dict();
    plist_dict_set_item(shortGrid, LevelSetPlist::kGridKey, plist_new_string("X0Y"));
    plist_array_append_item(array, shortGrid);
    // An unknown key inside a good level must not cost the level: four elements go in, and the two
    // real ones come out.
    plist_dict_set_item(plist_array_get_item(array, 0), "Extra", plist_new_bool(1));
    plist_dict_set_item(root.get(), "Other", plist_new_string("ignored"));

    const auto parsed = LevelSetPlist::parse(LevelSetPlist::toXml(root.get()));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0], withoutName(SampleLevels::all()[0]));
}

TEST(LevelSetPlist, NotALevelSet)
{
    EXPECT_FALSE(LevelSetPlist::parse(QByteArray()).has_value());
    EXPECT_FALSE(LevelSetPlist::parse("this is not a property list").has_value());

    // Well-formed lists that still hold no levels: first an array as root, then a dictionary
    // without the key, then the key with a string in place of the array.
    PlistHandle array(plist_new_array());
    EXPECT_FALSE(LevelSetPlist::parse(LevelSetPlist::toXml(array.get())).has_value());

    PlistHandle empty(plist_new_dict());
    EXPECT_FALSE(LevelSetPlist::parse(LevelSetPlist::toXml(empty.get())).has_value());

    PlistHandle wrongType(plist_new_dict());
    plist_dict_set_item(wrongType.get(), LevelSetPlist::kLevelsKey, plist_new_string("levels"));
    EXPECT_FALSE(LevelSetPlist::parse(LevelSetPlist::toXml(wrongType.get())).has_value());
}

TEST(LevelSetPlist, EmptyLevelListIsStillALevelSet)
{
    // The vector type is spelled out to pick the overload for levels. An array that is present but
    // empty counts as a valid set, unlike a missing one.
    const auto parsed = LevelSetPlist::parse(LevelSetPlist::toXml(std::vector<SampleLevel>{}));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_TRUE(parsed->empty());
}
