// What the editor's grid costs the user: one cell click, handled as the
// window handles it (placement rules, grid text rebuilt, the level displayed
// again) and the grid repainted offscreen, must stay well under 2 ms; painting
// all 195 cells of a busy level well under 1 ms.

#include "TempHome.h"
#include "app/App.h"
#include "controls/sidebar_listbox/SidebarListbox.h"
#include "daror/KRAXCoreImages.h"
#include "daror/wndDarorEditor.h"
#include "platform/FolderItem.h"
#include "samplegame/SampleGameWriter.h"
#include "support/RunBenchmarks.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using krax::daror::KRAXDaror;
using krax::daror::wndDarorEditor;

namespace {

QString gameFolder;

// An editor showing the sample game's levels, the first level on display;
// with a boss and a player added so that every kind of cell is painted.
std::unique_ptr<wndDarorEditor> editorWithSampleLevels()
{
    auto editor = std::make_unique<wndDarorEditor>();
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->SetupWindow(std::nullopt, false);
    editor->LoadLevelsFromFile(
        krax::platform::FolderItem(gameFolder + "/KRAX.app/Contents/Resources/KRAX Levels.plist"), true);
    editor->xLevels[0].SetCellAt(5, 5, QStringLiteral("*"));
    editor->DisplayDaror(0);
    return editor;
}

QImage viewportImage(const wndDarorEditor& editor)
{
    QImage image(editor.lstLines()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

void BM_CellClickWithRedisplayAndRepaint(benchmark::State& state)
{
    const auto editor = editorWithSampleLevels();
    QImage image = viewportImage(*editor);
    // Coins over the whole grid, then the eraser over it, and again.
    const QChar tools[] = {u'3', u'0'};
    int click = 0;
    for (auto _ : state) {
        const int cell = click % KRAXDaror::kCellCount;
        if (cell == 0)
            editor->ToolchestButtonForCode(tools[(click / KRAXDaror::kCellCount) % 2])->click();
        editor->lstLines_CellClick(*editor->lstLines(), cell / KRAXDaror::kColumns,
                                   cell % KRAXDaror::kColumns, 16, 16);
        editor->lstLines()->viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
        ++click;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellClickWithRedisplayAndRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_PaintWholeGrid(benchmark::State& state)
{
    const auto editor = editorWithSampleLevels();
    QImage image = viewportImage(*editor);
    for (auto _ : state) {
        editor->lstLines()->viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * KRAXDaror::kCellCount);
}
BENCHMARK(BM_PaintWholeGrid)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

} // namespace

// The program's own application object holds the located game; the sample
// game is written into a throw-away home.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    krax::test::TempHome home;
    krax::app::App application(argc, argv);
    gameFolder = home.path() + "/game";
    krax::tools::SampleGameWriter writer;
    if (!writer.write(gameFolder)) {
        std::fprintf(stderr, "cannot write the sample game: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    application.SetKRAXApp(krax::platform::FolderItem(gameFolder + "/KRAX.app"));
    if (!krax::daror::KRAXCore::LoadKRAXImages()) {
        std::fprintf(stderr, "cannot load the sample game's artwork\n");
        return 1;
    }
    return krax::bench::runBenchmarks(argc, argv);
}
