// What the sidebar list box costs at sizes far beyond the level grid: adding
// rows must stay linear and cheap, and a repaint must cost the same however
// many rows lie outside the view, because only the rows in view are painted.
// The level grid's own shape (15 by 13 cells of 32 pixels, each cell painted
// by its owner) must repaint well within a frame.

#include "controls/sidebar_listbox/SidebarListbox.h"
#include "graphics/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using krax::controls::SidebarListbox;

namespace {

// A list of `rows` rows in `columns` columns of `cellSize` pixels, showing
// `visible` rows.
std::unique_ptr<SidebarListbox> makeList(int rows, int columns, int cellSize, int visible)
{
    auto list = std::make_unique<SidebarListbox>();
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->SetColumnCount(columns);
    list->SetDefaultRowHeight(cellSize);
    list->resize(columns * cellSize, visible * cellSize);
    QStringList widths;
    for (int c = 0; c < columns; ++c)
        widths << QString::number(cellSize);
    list->SetColumnWidths(widths.join(QLatin1Char(',')));
    for (int r = 0; r < rows; ++r)
        list->AddRow(QStringLiteral("Row %1").arg(r));
    // Shown (offscreen) so that the rows area has its size.
    list->show();
    list->Open();
    return list;
}

void paintViewport(SidebarListbox& list, QImage& target)
{
    QPainter painter(&target);
    list.viewport()->render(&painter);
}

void BM_AddRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        SidebarListbox list;
        list.resize(200, 400);
        for (int r = 0; r < rows; ++r)
            list.AddRow(QStringLiteral("Row"));
        benchmark::DoNotOptimize(list.ListCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
// Should stay under 200 ms.
BENCHMARK(BM_AddRows)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// One full viewport of 20 rows, scrolled to the middle of the list.
void BM_PaintViewport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    auto list = makeList(rows, 3, 20, 20);
    list->SetScrollPosition(rows / 2);
    QImage target(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintViewport(*list, target);
    state.counters["pixels"] = double(target.width()) * target.height();
}
// Compare the medians: they should stay within 1.5 times of each other.
BENCHMARK(BM_PaintViewport)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The level grid: 15 columns by 13 rows of 32-pixel cells, each filled by the
// owner's cell painting, which answers that the cell is done.
void BM_PaintLevelGrid(benchmark::State& state)
{
    auto list = makeList(13, 15, 32, 13);
    list->SetCellBackgroundPaintHandler([](krax::graphics::Graphics& g, qint32 row, qint32 column) {
        g.setForeColor((row + column) % 2 ? QColor(0x30, 0x60, 0x90) : QColor(0x90, 0x60, 0x30));
        g.fillRect(0, 0, g.width(), g.height());
        return true;
    });
    QImage target(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintViewport(*list, target);
}
BENCHMARK(BM_PaintLevelGrid)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
