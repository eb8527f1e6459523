/*
 * Converts lists of levels to libplist node trees and XML text, and back. Writing runs build and
 * then toXml; reading runs parseDocument and then levelsFrom. A PlistHandle owns each whole tree,
 * while the plain plist_t values taken from it are borrowed and must not be freed separately. Both
 * directions apply the same length test to the grid.
 */
#include "samplegame/LevelSetPlist.h"

#include "samplegame/SampleLevels.h"

#include <limits>

namespace krax::tools {
namespace {

// A negative value is sign-extended: -1 becomes 64 one bits, which integerValue turns back into
// -1.
plist_t newInteger(int value)
{
    // libplist keeps integers as 64-bit values and writes them signed.
    return plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

// A value of another type, such as a string, reads as 0 just like a missing key.
int integerValue(plist_t dictionary, const char* key)
{
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return 0;
    uint64_t raw = 0;
    plist_get_uint_val(node, &raw);
    // For example, 4294967297, which is 2 to the power 32 plus 1, reads as 1.
    return static_cast<int>(static_cast<int64_t>(raw)); // keeps the low 32 bits, as a 32-bit field would
}

QString stringValue(plist_t dictionary, const char* key)
{
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    // The pointer leads into the node's own text, so it is not freed here; fromUtf8 makes the copy
    // that outlives the tree.
    const char* text = plist_get_string_ptr(node, &length);
    if (!text)
        return {};
    return QString::fromUtf8(text, qsizetype(length));
}

} // namespace

PlistHandle LevelSetPlist::build(const std::vector<SampleLevel>& levels)
{
    PlistHandle root(plist_new_dict());
    plist_t array = plist_new_array();
    for (const SampleLevel& level : levels) {
        // Tested before the entry is created, so a skipped level leaves no unattached node behind.
        if (level.grid.size() != SampleLevels::kCells)
            continue;
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, kBGPatternKey, newInteger(level.bgPatternID));
        plist_dict_set_item(entry, kBorderKey, newInteger(level.borderID));
        plist_dict_set_item(entry, kBreakableBlockKey, newInteger(level.breakableBlockID));
        plist_dict_set_item(entry, kFixedBlockKey, newInteger(level.fixedBlockID));
        plist_dict_set_item(entry, kGridKey, plist_new_string(level.grid.toUtf8().constData()));
        plist_dict_set_item(entry, kTimeKey, newInteger(level.time));
        plist_array_append_item(array, entry);
    }
    // Hands the array to the root, which from then on frees it together with its entries.
    plist_dict_set_item(root.get(), kLevelsKey, array);
    return root;
}

QByteArray LevelSetPlist::toXml(plist_t root)
{
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml)
        return {};
    // Copies the text, so libplist's buffer can be released on the next line.
    QByteArray text(xml, qsizetype(length));
    plist_to_xml_free(xml);
    return text;
}

QByteArray LevelSetPlist::toXml(const std::vector<SampleLevel>& levels)
{
    const PlistHandle root = build(levels);
    return toXml(root.get());
}

PlistHandle LevelSetPlist::parseDocument(const QByteArray& bytes)
{
    // libplist takes a 32-bit length, so larger input is refused before the cast could cut its
    // size.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        return {};
    plist_t root = nullptr;
    // If parsing fails, root stays null and the caller gets an empty handle.
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    return PlistHandle(root);
}

std::optional<std::vector<SampleLevel>> LevelSetPlist::levelsFrom(plist_t root)
{
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    plist_t array = plist_dict_get_item(root, kLevelsKey);
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return std::nullopt;

    std::vector<SampleLevel> levels;
    const uint32_t count = plist_array_get_size(array);
    levels.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t entry = plist_array_get_item(array, i);
        if (!entry || plist_get_node_type(entry) != PLIST_DICT)
            continue;
        SampleLevel level;
        level.grid = stringValue(entry, kGridKey);
        // A missing or non-string grid arrives here as an empty string and is dropped too.
        if (level.grid.size() != SampleLevels::kCells)
            continue;
        level.bgPatternID = integerValue(entry, kBGPatternKey);
        level.borderID = integerValue(entry, kBorderKey);
        level.breakableBlockID = integerValue(entry, kBreakableBlockKey);
        level.fixedBlockID = integerValue(entry, kFixedBlockKey);
        level.time = integerValue(entry, kTimeKey);
        levels.push_back(std::move(level));
    }
    // An empty array gives an empty list, which callers can tell apart from nullopt.
    return levels;
}

std::optional<std::vector<SampleLevel>> LevelSetPlist::parse(const QByteArray& bytes)
{
    // The tree is freed on return, but the levels hold their own copies. An empty handle passes
    // null on, which levelsFrom answers with nullopt.
    const PlistHandle root = parseDocument(bytes);
    return levelsFrom(root.get());
}

} // namespace krax::tools
