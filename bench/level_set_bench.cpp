// How fast a level set is written as an XML property list and parsed back,
// for small and large sets built from the sample game's levels. The editor
// must feel instant on large level sets.

#include "samplegame/LevelSetPlist.h"
#include "samplegame/SampleLevels.h"

#include <benchmark/benchmark.h>

using krax::tools::LevelSetPlist;
using krax::tools::PlistHandle;
using krax::tools::SampleLevels;

namespace {

void applySizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// Levels to property-list nodes to XML text: what saving a level set does.
void BM_WriteLevelSetXml(benchmark::State& state)
{
    const auto levels = SampleLevels::repeated(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray xml = LevelSetPlist::toXml(levels);
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["xml_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteLevelSetXml)->Apply(applySizes);

// Only the node tree, without the XML text.
void BM_BuildLevelSetNodes(benchmark::State& state)
{
    const auto levels = SampleLevels::repeated(int(state.range(0)));
    for (auto _ : state) {
        PlistHandle root = LevelSetPlist::build(levels);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildLevelSetNodes)->Apply(applySizes);

// XML text to levels: what opening a level set does.
void BM_ParseLevelSetXml(benchmark::State& state)
{
    const QByteArray xml = LevelSetPlist::toXml(SampleLevels::repeated(int(state.range(0))));
    for (auto _ : state) {
        const auto levels = LevelSetPlist::parse(xml);
        if (!levels || levels->size() != std::size_t(state.range(0))) {
            state.SkipWithError("the level set did not parse back whole");
            break;
        }
        benchmark::DoNotOptimize(levels->data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_ParseLevelSetXml)->Apply(applySizes);

// Only libplist's XML parser, without turning the nodes into levels.
void BM_ParseLevelSetXmlNodesOnly(benchmark::State& state)
{
    const QByteArray xml = LevelSetPlist::toXml(SampleLevels::repeated(int(state.range(0))));
    for (auto _ : state) {
        PlistHandle root = LevelSetPlist::parseDocument(xml);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * xml.size());
}
BENCHMARK(BM_ParseLevelSetXmlNodesOnly)->Apply(applySizes);

} // namespace

BENCHMARK_MAIN();
