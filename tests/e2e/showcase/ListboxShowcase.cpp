// Shows the sidebar list box in one background style, for screenshots:
//
//   krax-listbox-showcase <style>
//
// The window is titled "Sidebar list style <style>". The list has a row that
// heads the whole list, section header rows, a selected row, count badges,
// drawn checkboxes, row icons, an indented row and grid lines.

#include "controls/sidebar_listbox/SidebarListbox.h"
#include "graphics/Graphics.h"
#include "graphics/Picture.h"
#include "graphics/PictureTVX.h"

#include <QApplication>
#include <QTimer>

using krax::controls::SidebarListbox;
using krax::foundation::Variant;

namespace {

krax::graphics::PictureTVX icon(const QColor& color)
{
    krax::graphics::PictureRef picture = krax::graphics::Picture::createTransparent(16, 16);
    picture->graphics().setForeColor(color);
    picture->graphics().fillRoundRect(1, 1, 14, 14, 6, 6);
    return krax::graphics::PictureTVX(picture, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int style = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 0;

    SidebarListbox list;
    list.setWindowTitle(QStringLiteral("Sidebar list style %1").arg(style));
    list.SetColumnCount(3);
    list.SetDefaultRowHeight(20);
    list.resize(420, 300);
    list.SetColumnWidths(QStringLiteral("220,100,100"));
    list.SetBackgroundStyle(style);
    list.SetShowGridLines(true);
    list.SetHasRightBorder(true);
    list.SetSortedColumn(0);
    // Opening gives the rows then present fresh records: open first.
    list.Open();

    list.InsertRowSmartTVX(0, QStringLiteral("Name"), false, Variant(), std::nullopt, 0, true);
    list.SetCell(0, 1, QStringLiteral("Time"));
    list.SetCell(0, 2, QStringLiteral("Done"));
    list.AddRowSmartTVX(QStringLiteral("LEVELS"), true, Variant(), std::nullopt, 0);
    const QStringList names = {QStringLiteral("First steps"), QStringLiteral("Coins everywhere"),
                               QStringLiteral("The teleporter maze with a name too long to fit"),
                               QStringLiteral("Boss"), QStringLiteral("Breakable walls")};
    for (int i = 0; i < names.size(); ++i) {
        list.AddRowSmartTVX(names[i], false, Variant(), icon(QColor::fromHsv(i * 60, 160, 220)), 0);
        const int row = list.LastIndex();
        list.SetCell(row, 1, QString::number(60 + i * 15));
        list.SetCellHasCheckBoxTVX(row, 2, true);
        list.SetCellCheck(row, 2, i % 2 == 0);
        if (i == 1 || i == 3) {
            list.SetRowShowCount(row, true);
            list.SetRowCountBoxValue(row, Variant(qint32{i * 4 + 3}));
        }
    }
    list.SetRowDarorTVX(list.LastIndex(), 1);
    list.AddRowSmartTVX(QStringLiteral("LEVEL SETS"), true, Variant(), std::nullopt, 0);
    list.AddRowSmartTVX(QStringLiteral("KRAX Levels.plist"), false, Variant(), std::nullopt, 0);
    list.AddRowSmartTVX(QStringLiteral("Backup"), false, Variant(), std::nullopt, 0);
    list.SetListIndex(3);

    list.move(0, 0);
    list.show();
    list.activateWindow();
    list.setFocus();
    return QApplication::exec();
}
