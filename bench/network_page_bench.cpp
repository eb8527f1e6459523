// What showing a page from the maker's server costs: rebuilding it, then
// laying the rebuilt page out as the HTML view does, 522 pixels wide. An
// ordinary notice must be instant, and each page built to make the parser or
// the layout work hard must stay well within a fifth of a second on the GUI
// thread.

#include "HostilePages.h"
#include "NetworkPageDocument.h"
#include "controls/text/NetworkPageRebuilder.h"

#include <QAbstractTextDocumentLayout>

#include <benchmark/benchmark.h>

#include <vector>

using krax::controls::NetworkPageRebuilder;

namespace {

const std::vector<krax::test::HostilePage>& pages()
{
    static const std::vector<krax::test::HostilePage> all = [] {
        std::vector<krax::test::HostilePage> pages{
            {"an ordinary notice",
             "<html><head><title>News</title></head><body><h1>Version 2.1 is out</h1>"
             "<p>This release opens large level sets faster and fixes a crash when saving.</p>"
             "<p>Read the <a href=\"https://www.tarvio.example/notes\">release notes</a> for more.</p>"
             "<ul><li>Faster opening</li><li>Safer saving</li><li>New level sizes</li></ul>"
             "<table border=\"1\"><tr><th>Version</th><th>Date</th></tr><tr><td>2.1</td><td>May</td></tr>"
             "<tr><td>2.0</td><td>March</td></tr></table></body></html>",
             {}}};
        for (krax::test::HostilePage& hostile : krax::test::hostilePages())
            pages.push_back(std::move(hostile));
        return pages;
    }();
    return all;
}

void applyPages(benchmark::internal::Benchmark* benchmark)
{
    benchmark->DenseRange(0, int(pages().size()) - 1)->Unit(benchmark::kMillisecond);
}

void BM_RebuildAndLayOut(benchmark::State& state)
{
    const krax::test::HostilePage& page = pages()[std::size_t(state.range(0))];
    state.SetLabel(page.name);
    for (auto _ : state) {
        const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(QByteArrayView(page.page));
        krax::test::NetworkPageDocument document;
        document.setHtml(QString::fromUtf8(rebuilt));
        document.setTextWidth(522);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}
BENCHMARK(BM_RebuildAndLayOut)->Apply(applyPages);

// The rebuilding alone.
void BM_Rebuild(benchmark::State& state)
{
    const krax::test::HostilePage& page = pages()[std::size_t(state.range(0))];
    state.SetLabel(page.name);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray rebuilt = NetworkPageRebuilder::Rebuild(QByteArrayView(page.page));
        bytes = rebuilt.size();
        benchmark::DoNotOptimize(rebuilt.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.page.size());
    state.counters["rebuilt_bytes"] = double(bytes);
}
BENCHMARK(BM_Rebuild)->Apply(applyPages);

} // namespace
