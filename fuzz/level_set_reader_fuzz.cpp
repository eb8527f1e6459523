// Feeds arbitrary bytes to the level-set reader, as opening any file does.
// Beyond not crashing, what it answers must hold together: levels only with
// full grids and no messages, messages only without levels, a set read then
// written reads back as the same levels, and the writer's bytes are those of
// a tree of property-list nodes.

#include "DarorSetPlistTree.h"
#include "daror/DarorSetFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using krax::daror::KRAXDaror;
namespace DarorSetFile = krax::daror::DarorSetFile;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

bool sameLevel(const KRAXDaror& left, const KRAXDaror& right)
{
    return left.BGPatternID == right.BGPatternID && left.BorderID == right.BorderID &&
           left.BreakableBlockID == right.BreakableBlockID && left.FixedBlockID == right.FixedBlockID &&
           left.Time == right.Time && left.GridDescString == right.GridDescString;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy, as the file's bytes are when the program reads them.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DarorSetFile::ReadResult read = DarorSetFile::ReadLevels(bytes);
    if (!read.ok()) {
        require(!read.messages.isEmpty());
        return 0;
    }
    require(read.messages.isEmpty() && !read.levels->isEmpty());
    for (const KRAXDaror& level : *read.levels) {
        require(DarorSetFile::HasFullGrid(level.GridDescString));
        require(level.GridDescStringOriginalCopy == level.GridDescString);
    }

    const QByteArray written = DarorSetFile::SaveDarorXml(*read.levels);
    require(written == krax::test::darorSetXmlThroughTree(*read.levels));
    const DarorSetFile::ReadResult again = DarorSetFile::ReadLevels(written);
    require(again.ok() && again.levels->size() == read.levels->size());
    for (qsizetype index = 0; index < read.levels->size(); ++index)
        require(sameLevel(again.levels->at(index), read.levels->at(index)));
    return 0;
}
