// What painting the sidebar list box costs in each of its background styles.
// One full viewport must cost the same with 1,000 and with 100,000 rows,
// since only the rows in view are painted, even with every extra a row can
// carry (section headers, a selection, count badges, drawn checkboxes,
// icons, grid lines and the whole-list header). The level grid's shape, whose
// cells the owner paints, must repaint in full well within a frame.

#include "controls/sidebar_listbox/SidebarListbox.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"
#include "graphics/PictureTVX.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using krax::controls::SidebarListbox;
using krax::foundation::Variant;

namespace {

constexpr int kVisibleRows = 20;
constexpr int kRowHeight = 20;

krax::graphics::PictureTVX icon()
{
    krax::graphics::PictureRef picture = krax::graphics::Picture::create(16, 16);
    picture->graphics().setForeColor(QColor(0x40, 0x80, 0xC0));
    picture->graphics().fillRect(0, 0, 16, 16);
    return krax::graphics::PictureTVX(picture, nullptr);
}

// `rows` rows in three columns with every extra a row can carry, row 0
// heading the whole list, scrolled to the middle with a row there selected.
std::unique_ptr<SidebarListbox> richList(int rows, int style)
{
    auto list = std::make_unique<SidebarListbox>();
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->SetColumnCount(3);
    list->SetDefaultRowHeight(kRowHeight);
    list->resize(360, kVisibleRows * kRowHeight);
    list->SetColumnWidths(QStringLiteral("160,100,100"));
    list->SetBackgroundStyle(style);
    list->SetShowGridLines(true);
    list->SetHasRightBorder(true);
    list->SetSortedColumn(0);
    // Opening gives the rows then present fresh records: open first.
    list->Open();
    list->InsertRowSmartTVX(0, QStringLiteral("Name"), false, Variant(), std::nullopt, 0, true);
    const krax::graphics::PictureTVX picture = icon();
    for (int r = 1; r < rows; ++r) {
        if (r % 10 == 0) {
            list->AddRowSmartTVX(QStringLiteral("Section %1").arg(r), true, Variant(), std::nullopt, 0);
            continue;
        }
        list->AddRowSmartTVX(QStringLiteral("A row with a longer text that must be shortened %1").arg(r),
                             false, Variant(), picture, 0);
        list->SetCell(r, 1, QStringLiteral("%1").arg(r * 7));
    }
    const int middle = rows / 2;
    list->SetScrollPosition(middle);
    for (int r = middle; r < middle + kVisibleRows && r < rows; ++r) {
        if (list->RowIsHeader(r))
            continue;
        list->SetRowShowCount(r, true);
        list->SetRowCountBoxValue(r, Variant(qint32{r % 100}));
        list->SetCellHasCheckBoxTVX(r, 1, true);
        list->SetCellCheck(r, 1, r % 2 == 0);
    }
    list->SetListIndex(middle + 1);
    return list;
}

void BM_PaintViewportInStyle(benchmark::State& state)
{
    const int style = int(state.range(0));
    const int rows = int(state.range(1));
    auto list = richList(rows, style);
    QImage target(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        list->viewport()->render(&painter);
    }
    state.SetLabel(QStringLiteral("style %1, %2 rows").arg(style).arg(rows).toStdString());
}
BENCHMARK(BM_PaintViewportInStyle)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1000, 100000}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The level grid: 15 columns by 13 rows of 32-pixel cells in the Default
// style, each cell painted by its owner as two tiles, answering that the cell
// is done so the list draws no text.
void BM_RepaintLevelGrid(benchmark::State& state)
{
    SidebarListbox grid;
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.SetColumnCount(15);
    grid.SetDefaultRowHeight(32);
    grid.resize(15 * 32, 13 * 32);
    QStringList widths;
    for (int c = 0; c < 15; ++c)
        widths << QStringLiteral("32");
    grid.SetColumnWidths(widths.join(QLatin1Char(',')));
    for (int r = 0; r < 13; ++r)
        grid.AddRow(QString());
    grid.SetCustomRowPictureColumn(-1);
    grid.Open();
    krax::graphics::PictureRef floor = krax::graphics::Picture::create(32, 32);
    krax::graphics::PictureRef sprite = krax::graphics::Picture::createTransparent(32, 32);
    sprite->graphics().setForeColor(QColor(0xC0, 0x30, 0x30));
    sprite->graphics().fillRect(8, 8, 16, 16);
    grid.SetCellBackgroundPaintHandler([&](krax::graphics::Graphics& g, qint32 row, qint32 column) {
        g.drawPicture(*floor, 0, 0, 32, 32, 0, 0, 32, 32);
        if ((row + column) % 3 == 0)
            g.drawPicture(*sprite, 0, 0, 32, 32, 0, 0, 32, 32);
        return true;
    });
    QImage target(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        grid.viewport()->render(&painter);
    }
}
BENCHMARK(BM_RepaintLevelGrid)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
