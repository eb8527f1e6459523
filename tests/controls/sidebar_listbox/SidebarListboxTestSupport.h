#pragma once

#include "controls/sidebar_listbox/SidebarListbox.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStringList>
#include <QWheelEvent>

#include <utility>
#include <vector>

namespace krax::test {

// A sidebar list that records every repaint it asks for, as (row, column).
class RecordingListbox : public controls::SidebarListbox
{
public:
    using SidebarListbox::SidebarListbox;

    void InvalidateCell(qint32 row, qint32 column) override
    {
        invalidated.emplace_back(row, column);
        SidebarListbox::InvalidateCell(row, column);
    }

    std::vector<std::pair<qint32, qint32>> invalidated;
};

// A list of `rows` rows named "Row 0", "Row 1", ... with `columns` columns of
// `cellSize` pixels and rows as high, sized to show `visibleRows` rows, shown
// (offscreen, so that its areas have their sizes) and opened. It has no
// scroll bars, so that its rows area is the whole list.
inline void fillList(controls::SidebarListbox& list, qint32 rows, qint32 columns = 1, qint32 cellSize = 20,
                     qint32 visibleRows = 5)
{
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.SetColumnCount(columns);
    QStringList widths;
    for (qint32 c = 0; c < columns; ++c)
        widths << QString::number(cellSize);
    list.SetDefaultRowHeight(cellSize);
    list.resize(cellSize * columns, cellSize * visibleRows);
    list.SetColumnWidths(widths.join(QLatin1Char(',')));
    for (qint32 r = 0; r < rows; ++r)
        list.AddRow(QStringLiteral("Row %1").arg(r));
    list.show();
    list.Open();
}

// Mouse events straight to the list's rows area, as the window system would
// deliver them; positions are in that area.
inline void sendMouse(controls::SidebarListbox& list, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), list.viewport()->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
    QCoreApplication::sendEvent(list.viewport(), &event);
}

inline void click(controls::SidebarListbox& list, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(list, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    sendMouse(list, QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
}

inline void sendWheel(controls::SidebarListbox& list, QPoint at, QPoint angleDelta)
{
    QWheelEvent event(QPointF(at), list.viewport()->mapToGlobal(QPointF(at)), QPoint(), angleDelta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.viewport(), &event);
}

} // namespace krax::test
