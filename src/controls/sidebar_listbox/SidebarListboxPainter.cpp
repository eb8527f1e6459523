#include "controls/sidebar_listbox/SidebarListboxPainter.h"

#include "controls/sidebar_listbox/SidebarListbox.h"
#include "graphics/Graphics.h"

namespace krax::controls {

SidebarListboxPainter::SidebarListboxPainter(SidebarListbox& list)
    : m_list(list)
{}

bool SidebarListboxPainter::CellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column)
{
    if (column == 0 && row == m_list.ScrollPosition())
        m_list.UpdateScrollbar();
    switch (m_list.BackgroundStyle()) {
    case SidebarListbox::Duranium:
        PaintBackground_Duranium(g, row, column, false);
        break;
    case SidebarListbox::DuraniumRounded:
        PaintBackground_Duranium(g, row, column, true);
        break;
    case SidebarListbox::Dark:
        PaintBackground_Dark(g, row, column);
        break;
    case SidebarListbox::Striped:
        PaintBackground_Striped(g, row, column, false);
        break;
    case SidebarListbox::StripedBars:
        PaintBackground_Striped(g, row, column, true);
        break;
    case SidebarListbox::SourcesList:
        PaintBackground_SourcesList(g, row, column);
        break;
    default:
        PaintBackground_Default(g, row, column);
        break;
    }
    if (m_list.RaiseCellBackgroundPaint(g, row, column))
        return true;
    if (m_list.RowInBounds(row) && m_list.ColumnInBounds(column)) {
        const qint32 indent = AbsoluteCellTextIndentTVX(row, column);
        const auto text = g.clip(indent, 0, g.width() - indent - 4, g.height());
        PaintCellText(*text, row, column);
    }
    return true;
}

bool SidebarListboxPainter::CellTextPaint(graphics::Graphics&, qint32, qint32, qint32, qint32)
{
    return true;
}

void SidebarListboxPainter::PaintCellText(graphics::Graphics&, qint32, qint32) {}

void SidebarListboxPainter::SetProperListTextStyle(graphics::Graphics&, qint32, qint32) {}

qint32 SidebarListboxPainter::AbsoluteCellIndentTVX(qint32, qint32)
{
    return 0;
}

qint32 SidebarListboxPainter::AbsoluteCellExtrasWidthTVX(qint32, qint32)
{
    return 0;
}

qint32 SidebarListboxPainter::AbsoluteCellTextIndentTVX(qint32, qint32)
{
    return 0;
}

qint32 SidebarListboxPainter::GetRowCellIndent(qint32, qint32)
{
    return 0;
}

qint32 SidebarListboxPainter::GetRowTextIndent(qint32, qint32)
{
    return 0;
}

void SidebarListboxPainter::PaintBackground_Default(graphics::Graphics&, qint32, qint32) {}

void SidebarListboxPainter::PaintBackground_SourcesList(graphics::Graphics&, qint32, qint32) {}

void SidebarListboxPainter::PaintBackground_Duranium(graphics::Graphics&, qint32, qint32, bool) {}

void SidebarListboxPainter::PaintBackground_Striped(graphics::Graphics&, qint32, qint32, bool) {}

void SidebarListboxPainter::PaintBackground_Dark(graphics::Graphics&, qint32, qint32) {}

void SidebarListboxPainter::PaintGradient(graphics::Graphics&, const QColor&, const QColor&, const QColor&) {}

} // namespace krax::controls
