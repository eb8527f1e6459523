#include "windows/LabelFit.h"

#include "graphics/ExtensionRectControl.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>

#include <algorithm>
#include <limits>

namespace krax::windows::LabelFit {
namespace {

QList<QWidget*> controlsOn(const QWidget& container)
{
    QList<QWidget*> controls;
    for (QWidget* child : container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            controls.append(child);
    }
    return controls;
}

// The lowest bottom and the rightmost edge of the controls.
QSize extent(const QList<QWidget*>& controls)
{
    QSize far(0, 0);
    for (const QWidget* control : controls) {
        far.setWidth(std::max(far.width(), control->geometry().right() + 1));
        far.setHeight(std::max(far.height(), control->geometry().bottom() + 1));
    }
    return far;
}

bool showsText(const QLabel& label)
{
    return !label.text().isEmpty();
}

// The width a one-line label needs for its whole text, with its frame and
// margins.
int neededWidth(const QLabel& label)
{
    const int chrome = label.width() - label.contentsRect().width() + 2 * label.margin();
    return QFontMetrics(label.font()).size(0, label.text()).width() + chrome;
}

// How far each control has been moved down and right so far, within one fit.
using Moves = QHash<const QWidget*, QSize>;

// Grows the control and makes way for it. Earlier growths of the same fit may
// already have moved the controls beyond it further than the control itself
// (labels side by side in a row each push the rows below): that much of the
// room it needs is there, and they move only by the rest.
QSize grow(QWidget& control, QSize growth, Moves& moves)
{
    growth = growth.expandedTo(QSize(0, 0));
    QWidget* container = control.parentWidget();
    if (!container || growth.isNull())
        return QSize(0, 0);
    const QList<QWidget*> controls = controlsOn(*container);
    const QSize before = extent(controls);

    const QRect former = control.geometry();
    QList<QWidget*> below;
    QList<QWidget*> beside;
    for (QWidget* other : controls) {
        if (other == &control)
            continue;
        const QRect place = other->geometry();
        if (place.top() > former.bottom())
            below.append(other);
        else if (place.left() > former.right() && place.bottom() >= former.top())
            beside.append(other);
    }
    const QSize own = moves.value(&control);
    QSize room(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    for (const QWidget* other : below)
        room.setHeight(std::min(room.height(), moves.value(other).height() - own.height()));
    for (const QWidget* other : beside)
        room.setWidth(std::min(room.width(), moves.value(other).width() - own.width()));
    const QSize push = (growth - room.expandedTo(QSize(0, 0))).expandedTo(QSize(0, 0));
    for (QWidget* other : below) {
        other->move(other->x(), other->y() + push.height());
        moves[other].rheight() += push.height();
    }
    for (QWidget* other : beside) {
        other->move(other->x() + push.width(), other->y());
        moves[other].rwidth() += push.width();
    }
    control.resize(former.size() + growth);
    return (extent(controls) - before).expandedTo(QSize(0, 0));
}

// What the label needs beyond its box along the axis: the height of its
// text at its width, or the width of its one line.
QSize shortfall(const QLabel& label, Qt::Orientation along)
{
    if (along == Qt::Vertical)
        return QSize(0, graphics::ExtensionRectControl::GetBestHeightTVX(label) - label.height());
    return QSize(neededWidth(label) - label.width(), 0);
}

// Fits the labels on the container along the axis, top to bottom or left to
// right; answers how far the container's controls reach further.
QSize fitLabels(QWidget& container, Qt::Orientation along)
{
    const auto start = [along](const QWidget* control) {
        return along == Qt::Vertical ? control->y() : control->x();
    };
    QList<QLabel*> labels;
    for (QWidget* control : controlsOn(container)) {
        auto* label = qobject_cast<QLabel*>(control);
        if (label && showsText(*label) && (along == Qt::Vertical || !label->wordWrap()))
            labels.append(label);
    }
    // A label moved on by one before it keeps its turn, since everything
    // beyond that one is moved together.
    std::stable_sort(labels.begin(), labels.end(),
                     [start](const QLabel* a, const QLabel* b) { return start(a) < start(b); });

    Moves moves;
    QSize reach(0, 0);
    for (QLabel* label : labels) {
        const QSize growth = shortfall(*label, along);
        if (growth.width() > 0 || growth.height() > 0)
            reach += grow(*label, growth, moves);
    }
    return reach;
}

} // namespace

int FitLabelsToText(QWidget& container)
{
    return fitLabels(container, Qt::Vertical).height();
}

int FitLabelsToTextWidth(QWidget& container)
{
    return fitLabels(container, Qt::Horizontal).width();
}

QSize Grow(QWidget& control, QSize growth)
{
    Moves moves;
    return grow(control, growth, moves);
}

} // namespace krax::windows::LabelFit
