// How fast the editor opens and saves a level set on disk: the file's bytes
// read and turned into levels, and the levels written as XML through the safe
// save with its flushes. 10,000 levels make a file of about 5 MB.
//
// The set is kept in a temporary folder, or at the path that the environment
// variable KRAX_BENCH_LEVEL_SET names, where it stays after the run:
// bench/compare-plist.sh times another reader and writer on that same file.

#include "daror/DarorSetFile.h"
#include "samplegame/SampleLevels.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using krax::daror::KRAXDaror;
using krax::platform::FolderItem;
namespace DarorSetFile = krax::daror::DarorSetFile;

namespace {

void applySizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// Where a benchmark keeps its level set: the path that KRAX_BENCH_LEVEL_SET
// names, else a file in `folder`.
FolderItem levelSetFile(const QTemporaryDir& folder)
{
    const QString given = qEnvironmentVariable("KRAX_BENCH_LEVEL_SET");
    return FolderItem(given.isEmpty() ? folder.filePath(QStringLiteral("KRAX Levels.plist")) : given);
}

QList<KRAXDaror> levelsOf(int count)
{
    QList<KRAXDaror> levels;
    for (const krax::tools::SampleLevel& sample : krax::tools::SampleLevels::repeated(count)) {
        KRAXDaror level;
        level.BGPatternID = sample.bgPatternID;
        level.BorderID = sample.borderID;
        level.BreakableBlockID = sample.breakableBlockID;
        level.FixedBlockID = sample.fixedBlockID;
        level.Time = sample.time;
        level.GridDescString = sample.grid;
        level.GridDescStringOriginalCopy = sample.grid;
        levels.append(level);
    }
    return levels;
}

// From the file on disk to levels: what opening a level set does.
void BM_LoadLevelsFromFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const FolderItem file = levelSetFile(folder);
    if (!DarorSetFile::SaveDaror(levelsOf(int(state.range(0))), file)) {
        state.SkipWithError("the level set could not be written");
        return;
    }
    for (auto _ : state) {
        const DarorSetFile::ReadResult result = DarorSetFile::LoadLevelsFromFile(file);
        if (!result.ok() || result.levels->size() != state.range(0)) {
            state.SkipWithError("the level set did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(result.levels->constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * file.length());
    state.counters["file_bytes"] = double(file.length());
}
BENCHMARK(BM_LoadLevelsFromFile)->Apply(applySizes);

// From levels to the file on disk, replaced safely: what saving a level set does.
void BM_SaveDaror(benchmark::State& state)
{
    QTemporaryDir folder;
    const FolderItem file = levelSetFile(folder);
    const QList<KRAXDaror> levels = levelsOf(int(state.range(0)));
    for (auto _ : state) {
        if (!DarorSetFile::SaveDaror(levels, file)) {
            state.SkipWithError("the level set could not be written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * file.length());
}
BENCHMARK(BM_SaveDaror)->Apply(applySizes);

} // namespace

BENCHMARK_MAIN();
