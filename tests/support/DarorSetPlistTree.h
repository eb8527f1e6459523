#pragma once

#include "daror/KRAXDaror.h"
#include "platform/PlistValue.h"

#include <QList>

namespace krax::test {

// The level-set file's bytes made the slow, obvious way: a tree of
// property-list nodes written by libplist. The file writer must give exactly
// these bytes.
inline QByteArray darorSetXmlThroughTree(const QList<daror::KRAXDaror>& levels)
{
    using platform::PlistValue;
    PlistValue array = PlistValue::array();
    for (const daror::KRAXDaror& level : levels) {
        if (level.GridDescString.size() < daror::KRAXDaror::kCellCount ||
            level.GridDescString.toUcs4().size() != daror::KRAXDaror::kCellCount)
            continue;
        PlistValue dictionary = PlistValue::dictionary();
        dictionary.setEntry("BGPatternID", PlistValue::integer(level.BGPatternID));
        dictionary.setEntry("BorderID", PlistValue::integer(level.BorderID));
        dictionary.setEntry("BreakableBlockID", PlistValue::integer(level.BreakableBlockID));
        dictionary.setEntry("FixedBlockID", PlistValue::integer(level.FixedBlockID));
        dictionary.setEntry("GridDescString", PlistValue::string(level.GridDescString));
        dictionary.setEntry("Time", PlistValue::integer(level.Time));
        array.append(std::move(dictionary));
    }
    PlistValue root = PlistValue::dictionary();
    root.setEntry("DarorDescription", std::move(array));
    return root.toXml();
}

} // namespace krax::test
