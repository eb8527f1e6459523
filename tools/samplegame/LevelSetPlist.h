#pragma once

#include "samplegame/PlistHandle.h"
#include "samplegame/SampleLevel.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace krax::tools {

// The level-set file format ("KRAX Levels.plist"): a property list whose root
// dictionary holds "DarorDescription", an array with one dictionary per level
// with the integer keys "BGPatternID", "BorderID", "BreakableBlockID",
// "FixedBlockID", "Time" and the string "GridDescString" (195 cell codes).
class LevelSetPlist
{
public:
    static constexpr const char* kLevelsKey = "DarorDescription";
    static constexpr const char* kBGPatternKey = "BGPatternID";
    static constexpr const char* kBorderKey = "BorderID";
    static constexpr const char* kBreakableBlockKey = "BreakableBlockID";
    static constexpr const char* kFixedBlockKey = "FixedBlockID";
    static constexpr const char* kGridKey = "GridDescString";
    static constexpr const char* kTimeKey = "Time";

    // The root dictionary of a level set; levels whose grid is not exactly 195
    // characters are left out, as the editor's writer does.
    static PlistHandle build(const std::vector<SampleLevel>& levels);

    // The XML property-list text of a node tree, or of a level set.
    static QByteArray toXml(plist_t root);
    static QByteArray toXml(const std::vector<SampleLevel>& levels);

    // Parses property-list bytes in any format libplist reads (XML or binary);
    // null when the bytes are not a property list.
    static PlistHandle parseDocument(const QByteArray& bytes);

    // The levels of a parsed level set: nothing when the root is not a dictionary
    // or has no "DarorDescription" array. Elements that are not dictionaries or
    // whose grid is not exactly 195 characters are dropped; missing integer keys
    // read as 0. Level names stay empty.
    static std::optional<std::vector<SampleLevel>> levelsFrom(plist_t root);

    // parseDocument and levelsFrom in one step.
    static std::optional<std::vector<SampleLevel>> parse(const QByteArray& bytes);
};

} // namespace krax::tools
