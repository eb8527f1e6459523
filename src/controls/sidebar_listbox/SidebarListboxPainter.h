#pragma once

#include <QColor>

namespace krax::graphics {
class Graphics;
}

namespace krax::controls {

class SidebarListbox;

// Draws the cells of a SidebarListbox: the background of the list's style,
// the right border, the drawn checkbox, the row icon, the count badge and the
// text in its style, and the owner's own cell painting in between. It also
// answers where a cell's content and text begin, which the list's click
// handling and column fitting share with the painting.
//
// g is always one cell's graphics with its origin at the cell's top-left
// corner; the row may lie below the last row (the empty part of the list is
// painted row by row).
class SidebarListboxPainter
{
public:
    explicit SidebarListboxPainter(SidebarListbox& list);

    // The list's handling of the framework's two cell-painting events; both
    // answer true, so the framework draws nothing of its own.
    bool CellBackgroundPaint(graphics::Graphics& g, qint32 row, qint32 column);
    bool CellTextPaint(graphics::Graphics& g, qint32 row, qint32 column, qint32 x, qint32 y);

    void PaintCellText(graphics::Graphics& g, qint32 row, qint32 column);
    void SetProperListTextStyle(graphics::Graphics& g, qint32 row, qint32 column);

    qint32 AbsoluteCellIndentTVX(qint32 row, qint32 column);
    qint32 AbsoluteCellExtrasWidthTVX(qint32 row, qint32 column);
    qint32 AbsoluteCellTextIndentTVX(qint32 row, qint32 column);
    qint32 GetRowCellIndent(qint32 row, qint32 column);
    qint32 GetRowTextIndent(qint32 row, qint32 column);

    void PaintBackground_Default(graphics::Graphics& g, qint32 row, qint32 column);
    void PaintBackground_SourcesList(graphics::Graphics& g, qint32 row, qint32 column);
    void PaintBackground_Duranium(graphics::Graphics& g, qint32 row, qint32 column, bool roundedSelection);
    void PaintBackground_Striped(graphics::Graphics& g, qint32 row, qint32 column, bool everyRowAsBar);
    void PaintBackground_Dark(graphics::Graphics& g, qint32 row, qint32 column);
    // A vertical gradient over the whole of g from the top colour to the
    // bottom colour, under a one-pixel top line in the line colour.
    void PaintGradient(graphics::Graphics& g, const QColor& lineColor, const QColor& topColor,
                       const QColor& bottomColor);

private:
    SidebarListbox& m_list;
};

} // namespace krax::controls
