/*
 * Walks the widget tree of a window or panel and gathers its controls into one flat list, each
 * container ahead of what it holds. collectChildren goes through a widget's direct children and
 * visit decides for each whether to list it, enter it or both, so the two call each other down the
 * tree. ResetUndoHistories takes such a list and does no walking itself.
 */
#include "windows/WindowControls.h"

#include "graphics/CanvasTVX.h"
#include "graphics/ExtensionRectControl.h"
#include "windows/ContainerTVX.h"
#include "windows/UndoHistoryControl.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace krax::windows::WindowControls {
namespace {

// The window's own furniture, not one of its controls.
bool isWindowFurniture(const QWidget& widget)
{
    return qobject_cast<const QMenuBar*>(&widget) || qobject_cast<const QToolBar*>(&widget) ||
           qobject_cast<const QStatusBar*>(&widget);
}

void collectChildren(const QWidget& parent, QList<QWidget*>& controls);

void visit(QWidget& widget, QList<QWidget*>& controls)
{
    // A dialog parented to the window is among its children too, but as a window of its own it is
    // left out together with its contents.
    if (widget.isWindow() || isWindowFurniture(widget))
        return;
    // The layout widget is not listed; its children take its place in the order.
    if (graphics::ExtensionRectControl::IsLayoutWidget(widget)) {
        collectChildren(widget, controls);
        return;
    }
    controls.append(&widget);
    if (qobject_cast<const ContainerTVX*>(&widget))
        return;
    if (auto* tabs = qobject_cast<QTabWidget*>(&widget)) {
        // The pages are asked for by index because a tab widget's direct children are its tab bar
        // and inner stack, which would otherwise be listed as controls.
        for (int i = 0; i < tabs->count(); ++i)
            visit(*tabs->widget(i), controls);
    } else if (auto* pages = qobject_cast<QStackedWidget*>(&widget)) {
        for (int i = 0; i < pages->count(); ++i)
            visit(*pages->widget(i), controls);
    } else if (auto* scroller = qobject_cast<QScrollArea*>(&widget)) {
        // A scroll area may have no widget set; its viewport and scroll bars are not entered.
        if (scroller->widget())
            visit(*scroller->widget(), controls);
    } else if (auto* splitter = qobject_cast<QSplitter*>(&widget)) {
        // Going by index leaves out the splitter's handles, which are child widgets as well.
        for (int i = 0; i < splitter->count(); ++i)
            visit(*splitter->widget(i), controls);
    } else if (qobject_cast<const QGroupBox*>(&widget)) {
        collectChildren(widget, controls);
    }
}

void collectChildren(const QWidget& parent, QList<QWidget*>& controls)
{
    for (QObject* child : parent.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            visit(*widget, controls);
    }
}

} // namespace

QList<QWidget*> ControlsOf(const QWidget& root)
{
    QList<QWidget*> controls;
    collectChildren(root, controls);
    return controls;
}

bool IsCanvas(const QWidget& control)
{
    return qobject_cast<const graphics::CanvasTVX*>(&control) != nullptr;
}

void ResetUndoHistories(const QList<QWidget*>& controls)
{
    for (QWidget* control : controls) {
        // UndoHistoryControl is no QObject, so qobject_cast cannot find it; dynamic_cast crosses
        // from the widget to the interface and gives null for controls without it.
        auto* undo = dynamic_cast<UndoHistoryControl*>(control);
        if (!undo)
            continue;
        switch (undo->UndoControlKind()) {
        case UndoHistoryControl::Kind::TextField:
        case UndoHistoryControl::Kind::TextArea:
            undo->ResetHistory();
            break;
        case UndoHistoryControl::Kind::ComboBox:
            undo->ResetHistory();
            // Checked after the reset, so a change found here is recorded in the emptied history
            // instead of being wiped with the old one.
            undo->ForceCheckTextChanged();
            break;
        }
    }
}

} // namespace krax::windows::WindowControls
