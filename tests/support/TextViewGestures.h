#pragma once

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

// What the user does to the text of a rich text view, sent as the events
// that Qt's own handling of them sees.
namespace krax::test {

// Where the text first shows in the view, in its viewport's coordinates: in
// the middle of its characters.
inline QPoint whereShown(QTextEdit& view, const QString& text)
{
    const QTextCursor found = view.document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor middle(view.document());
    middle.setPosition(found.selectionStart() + int(text.size() / 2));
    return view.cursorRect(middle).center();
}

// The mouse resting on the text asks for its tooltip.
inline void restMouseOn(QTextEdit& view, const QString& text)
{
    const QPoint point = whereShown(view, text);
    QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
    QApplication::sendEvent(view.viewport(), &help);
}

// The tooltip on screen as its label shows it: markup rendered, anything
// else as it is.
inline QString toolTipAsShown()
{
    const QString text = QToolTip::text();
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument shown;
    shown.setHtml(text);
    return shown.toPlainText();
}

// Every format of the data with its bytes, read as a paste or a drop reads them.
inline QMap<QString, QByteArray> everyFormat(const QMimeData& data)
{
    QMap<QString, QByteArray> formats;
    for (const QString& format : data.formats())
        formats.insert(format, data.data(format));
    return formats;
}

// Presses the mouse on the text (which must be selected) and moves it far
// enough to start dragging the selection; answers what the drag carries,
// read as a drop target reads it.
inline QMap<QString, QByteArray> dragSelection(QTextEdit& view, const QString& text)
{
    QWidget& viewport = *view.viewport();
    const QPoint from = whereShown(view, text);
    const QPoint to = from + QPoint(0, 2 * QApplication::startDragDistance() + 1);
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport.mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &press);
    QMouseEvent move(QEvent::MouseMove, to, viewport.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&viewport, &move);
    QMap<QString, QByteArray> carried;
    const QDrag* drag = view.findChild<QDrag*>();
    EXPECT_NE(drag, nullptr) << "no drag started";
    if (drag && drag->mimeData())
        carried = everyFormat(*drag->mimeData());
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport.mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &release);
    return carried;
}

// A step of the mouse wheel with Ctrl held over the middle of the view: the
// text a point larger (`by` 1), or smaller (-1).
inline void zoomStep(QTextEdit& view, int by)
{
    const QPointF at(view.viewport()->width() / 2, view.viewport()->height() / 2);
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * by), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
}

} // namespace krax::test
